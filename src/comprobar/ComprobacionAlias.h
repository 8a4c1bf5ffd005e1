#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "connection/RAliasConn.h"

class SDatabase;

// How a test connection of an alias went.
struct RConexionProbada
{
    bool Conectado = false;
    QString Error; // the driver's text when it refused
    qint64 Milisegundos = 0;
};

// One alias of the file as the launcher sees it.
struct RAliasComprobado
{
    QString Seccion;    // the section name as the file lists it
    RAliasConn Valores; // as far as the launcher's reading got
    QStringList Fallas; // the launcher's texts, in the order it would meet them
    std::optional<RConexionProbada> Conexion;

    bool Correcto() const { return Fallas.isEmpty() && (!Conexion || Conexion->Conectado); }
};

struct RComprobacion
{
    QString Archivo;
    QStringList Fallas; // of the file as a whole
    std::vector<RAliasComprobado> Alias;

    bool Correcta() const;
    bool HayAliasSinFallas() const; // whether a test connection has any alias to try
};

// Checks every alias of the file with the launcher's rules: the load of the alias box, then the
// connection step's reading of the parameter lines and its driver. Unlike the launcher it goes on
// after a fault, so every alias is told about. Fails with the launcher's text, or one of its own
// when the file is there but cannot be read.
RComprobacion ComprobarArchivoAlias(const QString &ruta);

// Tests the connection of every alias without faults, one after the other, in the connection
// step's test mode; the database carries the installation's limits.
void ProbarConexiones(RComprobacion &comprobacion, SDatabase &database, const QString &usuario, const QString &password,
                      const QString &nombreEjecutable);
