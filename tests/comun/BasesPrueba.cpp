/*
 * Creates a throwaway database per object, either on the PostgreSQL server that the environment
 * names or in a SQLite file in the object's own folder. A constructor registers an open Qt
 * connection under a unique name and the object keeps just that name, with which later calls and
 * the destructor find the connection again. On PostgreSQL the session table has to be created
 * before the users, because a user gets rights on it only if it already exists. Failed statements
 * end the process through qFatal.
 */
#include "comun/BasesPrueba.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

#include "comun/Entorno.h"
#include "comun/Texto.h"

namespace {

// Doubles inner quotes, so a"b becomes "a""b" and stays one identifier; quoting also keeps
// PostgreSQL from folding its case.
QString Identificador(QString texto)
{
    return QLatin1Char('"') + texto.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}
} // namespace

QString NombreUnico(QChar inicial)
{
    // Id128 has no braces or hyphens, so the nine characters kept are all hex digits.
    return inicial + QUuid::createUuid().toString(QUuid::Id128).left(9);
}

void EjecutarSql(const QSqlDatabase &conexion, const QString &sql, const QVariantList &valores)
{
    QSqlQuery consulta(conexion);
    // QPSQL prepares on the server, which takes no statements other than queries and changes of rows.
    if (valores.isEmpty() ? !consulta.exec(sql) : !consulta.prepare(sql))
        qFatal("Falló %s: %s", qPrintable(sql), qPrintable(consulta.lastError().text()));
    // Values are bound by position, so the list must follow the order of the placeholders.
    for (const QVariant &valor : valores)
        consulta.addBindValue(valor);
    // A statement without values has already run above; the check keeps it from running twice.
    if (!valores.isEmpty() && !consulta.exec())
        qFatal("Falló %s: %s", qPrintable(sql), qPrintable(consulta.lastError().text()));
}

QStringList SentenciasArchivo(const QString &nombreArchivo)
{
    QStringList sentencias;
    QString actual;
    // A file that can't be opened reads as empty, yields no statement and so ends at the qFatal
    // below.
    const QString texto = QString::fromUtf8(LeerArchivo(QStringLiteral(ARVELO_DIR_FUENTES "/sql/") + nombreArchivo));
    for (const QString &linea : texto.split(QLatin1Char('\n'))) {
        // Comment lines go before the semicolon test, so one that ends in ";" doesn't close a
        // statement.
        if (linea.trimmed().startsWith(QLatin1String("--")))
            continue;
        actual += linea + QLatin1Char('\n');
        // Only a semicolon at the end of a line closes a statement: "CREATE TABLE A (", "X INT"
        // and ");" gather into one, stored without its last character. Each statement in the file
        // must therefore end its line.
        if (linea.trimmed().endsWith(QLatin1Char(';'))) {
            sentencias << actual.trimmed().chopped(1);
            actual.clear();
        }
    }
    if (sentencias.isEmpty())
        qFatal("Sin sentencias en %s", qPrintable(nombreArchivo));
    return sentencias;
}

bool HayServidorPostgres() { return !ServidorPostgres().Host.isEmpty(); }

// Qt keeps the connection registered under nombreConexion after the returned copy is gone, so a
// caller may drop the result but must later remove the name.
QSqlDatabase ConexionAdministrador(const QString &nombreConexion, const QString &baseDatos)
{
    const RServidorPrueba servidor = ServidorPostgres();
    QSqlDatabase conexion = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nombreConexion);
    conexion.setHostName(servidor.Host);
    conexion.setPort(servidor.Puerto);
    conexion.setUserName(servidor.Usuario);
    conexion.setPassword(servidor.Password);
    conexion.setDatabaseName(baseDatos);
    if (!conexion.open())
        qFatal("Sin conexión de administrador: %s", qPrintable(conexion.lastError().text()));
    return conexion;
}

QString TBasePrueba::EscribirArchivoAlias(const QString &lineasAlias)
{
    const QString ruta = fCarpeta.filePath(QStringLiteral("Conexiones.ini"));
    // The other alias comes first, so a reader that took the first section instead of looking for
    // PRUEBA would get the server "nadie".
    EscribirArchivo(ruta, (QStringLiteral("[OTRO]\nDriverID=PG\nServer=nadie\nDatabase=nada\n[PRUEBA]\n") + lineasAlias).toUtf8());
    return ruta;
}

TBasePostgres::TBasePostgres(const QString &finNombre)
    : fNombre(NombreUnico(QLatin1Char('b')) + finNombre), fConexion(NombreUnico(QLatin1Char('c')))
{
    {
        // A database can only be created from a session in an existing one. The block ends the
        // life of this handle before removeDatabase, which requires that no copy is still in use.
        QSqlDatabase inicial = ConexionAdministrador(fConexion, QStringLiteral("postgres"));
        EjecutarSql(inicial, QStringLiteral("CREATE DATABASE ") + Identificador(fNombre));
        inicial.close();
    }
    QSqlDatabase::removeDatabase(fConexion);
    // The same name now leads to the new database, and Qt holds the open connection.
    ConexionAdministrador(fConexion, fNombre);
}

TBasePostgres::~TBasePostgres()
{
    {
        QSqlDatabase conexion = QSqlDatabase::database(fConexion, false);
        conexion.close();
        // PostgreSQL refuses to drop the database a session is connected to, and a new name takes
        // effect only on reopening, hence the close before and the open after.
        conexion.setDatabaseName(QStringLiteral("postgres"));
        conexion.open();
        // FORCE ends sessions that a test left open, which would otherwise make the drop fail.
        EjecutarSql(conexion, QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(Identificador(fNombre)));
        // Roles belong to the whole server and can't be dropped while they hold rights on a table,
        // so they go after the database that holds those grants.
        for (const QString &rol : fRoles)
            EjecutarSql(conexion, QStringLiteral("DROP ROLE ") + Identificador(rol));
        conexion.close();
    }
    QSqlDatabase::removeDatabase(fConexion);
}

QString TBasePostgres::Servidor() const
{
    const RServidorPrueba servidor = ServidorPostgres();
    return QStringLiteral("%1:%2").arg(servidor.Host).arg(servidor.Puerto);
}

QString TBasePostgres::LineasAlias() const
{
    return QStringLiteral("DriverID=PG\nServer=%1\nDatabase=%2\n").arg(Servidor(), fNombre);
}

QString TBasePostgres::LineasAliasOdbc() const
{
    return QStringLiteral("DriverID=MSSQL\nServer=%1\nDatabase=%2\n").arg(Servidor(), fNombre);
}

// With false Qt returns the connection as it is, without trying to open it. Callers must let go of
// their copy before this object is destroyed.
QSqlDatabase TBasePostgres::Directa() { return QSqlDatabase::database(fConexion, false); }

void TBasePostgres::CrearTablaSesiones()
{
    for (const QString &sentencia : SentenciasArchivo(QStringLiteral("op_sesio_pg.sql")))
        EjecutarSql(Directa(), sentencia);
}

void TBasePostgres::CrearUsuario(const QString &usuario, const QString &password)
{
    // The statement holds the password, so a failure shows only the error's code.
    QSqlQuery creacion(Directa());
    // CREATE ROLE takes no bound values, so both go into the text. A single arg call fills them in
    // one pass, so a "%2" inside the name isn't replaced by the password.
    if (!creacion.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2").arg(Identificador(usuario), Citar(password))))
        qFatal("No se creó el rol de prueba (SQLSTATE %s)", qPrintable(creacion.lastError().nativeErrorCode()));
    // Noted only once created, so the destructor drops no role that doesn't exist.
    fRoles << usuario;
    // to_regclass gives NULL for a missing table, and the block then grants nothing instead of
    // failing.
    EjecutarSql(Directa(), QStringLiteral("DO $$BEGIN IF to_regclass('op_sesio') IS NOT NULL THEN "
                                          "EXECUTE 'GRANT SELECT, INSERT, UPDATE ON OP_SESIO TO ' || quote_ident(%1); "
                                          "END IF; END$$")
                               .arg(Citar(usuario)));
}

TBaseSqlite::TBaseSqlite() : fConexion(NombreUnico(QLatin1Char('s')))
{
    QSqlDatabase conexion = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), fConexion);
    conexion.setDatabaseName(Ruta());
    if (!conexion.open())
        qFatal("No se creó la base SQLite: %s", qPrintable(conexion.lastError().text()));
}

TBaseSqlite::~TBaseSqlite()
{
    // The temporary handle dies with this statement, before the name is removed; the base class
    // deletes the folder afterwards, with the file already closed.
    QSqlDatabase::database(fConexion, false).close();
    QSqlDatabase::removeDatabase(fConexion);
}

// The space, "#" and "?" have a meaning in URIs, so code that builds one from this path without
// escaping them would miss the file.
QString TBaseSqlite::Ruta() const { return Carpeta() + QStringLiteral("/sesiones #1?.db"); }

QString TBaseSqlite::LineasAlias() const { return QStringLiteral("DriverID=sqlite\nServer=\nDatabase=%1\n").arg(Ruta()); }

QSqlDatabase TBaseSqlite::Directa() { return QSqlDatabase::database(fConexion, false); }

void TBaseSqlite::CrearTablaSesiones()
{
    for (const QString &sentencia : SentenciasArchivo(QStringLiteral("op_sesio_sqlite.sql")))
        EjecutarSql(Directa(), sentencia);
}

RBaseMotor BaseDelMotor(const QString &motor)
{
    if (motor == QLatin1String("SQLITE")) {
        auto base = std::make_unique<TBaseSqlite>();
        // Taken before the move, which leaves base null.
        const QString lineas = base->LineasAlias();
        return {std::move(base), lineas};
    }
    // Base stays null here, so callers must check it before use.
    if (!HayServidorPostgres())
        return {};
    auto base = std::make_unique<TBasePostgres>();
    const QString lineas = motor == QLatin1String("PG") ? base->LineasAlias() : base->LineasAliasOdbc();
    return {std::move(base), lineas};
}
