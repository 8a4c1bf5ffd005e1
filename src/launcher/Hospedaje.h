#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>

class TCajaDesplazable;

// The widget that stands for a hosted module window inside the hosting area: the module's own
// widget re-parented, or a container around a window of another connection.
bool EsVentanaHospedada(const QWidget *control);
QWidget *WidgetHospedado(const TCajaDesplazable *area, uint32_t ventana);
// Gives the hosted window the keyboard focus.
void EnfocarHospedado(QWidget *hospedado);

// Holds back a top-level window's repaints while it passes through sizes that last a moment, and
// paints it once, as it stands, when it goes. A window deleted meanwhile is left alone.
class TPinturaRetenida
{
public:
    explicit TPinturaRetenida(QWidget *ventana);
    ~TPinturaRetenida();
    TPinturaRetenida(const TPinturaRetenida &) = delete;
    TPinturaRetenida &operator=(const TPinturaRetenida &) = delete;

private:
    QPointer<QWidget> fVentana;
    bool fRetenia;
};
