#include "connection/SDatabase.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "comun/EArvelo.h"
#include "connection/LimiteEspera.h"
#include "connection/ParametrosDriver.h"

namespace {
// SQLite opens any file and reads it only at the first statement: a file that is no database
// would pass the connection test and fail each statement after it. Its schema is read once here.
void ComprobarBaseSqlite(QSqlDatabase &conexion)
{
    QString error;
    {
        QSqlQuery lectura(conexion);
        if (lectura.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            return;
        error = lectura.lastError().text();
    }
    conexion.close();
    throw EBaseDatos(error);
}
} // namespace

SDatabase::SDatabase()
    : fNombreConexion(QStringLiteral("SDatabase-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

// Qt wants no query or QSqlDatabase copy left on a connection when it is removed, so those made
// through Conexion must be gone by now.
SDatabase::~SDatabase()
{
    Close();
    QSqlDatabase::removeDatabase(fNombreConexion);
}

QString SDatabase::Parametro(const QString &nombre) const
{
    for (const QString &linea : Params) {
        // Cut at the first "=", so "Password=a=b" gives "a=b". The first line with the name wins,
        // and a line without "=" is passed over.
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        if (igual >= 0 && linea.left(igual).compare(nombre, Qt::CaseInsensitive) == 0)
            return linea.mid(igual + 1);
    }
    return {};
}

void SDatabase::Open()
{
    Close();
    // The driver may differ from the last call, so the Qt connection is made anew each time.
    QSqlDatabase::removeDatabase(fNombreConexion);
    const QString driverId = Parametro(QStringLiteral("DriverID")).toUpper();
    QSqlDatabase conexion = QSqlDatabase::addDatabase(ExigirDriverQt(driverId), fNombreConexion);
    Configurar(conexion, driverId);
    if (driverId == QLatin1String("PG"))
        ResolverServidorPostgres(conexion, SegundosConexion);
    // An ODBC login is cut at the connection's seconds, before the driver's own limit (see
    // ParametrosDriver); PostgreSQL's watch counts from the login, which libpq's limit ends.
    const int limite = conexion.driverName() == QLatin1String("QODBC") ? SegundosConexion : SegundosEspera();
    if (!ConLimite(conexion.driver(), limite, [&] { return conexion.open(); }))
        throw EBaseDatos(conexion.lastError().text());
    if (conexion.driver()->dbmsType() == QSqlDriver::SQLite)
        ComprobarBaseSqlite(conexion);
}

void SDatabase::Configurar(QSqlDatabase &conexion, const QString &driverId) const
{
    // Filled by position: the order must follow the members of RDatosDriver, since five of them
    // are strings and a swap would still compile.
    const RDatosDriver datos{Parametro(QStringLiteral("Server")),   Parametro(QStringLiteral("Database")),
                             Parametro(QStringLiteral("User_Name")), Parametro(QStringLiteral("Password")),
                             Parametro(QStringLiteral("ApplicationName")), SegundosConexion};
    if (driverId == QLatin1String("PG"))
        ConfigurarPostgres(conexion, datos);
    else if (driverId == QLatin1String("MSSQL"))
        ConfigurarOdbcMssql(conexion, datos, DriverOdbcMssql);
    else if (driverId == QLatin1String("ORA") || driverId == QLatin1String("ORACLE"))
        ConfigurarOdbcOracle(conexion, datos, DriverOdbcOracle);
    else
        ConfigurarSqlite(conexion, datos);
}

void SDatabase::Close()
{
    if (QSqlDatabase::contains(fNombreConexion))
        QSqlDatabase::database(fNombreConexion, false).close();
}

bool SDatabase::Connected() const
{
    return QSqlDatabase::contains(fNombreConexion) && QSqlDatabase::database(fNombreConexion, false).isOpen();
}

QSqlDatabase SDatabase::Conexion() const { return QSqlDatabase::database(fNombreConexion, false); }
