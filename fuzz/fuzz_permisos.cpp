// The permission string over any text: accepted, it gives ten valid letters, the first ten of the
// trimmed text upper-cased; refused, the record kept by its caller stays as it was.
#include <algorithm>

#include "comun/EArvelo.h"
#include "comun/Fuzz.h"
#include "comun/Texto.h"
#include "modules/TextoPermisos.h"

namespace {
bool SonPermisosValidos(const QString &texto)
{
    if (texto.size() != 10 || !QStringLiteral("ACD").contains(texto[0]))
        return false;
    return std::all_of(texto.begin() + 1, texto.end(), [](QChar c) { return c == u'N' || c == u'S'; });
}

// The first ten characters, each upper-cased on its own: upper-casing never changes the length.
QString DiezEnMayusculas(const QString &texto)
{
    QString diez = Recortar(texto).left(10);
    for (QChar &c : diez)
        c = c.toUpper();
    return diez;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano)
{
    const QString texto = QString::fromUtf8(Bytes(datos, tamano));
    const RPermEjec anterior = LeerPermisos(QStringLiteral("DSSSSSSSSS"));
    RPermEjec permisos = anterior;
    try {
        permisos = LeerPermisos(texto);
    } catch (const EArvelo &) {
        Exigir(permisos == anterior, "una cadena rechazada no cambia los permisos", texto);
        return 0;
    }
    const QString leido = TextoPermisos(permisos);
    Exigir(SonPermisosValidos(leido), "una cadena aceptada da diez letras válidas", texto);
    Exigir(leido == DiezEnMayusculas(texto), "los permisos son los diez primeros caracteres en mayúsculas", texto);
    return 0;
}
