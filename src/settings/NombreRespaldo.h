#pragma once

#include <QString>

// The name a file is moved or copied aside to: its own path, "." and the local time as YYYYMMDDHHNNSS,
// then "." and the given extension, for example "Arvelo.ini.20240131142530.bck".
QString NombreRespaldo(const QString &ruta, const QString &extension);
