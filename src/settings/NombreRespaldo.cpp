/*
 * Appends to the whole path, so the new name stays in the same folder.
 */
#include "settings/NombreRespaldo.h"

#include <QDateTime>

QString NombreRespaldo(const QString &ruta, const QString &extension)
{
    return ruta + QLatin1Char('.') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"))
           + QLatin1Char('.') + extension;
}
