#pragma once

#include <QLocale>
#include <QString>

class QDateTime;

// A file's version as "1.2.3.4", from its version note; empty when it has none or cannot be read.
QString VersionArchivo(const QString &ruta);

// A file's last modification, local time, as "DD/MM/YYYY HH:NN:SS", with the locale's date and
// time separators in place of "/" and ":"; a symbolic link counts by its target. When the time
// cannot be read, 3 March 2014 at 00:00:00 is given instead.
QString FechaArchivo(const QString &ruta, const QLocale &local = QLocale::system());

// A date and time as "DD/MM/YYYY HH:NN:SS" with the locale's separators: the one its short date
// format puts between two fields, and the one of its short time format. A format that parts its
// fields with blanks alone, as the C locale's date does, leaves "/" or ":".
QString TextoFechaHora(const QDateTime &fecha, const QLocale &local);
