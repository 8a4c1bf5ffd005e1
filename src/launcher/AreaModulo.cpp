#include "launcher/AreaModulo.h"

#include <algorithm>
#include <cmath>

#include "comun/Texto.h"
#include "modules/TextoPrograma.h"

namespace {
// A hosted window sits at (8, 8) and keeps 8 pixels free to its right and below it.
constexpr int32_t kMargen = 16;

int32_t Medida(int32_t cliente, int32_t capturada)
{
    // A client width of 844 leaves 828; with 300 and a captured 400, the remaining 284 is too
    // small, so the result is 416, wider than the client.
    const int32_t medida = cliente - kMargen;
    return medida < capturada ? capturada + kMargen : medida;
}

// Accented letters pass unchanged, so ñ and Ñ count as different.
char16_t MayusculaAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }
} // namespace

RAreaModulo CalcularArea(QSize cliente, const RRectangulo &rect, bool mostrarEnVentana)
{
    RAreaModulo area;
    area.Ancho = Medida(cliente.width(), rect.Width());
    area.Alto = Medida(cliente.height(), rect.Height());
    if (mostrarEnVentana)
        area.Marcador = QPoint(area.Ancho + 24, area.Alto + 16);
    return area;
}

QString ClaseFormulario(const QString &textoPrograma)
{
    const QString nombre = ParteArchivo(textoPrograma);
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    const QString extension = punto < 0 ? QString() : nombre.mid(punto);
    // PVentas.bpl loses .bpl and then its first letter, giving TFrmVentas.
    return QStringLiteral("TFrm") + QuitarTodas(nombre, extension).mid(1);
}

bool ComienzaCon(const QString &nombre, const QString &prefijo)
{
    if (nombre.size() < prefijo.size())
        return false;
    for (qsizetype i = 0; i < prefijo.size(); ++i)
        if (MayusculaAscii(nombre[i].unicode()) != MayusculaAscii(prefijo[i].unicode()))
            return false;
    return true;
}

RLimitesVentana LimitesVentana(bool mostrarEnVentana, bool opcionesVisibles)
{
    // Hidden options lower either height to 89; without hosting the maximum equals the minimum,
    // which fixes the size.
    QSize minimo(860, mostrarEnVentana ? 420 : 147);
    if (!opcionesVisibles)
        minimo.setHeight(89);
    return {minimo, mostrarEnVentana ? QSize(0, 0) : minimo};
}

int32_t AltoHastaBarraTareas(int32_t altoPantalla, int32_t grosorBarra, int32_t origenClienteY, int32_t marcoSuperior,
                             int32_t altoMinimo)
{
    return std::max(altoPantalla - grosorBarra - origenClienteY + marcoSuperior, altoMinimo);
}

int32_t PixelesLogicos(int32_t pixelesPantalla, qreal proporcion)
{
    return static_cast<int32_t>(std::ceil(pixelesPantalla / proporcion));
}

QSize TamanoLogico(QSize tamanoPantalla, qreal proporcion)
{
    return {PixelesLogicos(tamanoPantalla.width(), proporcion), PixelesLogicos(tamanoPantalla.height(), proporcion)};
}
