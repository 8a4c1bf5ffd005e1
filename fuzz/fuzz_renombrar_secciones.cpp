// The rewrite of the old section heads over any bytes. A file without old heads stays byte for byte;
// otherwise the result must decode in the file's own encoding to the same lines, the heads renamed,
// each ended by CR LF; a second rewrite changes nothing.
#include <QStringList>
#include <utility>

#include "comun/Fuzz.h"
#include "settings/ImportarIni.h"
#include "settings/TextoArchivo.h"

namespace {
// Split by walking the text: CR LF, LF and CR each end a line, a break at the end starts none.
QStringList LineasEsperadas(QString texto)
{
    texto.replace(QLatin1String("[ALIA="), QLatin1String("[ALIA_"), Qt::CaseInsensitive);
    texto.replace(QLatin1String("[QMOD="), QLatin1String("[QMOD_"), Qt::CaseInsensitive);
    QStringList lineas;
    QString linea;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] != u'\r' && texto[i] != u'\n') {
            linea += texto[i];
            continue;
        }
        lineas.append(std::exchange(linea, QString()));
        if (texto[i] == u'\r' && i + 1 < texto.size() && texto[i + 1] == u'\n')
            ++i;
    }
    if (!linea.isEmpty())
        lineas.append(linea);
    return lineas;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    PrepararProceso();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano)
{
    const QByteArray bytes = Bytes(datos, tamano);
    const RTextoArchivo original = DecodificarTexto(bytes);
    const QString ruta = CarpetaVacia() + QStringLiteral("/Arvelo.ini");
    EscribirEntrada(ruta, bytes);
    RenombrarSecciones(ruta);
    const QByteArray escrito = LeerSalida(ruta);
    if (!original.Texto.contains(QLatin1String("[ALIA="), Qt::CaseInsensitive)
        && !original.Texto.contains(QLatin1String("[QMOD="), Qt::CaseInsensitive)) {
        Exigir(escrito == bytes, "un archivo sin cabeceras antiguas no se toca", QString::fromLatin1(escrito.toHex(' ')));
        return 0;
    }
    const RTextoArchivo resultado = DecodificarTexto(escrito);
    Exigir(resultado.Codificacion == original.Codificacion, "el archivo conserva su codificación", resultado.Texto);
    QStringList lineas = resultado.Texto.split(QStringLiteral("\r\n"));
    Exigir(lineas.takeLast().isEmpty(), "cada línea termina en CR LF", resultado.Texto);
    Exigir(lineas == LineasEsperadas(original.Texto), "las líneas son las del archivo con las cabeceras renombradas",
           resultado.Texto);
    RenombrarSecciones(ruta);
    Exigir(LeerSalida(ruta) == escrito, "una segunda pasada no cambia nada",
           QString::fromLatin1(escrito.toHex(' ')) + u'\n' + QString::fromLatin1(LeerSalida(ruta).toHex(' ')));
    return 0;
}
