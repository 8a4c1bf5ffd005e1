#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The values of a parameter list that a driver connects with.
struct RDatosDriver
{
    QString Servidor;
    QString BaseDatos;
    QString Usuario;
    QString Password;
    QString Aplicacion;
    // What connecting, and then each statement or wait for a lock, may take; 0: no limit of our own.
    int SegundosConexion = 0;
};

// A "Server" value: a host, optionally followed by ":" and a port; an IPv6 address with a port
// goes between brackets ("[::1]:5432"), one without brackets is a host without port.
struct RServidor
{
    QString Host;
    std::optional<int> Puerto;
};
RServidor SepararServidor(const QString &servidor);

// The Qt driver for a driver identifier in capitals; empty when there is none.
QString DriverQt(const QString &driverId);
// The same, failing with EBaseDatos "No hay un controlador de base de datos para ..." when there is none.
QString ExigirDriverQt(const QString &driverId);

// A value of an ODBC connection text: between braces ("}" doubled) when it holds ";", "{", "}",
// "=" or blanks at either end, as it is otherwise.
QString ValorOdbc(const QString &valor);

// A value of a libpq connect option: between single quotes, quotes and backslashes escaped.
QString ValorOpcionPostgres(const QString &valor);

// Each driver gets every value through its own setter, so no value can add or change another.
void ConfigurarPostgres(QSqlDatabase &conexion, const RDatosDriver &datos);
// libpq looks a host name up with no limit but the system resolver's own, which waits for a name
// server that never answers for as long as its settings say: the name is looked up here within
// the connection's seconds, and libpq takes its addresses beside the name, which TLS and the
// password file still go by. Numeric addresses, socket folders, lists of hosts and a name the name
// servers say does not exist are left to libpq, as is every name with no limit. Fails with
// EBaseDatos when the seconds pass first, or when no name server answers: libpq would only ask
// again, with no limit.
void ResolverServidorPostgres(QSqlDatabase &conexion, int segundos);
void ConfigurarOdbcMssql(QSqlDatabase &conexion, const RDatosDriver &datos, const QString &driverOdbc);
void ConfigurarOdbcOracle(QSqlDatabase &conexion, const RDatosDriver &datos, const QString &driverOdbc);
// The database file is opened for reading and writing, never created.
void ConfigurarSqlite(QSqlDatabase &conexion, const RDatosDriver &datos);
