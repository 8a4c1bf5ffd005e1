#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <memory>

// A name no other test uses at the same time: a letter and nine hex digits, so it also fits
// the ten characters of a session user.
QString NombreUnico(QChar inicial);

// Runs a statement with bound values; the test stops at a failure.
void EjecutarSql(const QSqlDatabase &conexion, const QString &sql, const QVariantList &valores = {});

// The statements of one of the table files in sql/.
QStringList SentenciasArchivo(const QString &nombreArchivo);

// A database of its own, with a folder of its own for the alias file, against which a session
// can be recorded and then looked at.
class TBasePrueba
{
public:
    virtual ~TBasePrueba() = default;
    // The alias section's lines for this database, without the section name.
    virtual QString LineasAlias() const = 0;
    // A direct connection for preparing and checking, bypassing the launcher's classes.
    virtual QSqlDatabase Directa() = 0;
    virtual void CrearTablaSesiones() = 0;
    // A user who may log in with the password and use the session table.
    virtual void CrearUsuario(const QString &usuario, const QString &password) = 0;

    // Writes the alias file with one alias "PRUEBA" and returns its path.
    QString EscribirArchivoAlias(const QString &lineasAlias);
    QString Carpeta() const { return fCarpeta.path(); }

private:
    QTemporaryDir fCarpeta;
};

// A database created on the test server, dropped with its roles at the end.
class TBasePostgres : public TBasePrueba
{
public:
    // The database's name is unique, followed by finNombre.
    explicit TBasePostgres(const QString &finNombre = {});
    ~TBasePostgres() override;
    QString LineasAlias() const override;
    QSqlDatabase Directa() override;
    void CrearTablaSesiones() override;
    void CrearUsuario(const QString &usuario, const QString &password) override;

    // The same database as an MSSQL alias, reached through psqlODBC.
    QString LineasAliasOdbc() const;
    QString Servidor() const;
    const QString &Nombre() const { return fNombre; }

private:
    QString fNombre;
    QString fConexion;
    QStringList fRoles;
};

// A database file in the test's own folder.
class TBaseSqlite : public TBasePrueba
{
public:
    TBaseSqlite();
    ~TBaseSqlite() override;
    QString LineasAlias() const override;
    QSqlDatabase Directa() override;
    void CrearTablaSesiones() override;
    void CrearUsuario(const QString &, const QString &) override {}

    QString Ruta() const;

private:
    QString fConexion;
};

// Opens a Qt connection to the test server's database with the superuser.
QSqlDatabase ConexionAdministrador(const QString &nombreConexion, const QString &baseDatos);

bool HayServidorPostgres();

// The database of a case that names its engine "PG", "ODBC" (the test server as an MSSQL alias) or
// "SQLITE", and the alias lines that reach it; no database without a test server.
struct RBaseMotor
{
    std::unique_ptr<TBasePrueba> Base;
    QString Lineas;
};
RBaseMotor BaseDelMotor(const QString &motor);
