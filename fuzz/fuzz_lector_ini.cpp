// The INI reader over any bytes, as it reads the alias file, the old settings and the
// installation settings, and every look-up on what it found.
#include "comun/Fuzz.h"
#include "settings/TLectorIni.h"
#include "settings/TextoArchivo.h"

namespace {
void ComprobarClave(const TLectorIni &ini, const QString &seccion, const QString &clave)
{
    Exigir(ini.ExisteClave(seccion, clave), "una clave listada existe", clave);
    const QString valor = ini.LeerTexto(seccion, clave, QStringLiteral("a"));
    Exigir(valor == ini.LeerTexto(seccion, clave, QStringLiteral("b")), "una clave listada no da el valor por defecto", clave);
    Exigir(!valor.contains(QLatin1Char('\n')), "un valor ocupa una línea", valor);
    const int entero = ini.LeerEntero(seccion, clave, 0);
    const bool esEntero = entero == ini.LeerEntero(seccion, clave, 1);
    const bool booleano = ini.LeerBooleano(seccion, clave, false);
    Exigir(esEntero == (booleano == ini.LeerBooleano(seccion, clave, true)), "booleano y entero leen el mismo número", valor);
    Exigir(!esEntero || booleano == (entero != 0), "un número distinto de 0 es verdadero", valor);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano)
{
    const TLectorIni ini = TLectorIni::DesdeTexto(DecodificarTexto(Bytes(datos, tamano)).Texto);
    for (const QString &seccion : ini.Secciones()) {
        Exigir(!seccion.contains(QLatin1Char('\n')), "un nombre de sección ocupa una línea", seccion);
        for (const QString &clave : ini.Claves(seccion))
            ComprobarClave(ini, seccion, clave);
    }
    return 0;
}
