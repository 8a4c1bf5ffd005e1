#pragma once

#include <cstdint>

class QWidget;
class TCajaDesplazable;

// The widget that stands for a hosted module window inside the hosting area: the module's own
// widget re-parented, or a container around a window of another connection.
bool EsVentanaHospedada(const QWidget *control);
QWidget *WidgetHospedado(const TCajaDesplazable *area, uint32_t ventana);
// Gives the hosted window the keyboard focus.
void EnfocarHospedado(QWidget *hospedado);
