// Load, one write and a save of the settings file, beside pugixml's own parse and save of the same
// file, for files of growing size; and one section of growing size read key by key, and imported
// from an old INI file, which must stay linear.
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include "settings/ImportarIni.h"
#include "settings/TKXmlIniFile.h"

namespace {
constexpr int kClavesPorSeccion = 10;

struct TEscritorBytes : pugi::xml_writer
{
    QByteArray Bytes;
    void write(const void *datos, size_t tamano) override
    {
        Bytes.append(static_cast<const char *>(datos), static_cast<qsizetype>(tamano));
    }
};

// A settings file of the given number of keys, ten to a section, as the launcher writes it.
QString PrepararArchivo(const QTemporaryDir &carpeta, int claves)
{
    const QString ruta = carpeta.filePath(QStringLiteral("Arvelo%1.xml").arg(claves));
    if (QFile::exists(ruta))
        return ruta;
    TKXmlIniFile ajustes(ruta);
    for (int i = 0; i < claves; ++i)
        ajustes.WriteString(QStringLiteral("ALIA_Alias %1").arg(i / kClavesPorSeccion), QStringLiteral("CLAVE%1").arg(i),
                            QStringLiteral("valor de la clave %1").arg(i));
    ajustes.UpdateFile();
    return ruta;
}

QTemporaryDir &Carpeta()
{
    static QTemporaryDir carpeta;
    return carpeta;
}

// Each round writes another value than the file holds, so every save replaces the file.
void CargarEscribirGuardar(benchmark::State &estado)
{
    const QString ruta = PrepararArchivo(Carpeta(), static_cast<int>(estado.range(0)));
    int vuelta = 0;
    for (auto _ : estado) {
        TKXmlIniFile ajustes(ruta);
        ajustes.WriteString(QStringLiteral("INIC"), QStringLiteral("QMOD"), QStringLiteral("vta%1.qmod").arg(++vuelta % 2));
    } // releasing the settings saves them
    estado.SetComplexityN(estado.range(0));
}

// A save whose bytes equal the file's: the file is read and compared, not written.
void CargarEscribirGuardarSinCambios(benchmark::State &estado)
{
    const QString ruta = PrepararArchivo(Carpeta(), static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        TKXmlIniFile ajustes(ruta);
        ajustes.WriteString(QStringLiteral("INIC"), QStringLiteral("QMOD"), QStringLiteral("vta001.qmod"));
    }
    estado.SetComplexityN(estado.range(0));
}

void PugixmlLeerYGuardar(benchmark::State &estado)
{
    const QString ruta = PrepararArchivo(Carpeta(), static_cast<int>(estado.range(0)));
    const QByteArray nombre = QFile::encodeName(ruta);
    const QByteArray copia = nombre + ".pugixml";
    for (auto _ : estado) {
        pugi::xml_document documento;
        documento.load_file(nombre.constData(), pugi::parse_default | pugi::parse_ws_pcdata_single);
        documento.save_file(copia.constData(), "  ", pugi::format_indent | pugi::format_no_declaration);
    }
    estado.SetComplexityN(estado.range(0));
}
// The same parse and save, with the file replaced as the settings replace it: written whole to a
// temporary file, flushed to disk and renamed. The difference to the plain save is the price of a
// file that survives a crash.
void PugixmlLeerYGuardarAtomico(benchmark::State &estado)
{
    const QString ruta = PrepararArchivo(Carpeta(), static_cast<int>(estado.range(0)));
    const QByteArray nombre = QFile::encodeName(ruta);
    const QString copia = ruta + QStringLiteral(".pugixml");
    for (auto _ : estado) {
        pugi::xml_document documento;
        documento.load_file(nombre.constData(), pugi::parse_default | pugi::parse_ws_pcdata_single);
        TEscritorBytes escritor;
        documento.save(escritor, "  ", pugi::format_indent | pugi::format_no_declaration);
        // The settings' own save skips unchanged bytes; this side always writes, as a changed save does.
        QSaveFile archivo(copia);
        if (!archivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
            || !archivo.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
            || archivo.write(escritor.Bytes) != escritor.Bytes.size() || !archivo.commit())
            estado.SkipWithError("the atomic save failed");
    }
    estado.SetComplexityN(estado.range(0));
}

// One section of n keys, read key by key as the recent programs are, in a document in memory.
void LeerSeccionGrande(benchmark::State &estado)
{
    const int claves = static_cast<int>(estado.range(0));
    TKXmlIniFile ajustes(Carpeta().filePath(QStringLiteral("seccion%1.xml").arg(claves)));
    for (int i = 0; i < claves; ++i)
        ajustes.WriteString(QStringLiteral("MRUQMOD"), QStringLiteral("%1").arg(i), QStringLiteral("vta%1.qmod").arg(i));
    for (auto _ : estado) {
        QStringList nombres;
        ajustes.ReadSection(QStringLiteral("MRUQMOD"), nombres);
        for (const QString &nombre : nombres)
            benchmark::DoNotOptimize(ajustes.ReadString(QStringLiteral("MRUQMOD"), nombre, QString()));
    }
    estado.SetComplexityN(estado.range(0));
}

// An old INI file of one section of n keys imported into the settings in memory.
void ImportarSeccionGrande(benchmark::State &estado)
{
    const int claves = static_cast<int>(estado.range(0));
    QByteArray texto = "[INIC]\n";
    for (int i = 0; i < claves; ++i)
        texto += "k" + QByteArray::number(i) + "=v" + QByteArray::number(i) + "\n";
    const QString ini = Carpeta().filePath(QStringLiteral("Arvelo%1.ini").arg(claves));
    for (auto _ : estado) {
        estado.PauseTiming();
        QFile archivo(ini);
        if (!archivo.open(QIODevice::WriteOnly) || archivo.write(texto) != texto.size())
            estado.SkipWithError("the INI file could not be written");
        archivo.close();
        TKXmlIniFile ajustes(Carpeta().filePath(QStringLiteral("importado%1.xml").arg(claves)));
        ajustes.SetUpdateFileOnWrite(false);
        estado.ResumeTiming();
        if (!ImportarArchivoIni(ini, ajustes))
            estado.SkipWithError("nothing was imported");
        estado.PauseTiming();
        for (const QString &respaldo : QDir(Carpeta().path()).entryList({QStringLiteral("Arvelo%1.ini.*").arg(claves)}))
            QFile::remove(Carpeta().filePath(respaldo));
        estado.ResumeTiming();
    }
    estado.SetComplexityN(estado.range(0));
}
} // namespace

BENCHMARK(CargarEscribirGuardar)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(CargarEscribirGuardarSinCambios)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(PugixmlLeerYGuardar)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(PugixmlLeerYGuardarAtomico)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(LeerSeccionGrande)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(ImportarSeccionGrande)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
