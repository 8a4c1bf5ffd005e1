#include "launcher/TBarraEstado.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

int PanelEnPosicion(const std::vector<RPanelEstado> &paneles, int x)
{
    if (x < 0)
        return -1;
    int suma = 0;
    for (size_t i = 0; i < paneles.size(); ++i) {
        suma += paneles[i].Ancho;
        if (x < suma)
            return static_cast<int>(i);
    }
    return -1;
}

QFont FuenteQueCabe(const QFont &fuente, const QString &texto, int ancho)
{
    // The panel widths were laid out for Tahoma's widths on Windows, which the shipped Tahoma
    // passes by a few per cent: such a text is drawn that much narrower. A text far too long for
    // its panel is cut, as there.
    constexpr int kEstrechoMinimo = 80;
    const int natural = QFontMetrics(fuente).horizontalAdvance(texto);
    if (natural <= ancho || ancho <= 0)
        return fuente;
    QFont estrecha = fuente;
    for (int estrecho = 100 * ancho / natural; estrecho >= kEstrechoMinimo; --estrecho) {
        estrecha.setStretch(estrecho);
        if (QFontMetrics(estrecha).horizontalAdvance(texto) <= ancho)
            return estrecha;
    }
    return fuente;
}

TBarraEstado::TBarraEstado(QWidget *parent) : QWidget(parent) {}

void TBarraEstado::EstablecerTexto(int panel, const QString &texto)
{
    Panels.at(static_cast<size_t>(panel)).Texto = texto;
    update();
}

QString TBarraEstado::Texto(int panel) const { return Panels.at(static_cast<size_t>(panel)).Texto; }

void TBarraEstado::EstablecerAncho(int panel, int ancho)
{
    Panels.at(static_cast<size_t>(panel)).Ancho = ancho;
    update();
}

const QFont &TBarraEstado::FuenteDePanel(size_t panel, int ancho)
{
    fFuentes.resize(Panels.size());
    RFuenteAjustada &ajustada = fFuentes[panel];
    const QString &texto = Panels[panel].Texto;
    if (ajustada.Ancho != ancho || ajustada.Texto != texto || ajustada.Base != font())
        ajustada = {texto, ancho, font(), FuenteQueCabe(font(), texto, ancho)};
    return ajustada.Fuente;
}

void TBarraEstado::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    int x = 0;
    for (size_t i = 0; i < Panels.size(); ++i) {
        const RPanelEstado &panel = Panels[i];
        // Each panel is a sunken frame two pixels apart from the next, with its text inside.
        const QRect marco(x, 2, panel.Ancho - 2, height() - 2);
        x += panel.Ancho;
        if (marco.width() <= 0)
            continue;
        qDrawShadePanel(&pintor, marco, palette(), true, 1);
        // Inside the one-pixel edge; text on the left keeps two pixels from it.
        QRect texto = marco.adjusted(1, 0, -1, 0);
        if (panel.Alineacion & Qt::AlignLeft)
            texto.setLeft(texto.left() + 2);
        pintor.setFont(FuenteDePanel(i, texto.width()));
        pintor.drawText(texto, static_cast<int>(panel.Alineacion | Qt::AlignVCenter), panel.Texto);
    }
}

void TBarraEstado::mouseDoubleClickEvent(QMouseEvent *evento)
{
    // The bar's double click is the left button's; the pointer may have moved on since.
    if (evento->button() != Qt::LeftButton)
        return;
    fPosicionDobleClic = evento->position().toPoint();
    emit DobleClic();
    evento->accept();
}
