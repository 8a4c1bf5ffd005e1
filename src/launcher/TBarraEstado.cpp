#include "launcher/TBarraEstado.h"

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

void TBarraEstado::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    int x = 0;
    for (const RPanelEstado &panel : Panels) {
        // Each panel is a sunken frame two pixels apart from the next, with its text inside.
        const QRect marco(x, 2, panel.Ancho - 2, height() - 2);
        x += panel.Ancho;
        if (marco.width() <= 0)
            continue;
        qDrawShadePanel(&pintor, marco, palette(), true, 1);
        pintor.drawText(marco.adjusted(2, 0, -2, 0), static_cast<int>(panel.Alineacion | Qt::AlignVCenter),
                        panel.Texto);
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
