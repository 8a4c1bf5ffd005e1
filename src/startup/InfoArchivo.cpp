#include "startup/InfoArchivo.h"

#include <QDateTime>

#include "platform/Plataforma.h"

namespace {
// A format's fields are written in ASCII letters; any other letter is text of the format's own.
bool EsLetraDeCampo(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// The first mark that parts two fields of a date or time format. A blank or an invisible direction
// mark beside it is no part of it; where words lie between two fields, quoted or not, the fields
// are parted by the words, and no mark between them is a separator.
QChar Separador(const QString &formato, QChar porDefecto)
{
    bool citado = false;
    bool trasCampo = false;
    bool palabra = false;
    QChar hallado;
    for (const QChar c : formato) {
        if (c == QLatin1Char('\'')) {
            citado = !citado;
            palabra = true;
        } else if (!citado && EsLetraDeCampo(c)) {
            if (trasCampo && !palabra && !hallado.isNull())
                return hallado;
            trasCampo = true;
            palabra = false;
            hallado = QChar();
        } else if (citado || c.isLetter()) {
            palabra = true;
        } else if (trasCampo && hallado.isNull() && (c.isPunct() || c.isSymbol())) {
            hallado = c;
        }
    }
    return porDefecto;
}
} // namespace

QString VersionArchivo(const QString &ruta)
{
    const auto numeros = Plataforma::Actual().NotaVersion(ruta);
    if (!numeros)
        return QString();
    // Each arg call fills the lowest placeholder left, so the calls must follow the order of the
    // numbers.
    return QStringLiteral("%1.%2.%3.%4").arg((*numeros)[0]).arg((*numeros)[1]).arg((*numeros)[2]).arg((*numeros)[3]);
}

QString TextoFechaHora(const QDateTime &fecha, const QLocale &local)
{
    const QChar fechas = Separador(local.dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
    const QChar horas = Separador(local.timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
    // A separator is a mark, never a field's letter nor a quote: it stands in the format as it is.
    const QString formato = QStringLiteral("dd%1MM%1yyyy HH%2mm%2ss").arg(fechas, horas);
    return fecha.toString(formato);
}

QString FechaArchivo(const QString &ruta, const QLocale &local)
{
    const QDateTime fecha = Plataforma::Actual().FechaModificacion(ruta).value_or(QDateTime(QDate(2014, 3, 3), QTime(0, 0)));
    return TextoFechaHora(fecha, local);
}
