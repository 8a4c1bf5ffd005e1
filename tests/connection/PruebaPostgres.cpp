/*
 * Runs ConectarAlias against a real PostgreSQL server, by the native Qt driver and by ODBC, and
 * skips when no test server is set. Each test creates a database and mostly its own user, writes
 * an alias file and looks at whether the connection is accepted. An alias with DriverID=MSSQL
 * reaches the same server, because DriverOdbcMssql is set to the ODBC driver of the tests. The
 * fixture only asks for the connection test; the last test also registers a session and so needs
 * the session table.
 */
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "comun/BasesPrueba.h"
#include "comun/Entorno.h"
#include "connection/ConexionAlias.h"
#include "connection/SDatabase.h"
#include "connection/SQuery.h"

namespace {
// Members are destroyed in reverse order: the query goes before the SDatabase it was created from,
// and the test database goes last.
class Postgres : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so no test meets a null fBase.
        if (!HayServidorPostgres())
            GTEST_SKIP() << "ARVELO_PG_HOST vacío: sin servidor PostgreSQL de pruebas";
        fBase = std::make_unique<TBasePostgres>();
        fQuery = CrearQryOpSesio(fDatabase);
        fDatabase.DriverOdbcMssql = DriverOdbcPrueba();
    }

    // The true flag asks for the connection test alone, which is why these databases have no
    // session table.
    bool Probar(const QString &lineasAlias, const QString &usuario, const QString &password)
    {
        const QString ruta = fBase->EscribirArchivoAlias(lineasAlias);
        return ConectarAlias(fDatabase, *fQuery, ruta, QStringLiteral("PRUEBA"), usuario, password, true,
                             QStringLiteral("Arvelo"));
    }

    QString AliasOdbc() const { return fBase->LineasAliasOdbc(); }

    std::unique_ptr<TBasePostgres> fBase;
    SDatabase fDatabase;
    std::unique_ptr<SQuery> fQuery;
};

// Passwords that would change the connection if they were joined into its text.
const char *const kPasswordsDificiles[] = {
    "a;Server=evil", "a;PWD=otra", "p=q", "{entre llaves}", "cierra}llave", " blancos a los lados ",
    "comilla ' y barra \\", "línea\nnueva", "ñandú €",
};
} // namespace

TEST_F(Postgres, PasswordErroneaDaFalsoSinError)
{
    // PostgreSQL roles belong to the whole server and not to one database, so a fixed name could
    // clash with another test's user.
    const QString usuario = NombreUnico(QLatin1Char('u'));
    fBase->CrearUsuario(usuario, QStringLiteral("buena"));
    // The good password goes first, to show that the refusals below come from the password and not
    // from the alias.
    EXPECT_TRUE(Probar(fBase->LineasAlias(), usuario, QStringLiteral("buena")));
    EXPECT_FALSE(Probar(fBase->LineasAlias(), usuario, QStringLiteral("mala")));
    EXPECT_FALSE(Probar(AliasOdbc(), usuario, QStringLiteral("mala")));
    // A refused login must not leave the shared SDatabase open.
    EXPECT_FALSE(fDatabase.Connected());
}

TEST_F(Postgres, ServidorInalcanzableDaFalso)
{
    // Port 1 (tcpmux) has no listener on any machine the tests run on.
    const int puerto = 1;
    const QString alias = QStringLiteral("DriverID=PG\nServer=127.0.0.1:%1\nDatabase=%2\n").arg(puerto).arg(fBase->Nombre());
    // The user does not exist either, but the connection fails before any login.
    EXPECT_FALSE(Probar(alias, QStringLiteral("nadie"), QStringLiteral("x")));
}

TEST_F(Postgres, PasswordsDificilesLleganIntactasPorQpsql)
{
    for (const char *password : kPasswordsDificiles) {
        const QString usuario = NombreUnico(QLatin1Char('u'));
        fBase->CrearUsuario(usuario, QString::fromUtf8(password));
        EXPECT_TRUE(Probar(fBase->LineasAlias(), usuario, QString::fromUtf8(password))) << usuario.toStdString();
    }
}

TEST_F(Postgres, PasswordsDificilesLleganIntactasPorOdbc)
{
    // Here the password travels in an ODBC connection string, where semicolons, equals signs and
    // braces are syntax, so it depends on other escaping than the native driver does.
    for (const char *password : kPasswordsDificiles) {
        const QString usuario = NombreUnico(QLatin1Char('u'));
        fBase->CrearUsuario(usuario, QString::fromUtf8(password));
        EXPECT_TRUE(Probar(AliasOdbc(), usuario, QString::fromUtf8(password))) << usuario.toStdString();
    }
}

TEST_F(Postgres, ElNombreDelProgramaLlegaComoApplicationName)
{
    const QString usuario = NombreUnico(QLatin1Char('u'));
    fBase->CrearUsuario(usuario, QStringLiteral("clave"));
    // The parameters are set directly, without an alias file. The program name has quotes and an
    // equals sign of its own, so only the first equals sign may separate key from value.
    fDatabase.Params = {QStringLiteral("DriverID=PG"), QStringLiteral("Server=") + fBase->Servidor(),
                        QStringLiteral("Database=") + fBase->Nombre(), QStringLiteral("User_Name=") + usuario,
                        QStringLiteral("Password=clave"), QStringLiteral("ApplicationName=Mi 'Arvelo'; x=1")};
    fDatabase.Open();
    QSqlQuery consulta(fDatabase.Conexion());
    ASSERT_TRUE(consulta.exec(QStringLiteral("SELECT current_setting('application_name')")) && consulta.next());
    // QPSQL turns ";" into a blank; the name cannot carry a new option.
    EXPECT_EQ(consulta.value(0).toString(), QStringLiteral("Mi 'Arvelo'  x=1"));
    // Releases the result before the connection under it is closed.
    consulta.finish();
    fDatabase.Close();
}

// Whether the test server also listens on the IPv6 loopback address.
bool EscuchaEnIPv6()
{
    const RServidorPrueba servidor = ServidorPostgres();
    const QString nombre = NombreUnico(QLatin1Char('c'));
    bool abierta = false;
    {
        // The inner block ends the handle's life before removeDatabase is called with its name.
        QSqlDatabase conexion = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nombre);
        conexion.setHostName(QStringLiteral("::1"));
        conexion.setPort(servidor.Puerto);
        conexion.setUserName(servidor.Usuario);
        conexion.setPassword(servidor.Password);
        // The usual maintenance database; the probe only needs something to log in to.
        conexion.setDatabaseName(QStringLiteral("postgres"));
        // Keeps an address that drops packets from holding up the run.
        conexion.setConnectOptions(QStringLiteral("connect_timeout=5"));
        abierta = conexion.open();
        conexion.close();
    }
    QSqlDatabase::removeDatabase(nombre);
    return abierta;
}

TEST_F(Postgres, IPv6EntreCorchetesConPuerto)
{
    if (!EscuchaEnIPv6())
        GTEST_SKIP() << "el servidor de pruebas no escucha en ::1 (¿equipo sin IPv6?)";
    const QString usuario = NombreUnico(QLatin1Char('u'));
    fBase->CrearUsuario(usuario, QStringLiteral("clave"));
    // The brackets tell the colons of the address from the one before the port.
    const QString servidor = QStringLiteral("[::1]:%1").arg(ServidorPostgres().Puerto);
    for (const char *driver : {"PG", "MSSQL"})
        EXPECT_TRUE(Probar(QStringLiteral("DriverID=%1\nServer=%2\nDatabase=%3\n").arg(QString::fromLatin1(driver), servidor, fBase->Nombre()),
                           usuario, QStringLiteral("clave")))
            << driver;
}

TEST(PostgresOdbc, BaseConPuntoDsnConecta)
{
    if (!HayServidorPostgres())
        GTEST_SKIP() << "ARVELO_PG_HOST vacío: sin servidor PostgreSQL de pruebas";
    // The ODBC layer must not take the connection for a file DSN, in any letter case.
    for (const char *final : {".dsnx", ".DSN", "_x.DsN_y"}) {
        // The endings put ".dsn" before another letter, at the very end and in the middle of the
        // name, each in a different letter case.
        TBasePostgres base(QString::fromLatin1(final));
        base.CrearTablaSesiones();
        const QString usuario = NombreUnico(QLatin1Char('u'));
        base.CrearUsuario(usuario, QStringLiteral("clave"));
        const QString ruta = base.EscribirArchivoAlias(base.LineasAliasOdbc());
        SDatabase database;
        database.DriverOdbcMssql = DriverOdbcPrueba();
        const auto query = CrearQryOpSesio(database);
        // Both passes use the same SDatabase and query, so the connection test must also leave
        // them fit for the session that follows.
        for (const bool prueba : {true, false})
            EXPECT_TRUE(ConectarAlias(database, *query, ruta, QStringLiteral("PRUEBA"), usuario, QStringLiteral("clave"),
                                      prueba, QStringLiteral("Arvelo")))
                << base.Nombre().toStdString() << (prueba ? " prueba" : " sesión");
    }
}
