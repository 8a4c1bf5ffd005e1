// Reading and checking the alias file for files of growing size.
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "connection/ArchivoAlias.h"

namespace {
QString PrepararArchivo(const QTemporaryDir &carpeta, int aliases)
{
    const QString ruta = carpeta.filePath(QStringLiteral("Conexiones%1.ini").arg(aliases));
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly))
        qFatal("No se pudo escribir %s", qPrintable(ruta));
    for (int i = 0; i < aliases; ++i)
        archivo.write(QStringLiteral("[Alias %1]\r\nDriverID=MSSQL\r\nServer=servidor%1\r\nDataBase=Velkor%1\r\n"
                                     "User_Name=usuario%1\r\nPassword=clave%1\r\n\r\n")
                          .arg(i)
                          .toUtf8());
    return ruta;
}

void LeerAlias(benchmark::State &estado)
{
    QTemporaryDir carpeta;
    const QString ruta = PrepararArchivo(carpeta, static_cast<int>(estado.range(0)));
    std::vector<RAliasConn> tabla;
    for (auto _ : estado)
        benchmark::DoNotOptimize(LeerArchivoAlias(ruta, tabla));
    estado.SetComplexityN(estado.range(0));
}
} // namespace

BENCHMARK(LeerAlias)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
