// The program text rules over any text: the first line is the program, the others the stored
// recent-programs list it is put on top of.
#include <algorithm>

#include "comun/Fuzz.h"
#include "comun/Texto.h"
#include "modules/TextoPrograma.h"

namespace {
bool SinDuplicados(const QStringList &lista)
{
    // Compares every pair without regard to case, so "A.qmod" and "a.QMOD" count as duplicates.
    for (qsizetype i = 0; i < lista.size(); ++i)
        for (qsizetype j = i + 1; j < lista.size(); ++j)
            if (lista[i].compare(lista[j], Qt::CaseInsensitive) == 0)
                return false;
    return true;
}

void ComprobarPartes(const QString &programa)
{
    const QString carpeta = ParteCarpeta(programa);
    const QString archivo = ParteArchivo(programa);
    Exigir(carpeta + archivo == programa, "carpeta y archivo forman el texto", programa);
    Exigir(carpeta.isEmpty() || carpeta.endsWith(u'/'), "la carpeta termina en /", programa);
    Exigir(!archivo.contains(u'/'), "el archivo no lleva carpeta", programa);
    Exigir(NombreBase(programa) + ExtensionPrograma(programa) == archivo, "nombre base y extensión forman el archivo", programa);
    // The size is signed, so an empty file part gives -1, clamped to 0. "X" must give 0
    // characters, "XG" 1 and "XGNE" 2.
    Exigir(CodigoArea(programa).size() == std::clamp(archivo.size() - 1, qsizetype(0), qsizetype(2)),
           "el código de área son los caracteres 2 y 3 del archivo", programa);
    // One-way rule: an acceptable program is never blank, but a text that is not blank may still
    // be refused.
    Exigir(!EsProgramaAceptable(programa) || !Recortar(programa).isEmpty(), "un programa aceptable no está en blanco", programa);
}

void ComprobarTextos(const QString &programa)
{
    const QString titulo = TituloPrograma(programa);
    Exigir(Recortar(programa).isEmpty() ? titulo == QLatin1String("Ejecutar QMOD")
                                        : titulo.startsWith(QLatin1String("Ejecutar QMOD - [")) && titulo.endsWith(u']'),
           "el título nombra el programa", programa);
    const QString conExtension = ConExtensionQmod(programa);
    // The extension may stand anywhere, so "a.qmod.b" left unchanged passes both this check and
    // the next.
    Exigir(conExtension.contains(QLatin1String(".QMOD"), Qt::CaseInsensitive), "el texto normalizado lleva .qmod", programa);
    Exigir(conExtension == programa || conExtension == programa + QLatin1String(".qmod"), "solo se añade .qmod", programa);
    // CarpetaModulo cuts its argument down to the file part, so it gets a copy and the whole text
    // stays available for the comparisons.
    QString soloArchivo = programa;
    const QString carpeta = CarpetaModulo(soloArchivo);
    Exigir(soloArchivo == ParteArchivo(programa), "el programa queda en su parte de archivo", programa);
    Exigir(carpeta.endsWith(u'/'), "la carpeta del módulo termina en /", carpeta);
    Exigir(Recortar(ParteCarpeta(programa)).isEmpty() || carpeta.startsWith(ParteCarpeta(programa)),
           "una carpeta dada es la del módulo", carpeta);
}

void ComprobarRecientes(QStringList recientes, const QString &programa)
{
    // The list as it was before the update, against which the checks below compare the result.
    const QStringList antes = recientes;
    ActualizarRecientes(recientes, programa);
    Exigir(recientes.size() <= kMaximoRecientes, "la lista no pasa del máximo", recientes.join(u'\n'));
    Exigir(recientes.front().compare(programa, Qt::CaseInsensitive) == 0, "el programa encabeza la lista", programa);
    // The input may already hold duplicates, and those may remain; only a list without them must
    // stay so.
    Exigir(!SinDuplicados(antes) || SinDuplicados(recientes), "no se añade un duplicado", recientes.join(u'\n'));
    // With "A.qmod" stored and "a.qmod" run, either spelling may head the list, but no third one.
    Exigir(antes.contains(recientes.front()) || recientes.front() == programa, "se sube la entrada guardada o el programa",
           recientes.front());
    QStringList resto = antes;
    // Removes the first exact match, or nothing when the program is new. From a, b, c with b run,
    // resto is a, c, which must follow b. Cutting resto to the new length allows for entries
    // dropped at the maximum.
    resto.removeOne(recientes.front());
    Exigir(recientes.mid(1) == resto.mid(0, recientes.size() - 1), "las demás entradas siguen en su orden",
           recientes.join(u'\n'));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    PrepararProceso();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano)
{
    // split gives at least one element even for empty input, so takeFirst always has a line to
    // take; the recent list may then be empty.
    QStringList lineas = QString::fromUtf8(Bytes(datos, tamano)).split(u'\n');
    const QString programa = lineas.takeFirst();
    ComprobarPartes(programa);
    ComprobarTextos(programa);
    ComprobarRecientes(lineas, programa);
    return 0;
}
