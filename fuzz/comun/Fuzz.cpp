/*
 * Gives the fuzz targets one application object per process, one temporary folder reused from
 * input to input, and whole-file writes and reads. A folder that cannot be created or a file that
 * cannot be opened goes to Exigir, which prints the broken rule and aborts, so callers get no
 * error to handle.
 */
#include "comun/Fuzz.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

void PrepararProceso()
{
    // QCoreApplication keeps references to argc and argv, so both must live as long as it does.
    static int argc = 1;
    static char nombre[] = "arvelo_fuzz";
    static char *argv[] = {nombre, nullptr};
    static QCoreApplication aplicacion(argc, argv);
    qputenv("ARVELO_INSTALACION", ARVELO_DIR_FUENTES "/config/instalacion.ini");
}

QByteArray Bytes(const uint8_t *datos, size_t tamano)
{
    // This constructor copies the bytes, so the result does not depend on the fuzzer's buffer.
    return QByteArray(reinterpret_cast<const char *>(datos), static_cast<qsizetype>(tamano));
}

QString CarpetaVacia()
{
    // Created at the first call and kept, so every call returns the same path.
    static QTemporaryDir carpeta;
    Exigir(carpeta.isValid(), "la carpeta de trabajo se crea");
    // Unsorted: a sorted listing costs more than the target's own work on small inputs.
    for (QDirIterator archivos(carpeta.path(), QDir::Files | QDir::Hidden | QDir::System); archivos.hasNext();)
        QFile::remove(archivos.next());
    return carpeta.path();
}

void EscribirEntrada(const QString &ruta, const QByteArray &bytes)
{
    QFile archivo(ruta);
    Exigir(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) && archivo.write(bytes) == bytes.size(),
           "el archivo de entrada se escribe", ruta);
}

QByteArray LeerSalida(const QString &ruta)
{
    QFile archivo(ruta);
    Exigir(archivo.open(QIODevice::ReadOnly), "el archivo escrito se lee", ruta);
    return archivo.readAll();
}

namespace {
// The text with every code unit outside printable ASCII as \uXXXX, so the report shows it exactly.
QByteArray Visible(const QString &texto)
{
    QByteArray visible;
    for (QChar c : texto)
        visible += c.unicode() >= 32 && c.unicode() < 127 && c != u'\\'
                       ? QByteArray(1, char(c.unicode()))
                       : "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    return visible;
}
} // namespace

void Exigir(bool condicion, const char *regla, const QString &detalle)
{
    if (condicion)
        return;
    std::fprintf(stderr, "REGLA INCUMPLIDA: %s\n%s\n", regla, Visible(detalle).constData());
    std::abort();
}
