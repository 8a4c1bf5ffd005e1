#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "connection/RAliasConn.h"

class TLectorIni;

// The suite's shared alias file, <RaizVelkor>/Version/Conexiones.ini.
QString RutaArchivoAlias();

// Reads and checks the alias file: one section per alias, each with "DriverID" and "DataBase", and
// "Server" when the driver is "MSSQL". Rebuilds the table in file order as far as the reading gets,
// so a failure leaves the aliases read until then, and returns the section names as listed.
// The file is read into the given reader, whose memory each later load uses again. Fails with the
// message the user sees.
QStringList LeerArchivoAlias(const QString &ruta, std::vector<RAliasConn> &tabla, TLectorIni &lector);

// The checks of the reading above, one by one, for a tool that reports them all.
// Fails with the missing-file message when no file is at the path.
void ExigirArchivoAlias(const QString &ruta);
// Fills the alias of the i-th section, listed as `nombre`, as far as it gets: fails with "El alias
// '<nombre>' no posee información ..." when a key the launcher needs is missing.
void LeerAlias(const TLectorIni &ini, qsizetype seccion, const QString &nombre, RAliasConn &alias);
// The text of a failed load around the fault that stopped it.
QString MensajeCargaAlias(const QString &falla);
// The fault of a file without sections.
extern const QString kSinAlias;
