/*
 * Formats what Plataforma reports about a file as the texts FormCreate shows in the status bar.
 */
#include "startup/InfoArchivo.h"

#include "platform/Plataforma.h"

QString VersionArchivo(const QString &ruta)
{
    const auto numeros = Plataforma::Actual().NotaVersion(ruta);
    if (!numeros)
        return QString();
    // Each arg call fills the lowest placeholder left, so the calls must follow the order of the
    // numbers.
    return QStringLiteral("%1.%2.%3.%4").arg((*numeros)[0]).arg((*numeros)[1]).arg((*numeros)[2]).arg((*numeros)[3]);
}

QString FechaArchivo(const QString &ruta)
{
    const QDateTime fecha = Plataforma::Actual().FechaModificacion(ruta).value_or(QDateTime(QDate(2014, 3, 3), QTime(0, 0)));
    return fecha.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}
