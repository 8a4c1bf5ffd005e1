#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "connection/RAliasConn.h"

// The suite's shared alias file, <RaizVelkor>/Version/Conexiones.ini.
QString RutaArchivoAlias();

// Reads and checks the alias file: one section per alias, each with "DriverID" and "DataBase", and
// "Server" when the driver is "MSSQL". Rebuilds the table in file order as far as the reading gets,
// so a failure leaves the aliases read until then, and returns the section names as listed.
// Fails with the message the user sees.
QStringList LeerArchivoAlias(const QString &ruta, std::vector<RAliasConn> &tabla);
