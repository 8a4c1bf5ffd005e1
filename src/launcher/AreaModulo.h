#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>

#include "launcher/RRectangulo.h"

// The sizing rules of the main window and of the hosting area, without a widget in them.

// The room a hosted module window gets, and where the scroll-range marker goes (none when the
// module's window is not shown in the launcher).
struct RAreaModulo
{
    int32_t Alto = 0;
    int32_t Ancho = 0;
    std::optional<QPoint> Marcador;
};

// cliente: the hosting area's client size; rect: the module window's captured client rectangle.
RAreaModulo CalcularArea(QSize cliente, const RRectangulo &rect, bool mostrarEnVentana);

// The class-name prefix of a module's window: "TFrm" + the program's file name, every occurrence
// of its extension removed, without its first character.
QString ClaseFormulario(const QString &textoPrograma);

// Whether name begins with prefix, letters compared by the ASCII upper-case rule only.
bool ComienzaCon(const QString &nombre, const QString &prefijo);

// Outer-size limits of the main window for a display mode; a maximum of 0 means none.
struct RLimitesVentana
{
    QSize Minimo;
    QSize Maximo;
};
RLimitesVentana LimitesVentana(bool mostrarEnVentana, bool opcionesVisibles);

// The outer height that takes the window down to the taskbar, never below the minimum: from the
// client area's top, less the frame above it, to the screen's bottom less the bar.
int32_t AltoHastaBarraTareas(int32_t altoPantalla, int32_t grosorBarra, int32_t origenClienteY, int32_t marcoSuperior,
                             int32_t altoMinimo);

// A length the display measures in its own pixels, in the toolkit's, each of which is proporcion of
// the display's: rounded up, so that what it stands for is never left short.
int32_t PixelesLogicos(int32_t pixelesPantalla, qreal proporcion);
QSize TamanoLogico(QSize tamanoPantalla, qreal proporcion);
