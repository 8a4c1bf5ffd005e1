#pragma once

#include <QFont>
#include <QStringList>
#include <QWidget>
#include <vector>

// The status bar: panels of fixed widths side by side, each with its text and alignment.
struct RPanelEstado
{
    QString Texto;
    int Ancho = 0;
    Qt::Alignment Alineacion = Qt::AlignLeft;
};

// The panel that a point at x (status-bar client coordinates) falls on, walking the panels from
// the first and adding up their widths; -1 to the right of the last one.
int PanelEnPosicion(const std::vector<RPanelEstado> &paneles, int x);

// The font a panel draws its text with: the bar's own, narrowed by up to a fifth when the text
// would not fit the width otherwise.
QFont FuenteQueCabe(const QFont &fuente, const QString &texto, int ancho);

class TBarraEstado : public QWidget
{
    Q_OBJECT

public:
    explicit TBarraEstado(QWidget *parent = nullptr);

    std::vector<RPanelEstado> Panels;

    void EstablecerTexto(int panel, const QString &texto);
    QString Texto(int panel) const;
    void EstablecerAncho(int panel, int ancho);
    int PanelEn(int x) const { return PanelEnPosicion(Panels, x); }
    // Where the last double click with the left button fell, in the bar's coordinates.
    QPoint PosicionDobleClic() const { return fPosicionDobleClic; }

signals:
    void DobleClic();

protected:
    void paintEvent(QPaintEvent *evento) override;
    void mouseDoubleClickEvent(QMouseEvent *evento) override;

private:
    const QFont &FuenteDePanel(size_t panel, int ancho);

    QPoint fPosicionDobleClic;
    // The font each panel's text was last fitted with, kept while its text, width and the bar's
    // font stay: fitting measures the text, which costs as much as drawing it.
    struct RFuenteAjustada
    {
        QString Texto;
        int Ancho = -1;
        QFont Base;
        QFont Fuente;
    };
    std::vector<RFuenteAjustada> fFuentes;
};
