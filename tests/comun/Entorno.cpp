#include "comun/Entorno.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void PrepararEntornoPruebas()
{
    static QTemporaryDir carpetaUsuario;
    if (qEnvironmentVariableIsEmpty("ARVELO_INSTALACION"))
        qputenv("ARVELO_INSTALACION", QFile::encodeName(CarpetaBinarios() + QStringLiteral("/instalacion.ini")));
    qputenv("LOCALAPPDATA", QFile::encodeName(carpetaUsuario.path()));
}

void EscribirArchivo(const QString &ruta, const QByteArray &contenido)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("No se pudo escribir %s", qPrintable(ruta));
    archivo.write(contenido);
}

QByteArray LeerArchivo(const QString &ruta)
{
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

QString CarpetaBinarios() { return QStringLiteral(ARVELO_DIR_BIN); }

RServidorPrueba ServidorPostgres()
{
    return {qEnvironmentVariable("ARVELO_PG_HOST"), qEnvironmentVariableIntValue("ARVELO_PG_PORT"),
            qEnvironmentVariable("ARVELO_PG_USER"), qEnvironmentVariable("ARVELO_PG_PASSWORD")};
}
