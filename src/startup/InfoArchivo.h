#pragma once

#include <QString>

// A file's version as "1.2.3.4", from its version note; empty when it has none or cannot be read.
QString VersionArchivo(const QString &ruta);

// A file's last modification, local time, as "DD/MM/YYYY HH:NN:SS"; a symbolic link counts by its
// target. When the time cannot be read, 3 March 2014 at 00:00:00 is given instead.
QString FechaArchivo(const QString &ruta);
