// Reading and checking the alias file for files of growing size: the time an alias should stay
// the same whatever the file's size. Prints the median per size, the time an alias, and each
// size's time an alias against the smallest file's.
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "Medicion.h"
#include "connection/ArchivoAlias.h"
#include "settings/TLectorIni.h"

namespace {
constexpr int kTamanos[] = {100, 1000, 10000, 30000};
constexpr double kMilisegundosPorTamano = 400;
constexpr int kRondasMinimas = 7;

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

// Median milliseconds of one load, over enough rounds to fill the time given to each size.
double MedianaCarga(const QString &ruta)
{
    // Kept from load to load, as the window keeps its own.
    std::vector<RAliasConn> tabla;
    TLectorIni lector;
    std::vector<double> rondas;
    double total = 0;
    while (rondas.size() < kRondasMinimas || total < kMilisegundosPorTamano) {
        rondas.push_back(Milisegundos([&] { LeerArchivoAlias(ruta, tabla, lector); }));
        total += rondas.back();
    }
    return Mediana(rondas);
}
} // namespace

int main()
{
    QTemporaryDir carpeta;
    std::printf("%8s %12s %14s %18s\n", "aliases", "carga (ms)", "por alias (us)", "frente a 100");
    double primero = 0;
    double menor = 1e300;
    double mayor = 0;
    for (const int aliases : kTamanos) {
        const double ms = MedianaCarga(PrepararArchivo(carpeta, aliases));
        const double porAlias = ms * 1000 / aliases;
        if (primero == 0)
            primero = porAlias;
        menor = std::min(menor, porAlias);
        mayor = std::max(mayor, porAlias);
        std::printf("%8d %12.3f %14.2f %18.2f\n", aliases, ms, porAlias, porAlias / primero);
    }
    std::printf("mayor / menor tiempo por alias: %.2f (meta <= 1.5)\n", mayor / menor);
    return 0;
}
