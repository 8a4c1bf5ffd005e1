// The INI reader over any bytes, as it reads the alias file, the old settings and the
// installation settings, and every look-up on what it found. The same text with other line ends,
// or with a line without "=" after each line, must read alike.
#include "comun/Fuzz.h"
#include "settings/TLectorIni.h"
#include "settings/TextoArchivo.h"

namespace {
bool EsBlanco(QChar c) { return c == u' ' || c == u'\t'; }

bool TieneFinDeLinea(const QString &texto) { return texto.contains(u'\r') || texto.contains(u'\n'); }

void ComprobarClave(const TLectorIni &ini, const QString &seccion, const QString &clave)
{
    Exigir(ini.ExisteClave(seccion, clave), "una clave listada existe", clave);
    Exigir(!TieneFinDeLinea(clave), "un nombre de clave no lleva CR ni LF", clave);
    const QString valor = ini.LeerTexto(seccion, clave, QStringLiteral("a"));
    Exigir(valor == ini.LeerTexto(seccion, clave, QStringLiteral("b")), "una clave listada no da el valor por defecto", clave);
    Exigir(!TieneFinDeLinea(valor), "un valor no lleva CR ni LF", valor);
    Exigir(!valor.contains(QChar(u'\0')), "un valor termina en el primer NUL", valor);
    const int entero = ini.LeerEntero(seccion, clave, 0);
    const bool esEntero = entero == ini.LeerEntero(seccion, clave, 1);
    const bool booleano = ini.LeerBooleano(seccion, clave, false);
    Exigir(esEntero == (booleano == ini.LeerBooleano(seccion, clave, true)), "booleano y entero leen el mismo número", valor);
    Exigir(!esEntero || booleano == (entero != 0), "un número distinto de 0 es verdadero", valor);
}

void ComprobarSeccion(const TLectorIni &ini, const QString &seccion)
{
    Exigir(!TieneFinDeLinea(seccion), "un nombre de sección no lleva CR ni LF", seccion);
    Exigir(seccion.isEmpty() || (!EsBlanco(seccion.front()) && !EsBlanco(seccion.back())),
           "un nombre de sección va sin blancos ni tabuladores a los lados", seccion);
    for (const QString &clave : ini.Claves(seccion))
        ComprobarClave(ini, seccion, clave);
}

// Everything a reading gives, in file order: each section with its keys and their values.
QStringList Lectura(const TLectorIni &ini)
{
    QStringList lectura;
    for (const QString &seccion : ini.Secciones()) {
        lectura.append(QLatin1Char('[') + seccion + QLatin1Char(']'));
        for (const QString &clave : ini.Claves(seccion))
            lectura.append(clave + QLatin1Char('=') + ini.LeerTexto(seccion, clave, QString()));
    }
    return lectura;
}

void ExigirMismaLectura(const QStringList &esperada, const QString &texto, const char *regla)
{
    const QStringList lectura = Lectura(TLectorIni::DesdeTexto(texto));
    Exigir(lectura == esperada, regla, lectura.join(u'\n') + QStringLiteral("\n----\n") + esperada.join(u'\n'));
}

// Each line end, whatever it was, written as the given one.
QString ConFinesDeLinea(QString texto, const QString &fin)
{
    return texto.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(u'\r', u'\n')
        .replace(QLatin1String("\n"), fin);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano)
{
    const QString texto = DecodificarTexto(Bytes(datos, tamano)).Texto;
    const TLectorIni ini = TLectorIni::DesdeTexto(texto);
    for (const QString &seccion : ini.Secciones())
        ComprobarSeccion(ini, seccion);

    const QStringList lectura = Lectura(ini);
    ExigirMismaLectura(lectura, ConFinesDeLinea(texto, QStringLiteral("\r")), "CR solo termina una línea");
    ExigirMismaLectura(lectura, ConFinesDeLinea(texto, QStringLiteral("\n")), "LF solo termina una línea");
    ExigirMismaLectura(lectura, ConFinesDeLinea(texto, QStringLiteral("\r\r\n")), "CR CR LF termina una línea");
    ExigirMismaLectura(lectura, ConFinesDeLinea(texto, QStringLiteral("\nsin igual\r\n")), "una línea sin igual no es clave");
    return 0;
}
