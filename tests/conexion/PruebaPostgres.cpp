/*
 * Checks ConectarAlias and SDatabase against a live PostgreSQL server, over the native driver and
 * over ODBC. The suite set-up writes an ODBC driver configuration; the set-up of each test then
 * makes a TBasePostgres and tells the database to use that driver for MSSQL aliases. Probar joins
 * these parts: it writes an alias file and connects from it. The password tests create their user
 * first, so a refused connection points to the password and not to a missing user. Without a
 * server the tests are skipped.
 */
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "comun/BasesPrueba.h"
#include "connection/ConexionAlias.h"
#include "connection/SDatabase.h"
#include "connection/SQuery.h"

namespace {
// psqlODBC, which Debian registers by itself, stands in for the SQL Server driver.
const QString kDriverOdbc = QStringLiteral("PostgreSQL Unicode");

class Postgres : public ::testing::Test
{
protected:
    // Debian registers psqlODBC with its communication log on, which leaves a file in /tmp for
    // every process: the tests name the driver in an ODBC configuration of their own.
    static void SetUpTestSuite()
    {
        // The folder has to outlive this function, because the driver manager reads odbcinst.ini
        // from it when an ODBC connection is opened.
        fConfiguracionOdbc = new QTemporaryDir;
        QFile ini(fConfiguracionOdbc->filePath(QStringLiteral("odbcinst.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The section name must equal the text given to DriverOdbcMssql in SetUp, since the driver
        // manager finds a driver by its section.
        ini.write("[" + kDriverOdbc.toUtf8() + "]\nDriver=psqlodbcw.so\nDebug=0\nCommLog=0\n");
        ini.close();
        qputenv("ODBCSYSINI", QFile::encodeName(fConfiguracionOdbc->path()));
    }
    static void TearDownTestSuite()
    {
        // The variable goes before the folder, so it does not point at a deleted path.
        qunsetenv("ODBCSYSINI");
        delete fConfiguracionOdbc;
    }

    void SetUp() override
    {
        // The skip returns from SetUp with fBase and fQuery still null; googletest then leaves out
        // the test body, which is why the bodies use both without a check.
        if (!HayServidorPostgres())
            GTEST_SKIP() << "ARVELO_PG_HOST vacío: sin servidor PostgreSQL de pruebas";
        fBase = std::make_unique<TBasePostgres>();
        fQuery = CrearQryOpSesio(fDatabase);
        fDatabase.DriverOdbcMssql = kDriverOdbc;
    }

    // Returns what ConectarAlias gives for the alias PRUEBA. fDatabase and fQuery are reused
    // between calls, so one test can follow a good login with a bad one on the same objects.
    bool Probar(const QString &lineasAlias, const QString &usuario, const QString &password)
    {
        const QString ruta = fBase->EscribirArchivoAlias(lineasAlias);
        return ConectarAlias(fDatabase, *fQuery, ruta, QStringLiteral("PRUEBA"), usuario, password, true,
                             QStringLiteral("Arvelo"));
    }

    // The two-argument arg() fills both markers in one pass, so a "%2" within the server text
    // would stay as it is.
    QString AliasOdbc() const
    {
        return QStringLiteral("DriverID=MSSQL\nServer=%1\nDatabase=%2\n").arg(fBase->Servidor(), fBase->Nombre());
    }

    std::unique_ptr<TBasePostgres> fBase;
    // Declared before fQuery: members are destroyed in reverse order, so the query goes before the
    // database it was made from.
    SDatabase fDatabase;
    std::unique_ptr<SQuery> fQuery;
    static inline QTemporaryDir *fConfiguracionOdbc = nullptr;
};

// Passwords that would change the connection if they were joined into its text.
const char *const kPasswordsDificiles[] = {
    "a;Server=evil", "a;PWD=otra", "p=q", "{entre llaves}", "cierra}llave", " blancos a los lados ",
    "comilla ' y barra \\", "línea\nnueva", "ñandú €",
};
} // namespace

TEST_F(Postgres, PasswordErroneaDaFalsoSinError)
{
    const QString usuario = NombreUnico(QLatin1Char('u'));
    fBase->CrearUsuario(usuario, QStringLiteral("buena"));
    // This success proves that the user and the alias work, so the two false results below come
    // from the password.
    EXPECT_TRUE(Probar(fBase->LineasAlias(), usuario, QStringLiteral("buena")));
    EXPECT_FALSE(Probar(fBase->LineasAlias(), usuario, QStringLiteral("mala")));
    EXPECT_FALSE(Probar(AliasOdbc(), usuario, QStringLiteral("mala")));
    EXPECT_FALSE(fDatabase.Connected());
}

TEST_F(Postgres, ServidorInalcanzableDaFalso)
{
    // Port 1 (tcpmux) has no listener on any machine the tests run on.
    const int puerto = 1;
    const QString alias = QStringLiteral("DriverID=PG\nServer=127.0.0.1:%1\nDatabase=%2\n").arg(puerto).arg(fBase->Nombre());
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
    // In an ODBC connection string ";" separates options and braces quote a value, with "}"
    // doubled inside them. "cierra}llave" and "a;PWD=otra" exercise just those rules.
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
    // Params is filled by hand because Probar passes a fixed program name. The quotes and the ";
    // x=1" test the name as a value inside an option text.
    fDatabase.Params = {QStringLiteral("DriverID=PG"), QStringLiteral("Server=") + fBase->Servidor(),
                        QStringLiteral("Database=") + fBase->Nombre(), QStringLiteral("User_Name=") + usuario,
                        QStringLiteral("Password=clave"), QStringLiteral("ApplicationName=Mi 'Arvelo'; x=1")};
    fDatabase.Open();
    QSqlQuery consulta(fDatabase.Conexion());
    ASSERT_TRUE(consulta.exec(QStringLiteral("SELECT current_setting('application_name')")) && consulta.next());
    // QPSQL turns ";" into a blank; the name cannot carry a new option.
    EXPECT_EQ(consulta.value(0).toString(), QStringLiteral("Mi 'Arvelo'  x=1"));
    // Releases the active result before its connection is closed.
    consulta.finish();
    fDatabase.Close();
}
