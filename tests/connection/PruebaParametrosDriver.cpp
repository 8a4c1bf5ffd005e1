#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <tuple>
#include <utility>

#include "comun/EArvelo.h"
#include "comun/ImprimirQt.h"
#include "connection/ConexionAlias.h"
#include "connection/ParametrosDriver.h"
#include "platform/Plataforma.h"
#include "settings/TLectorIni.h"

namespace {
// One alias section and the exact list it must give; the lists are compared whole, so the order of
// the parameters counts too.
struct RCasoParametros
{
    const char *Seccion;
    QStringList Esperadas;
};

// Each section differs from a valid one in a single respect. MS mixes the letter case of its keys
// and must read the same. The value "error" in lower case counts as a key that could not be read,
// while MAYUS shows that "ERROR" is an ordinary value.
const TLectorIni kArchivo = TLectorIni::DesdeTexto(QStringLiteral(
    "[PG]\nDriverID=pg\nServer=db1:5433\nDatabase=ventas\n"
    "[MS]\ndriverid=mssql\nSERVER=sql1\nDATABASE=ventas\n"
    "[ORA]\nDriverID=ORA\nServer=error\nDatabase=TNS1\n"
    "[ORACLE]\nDriverID=Oracle\nDatabase=TNS2\n"
    "[SQLITE]\nDriverID=sqlite\nDatabase=/datos/v.db\n"
    "[MAYUS]\nDriverID=ERROR\nServer=s\nDatabase=d\n"
    "[SINDRIVER]\nServer=s\nDatabase=d\n"
    "[SINSERVER]\nDriverID=PG\nDatabase=d\n"
    "[SINBASE]\nDriverID=ORA\nServer=s\n"
    "[DRIVERERROR]\nDriverID=error\nServer=s\nDatabase=d\n"
    "[SERVERERROR]\nDriverID=MSSQL\nServer=error\nDatabase=d\n"
    "[BASEERROR]\nDriverID=PG\nServer=s\nDatabase=error\n"));

// User, password and program name are fixed, so the results differ only by section. An EArvelo
// from a bad section passes through to the caller.
QStringList Lineas(const QString &seccion)
{
    return ParametrosAlias(kArchivo, seccion, QStringLiteral("Ana"), QStringLiteral("a;Server=x"),
                           QStringLiteral("Arvelo"));
}
} // namespace

TEST(ParametrosAlias, UnaLineaPorParametroYElDriverEnMayusculas)
{
    // The password holds ";Server=x" and must stay a single entry; if it were split at the
    // semicolon, it would add a second server.
    const QStringList finales{QStringLiteral("User_Name=Ana"), QStringLiteral("Password=a;Server=x"),
                              QStringLiteral("ApplicationName=Arvelo")};
    const RCasoParametros casos[] = {
        {"PG", QStringList{"DriverID=PG", "Server=db1:5433", "Database=ventas"} + finales},
        {"MS", QStringList{"DriverID=MSSQL", "Server=sql1", "Database=ventas"} + finales},
        // Oracle aliases have no server: the key is not even read, so "error" there does not count.
        {"ORA", QStringList{"DriverID=ORA", "Database=TNS1"} + finales},
        {"ORACLE", QStringList{"DriverID=ORACLE", "Database=TNS2"} + finales},
        {"SQLITE", QStringList{"DriverID=SQLITE", "Database=/datos/v.db"} + finales},
        {"MAYUS", QStringList{"DriverID=ERROR", "Server=s", "Database=d"} + finales},
    };
    for (const RCasoParametros &caso : casos)
        EXPECT_EQ(Lineas(QString::fromLatin1(caso.Seccion)), caso.Esperadas) << caso.Seccion;
}

TEST(ParametrosAlias, ClaveFaltanteOErrorFallaConElNombreDelAlias)
{
    // Three sections lack a key, three hold "error" in one, and NOESTA does not exist at all.
    for (const char *seccion : {"SINDRIVER", "SINSERVER", "SINBASE", "DRIVERERROR", "SERVERERROR", "BASEERROR", "NOESTA"}) {
        try {
            Lineas(QString::fromLatin1(seccion));
            // Reached only when nothing was thrown; this failure is not fatal, so the remaining
            // sections still run.
            ADD_FAILURE() << seccion;
        } catch (const EArvelo &error) {
            // The message names the alias but not the key, so it is the same for every cause.
            EXPECT_EQ(error.Mensaje(), QStringLiteral("Error al leer el alias \"%1\"").arg(QString::fromLatin1(seccion)));
        }
    }
}

TEST(ValorOdbc, LlavesSoloCuandoHacenFalta)
{
    // A semicolon, an equals sign, a brace, or a blank at either end calls for braces; a blank in
    // the middle does not. Inside them each closing brace is doubled: "{abc}" becomes "{abc}}"
    // and, once wrapped, "{{abc}}}".
    const std::pair<const char *, const char *> casos[] = {
        {"simple", "simple"},    {"", ""},          {"a;PWD=b", "{a;PWD=b}"}, {"x=y", "{x=y}"},
        {"{abc}", "{{abc}}}"},   {"a}b", "{a}}b}"}, {" lado", "{ lado}"},     {"lado\t", "{lado\t}"},
        {"en medio", "en medio"},
    };
    for (const auto &[valor, esperado] : casos)
        EXPECT_EQ(ValorOdbc(QString::fromUtf8(valor)), QString::fromUtf8(esperado)) << valor;
}

TEST(ValorOpcionPostgres, ComillasYBarrasEscapadas)
{
    EXPECT_EQ(ValorOpcionPostgres(QStringLiteral("Arvelo")), QStringLiteral("'Arvelo'"));
    EXPECT_EQ(ValorOpcionPostgres(QStringLiteral("a b' c\\")), QStringLiteral("'a b\\' c\\\\'"));
}

TEST(SepararServidor, PuertoTrasDosPuntosOCorchetes)
{
    // A port is taken only when digits follow the colon; otherwise the whole text stays as the
    // host, brackets included, as in "[::1]:". An address with several colons and no brackets has
    // no port. "[fe80::1%eth0]:5432" loses its brackets, keeps the zone and gives 5432.
    const std::tuple<const char *, const char *, std::optional<int>> casos[] = {
        {"db1:5433", "db1", 5433},
        {"db1", "db1", std::nullopt},
        {"db1:abc", "db1:abc", std::nullopt},
        {"db1:", "db1:", std::nullopt},
        {"::1", "::1", std::nullopt},
        {"fe80::1%eth0", "fe80::1%eth0", std::nullopt},
        {"[::1]:5432", "::1", 5432},
        {"[::1]", "::1", std::nullopt},
        {"[fe80::1%eth0]:5432", "fe80::1%eth0", 5432},
        {"[2001:db8::7]:1433", "2001:db8::7", 1433},
        {"[::1]:", "[::1]:", std::nullopt},
        {"[::1]:x1", "[::1]:x1", std::nullopt},
        {"[::1", "[::1", std::nullopt},
        {"[]:5432", "[]:5432", std::nullopt},
    };
    for (const auto &[servidor, host, puerto] : casos) {
        const RServidor separado = SepararServidor(QString::fromLatin1(servidor));
        EXPECT_EQ(separado.Host, QString::fromLatin1(host)) << servidor;
        EXPECT_EQ(separado.Puerto, puerto) << servidor;
    }
}

TEST(TextoOdbc, ConPuntoDsnEmpiezaConPuntoYComa)
{
    // Returns the text that the configuration leaves in the connection, which is never opened.
    const auto texto = [](const QString &servidor, const QString &base, bool oracle) {
        QSqlDatabase conexion = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("texto-odbc"));
        const RDatosDriver datos{servidor, base, QStringLiteral("ana"), QStringLiteral("x"), QStringLiteral("Arvelo")};
        if (oracle)
            ConfigurarOdbcOracle(conexion, datos, QStringLiteral("Oracle"));
        else
            ConfigurarOdbcMssql(conexion, datos, QStringLiteral("FreeTDS"));
        const QString nombre = conexion.databaseName();
        // The handle must let go first, since removeDatabase warns about a connection still in
        // use, and the next call takes the same name again.
        conexion = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("texto-odbc"));
        return nombre;
    };
    // User and password are given in the data but do not appear in this text.
    EXPECT_EQ(texto("sql1", "ventas", false), "DRIVER={FreeTDS};SERVER=sql1;DATABASE=ventas;APP=Arvelo");
    EXPECT_EQ(texto("sql1", "ventas.dsnx", false), ";DRIVER={FreeTDS};SERVER=sql1;DATABASE=ventas.dsnx;APP=Arvelo");
    // The ".DSN" counts in the server name as well, in any letter case, and the port moves to a
    // field of its own.
    EXPECT_EQ(texto("sql.DSN.local:1433", "v", false), ";DRIVER={FreeTDS};SERVER=sql.DSN.local;PORT=1433;DATABASE=v;APP=Arvelo");
    EXPECT_EQ(texto("", "TNS1", true), "DRIVER={Oracle};DBQ=TNS1");
    EXPECT_EQ(texto("", "prod.Dsn", true), ";DRIVER={Oracle};DBQ=prod.Dsn");
}

TEST(DriverQt, UnoPorIdentificadorYNingunoParaLosDemas)
{
    EXPECT_EQ(DriverQt(QStringLiteral("PG")), QStringLiteral("QPSQL"));
    EXPECT_EQ(DriverQt(QStringLiteral("MSSQL")), QStringLiteral("QODBC"));
    EXPECT_EQ(DriverQt(QStringLiteral("ORA")), QStringLiteral("QODBC"));
    EXPECT_EQ(DriverQt(QStringLiteral("ORACLE")), QStringLiteral("QODBC"));
    EXPECT_EQ(DriverQt(QStringLiteral("SQLITE")), QStringLiteral("QSQLITE"));
    // An empty name tells the caller that no Qt driver serves this identifier.
    EXPECT_TRUE(DriverQt(QStringLiteral("DB2")).isEmpty());
}

namespace {
void CrearBaseSqlite(const QString &archivo)
{
    {
        QSqlDatabase crear = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("crear"));
        crear.setDatabaseName(archivo);
        ASSERT_TRUE(crear.open());
        QSqlQuery(crear).exec(QStringLiteral("CREATE TABLE T (A INTEGER)"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("crear"));
}

bool AbreSqlite(const RDatosDriver &datos)
{
    bool abierta = false;
    {
        QSqlDatabase conexion = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("configurada"));
        ConfigurarSqlite(conexion, datos);
        abierta = conexion.open();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("configurada"));
    return abierta;
}
} // namespace

// A run moves the working folder to the module's before the session step: a relative database
// file still names the one seen from the folder the launcher started in.
TEST(ConfigurarSqlite, UnaRutaRelativaSeTomaDesdeLaCarpetaDeInicio)
{
    QTemporaryDir datos;
    QTemporaryDir otra;
    const QString archivo = datos.filePath(QStringLiteral("velkor.db"));
    CrearBaseSqlite(archivo);
    RDatosDriver relativo;
    relativo.BaseDatos = QDir(Plataforma::Actual().CarpetaInicio()).relativeFilePath(archivo);
    relativo.SegundosConexion = 5;
    ASSERT_TRUE(QDir::isRelativePath(relativo.BaseDatos));

    // Deeper than any start folder, so the relative path climbs to no folder that holds the file.
    const QString profunda = otra.filePath(QStringLiteral("a/b/c/d/e/f/g/h"));
    ASSERT_TRUE(QDir().mkpath(profunda));
    const QString antes = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(profunda));
    const bool abierta = AbreSqlite(relativo);
    QDir::setCurrent(antes);
    EXPECT_TRUE(abierta) << "the file was looked for below the working folder";
}

// Any path the system opens is the database's: "//" at the start is "/" to it.
TEST(ConfigurarSqlite, VariasBarrasAlPrincipioNombranElMismoArchivo)
{
    QTemporaryDir datos;
    const QString archivo = datos.filePath(QStringLiteral("velkor.db"));
    CrearBaseSqlite(archivo);
    for (const QString &barras : {QString(), QStringLiteral("/"), QStringLiteral("//")}) {
        RDatosDriver datosDriver;
        datosDriver.BaseDatos = barras + archivo;
        datosDriver.SegundosConexion = 5;
        EXPECT_TRUE(AbreSqlite(datosDriver)) << datosDriver.BaseDatos.toStdString();
    }
}

namespace {
// The host and the options that a PostgreSQL connection to the host goes with once its name is looked up.
std::pair<QString, QString> Resuelto(const QString &host, int segundos)
{
    std::pair<QString, QString> resultado;
    {
        QSqlDatabase conexion = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("resolver"));
        conexion.setHostName(host);
        conexion.setConnectOptions(QStringLiteral("connect_timeout=5"));
        ResolverServidorPostgres(conexion, segundos);
        resultado = {conexion.hostName(), conexion.connectOptions()};
    }
    QSqlDatabase::removeDatabase(QStringLiteral("resolver"));
    return resultado;
}
} // namespace

// Only a host name that resolves goes to libpq with its addresses; all else goes as it was given.
TEST(ResolverServidorPostgres, SoloUnNombreLlevaSusDirecciones)
{
    const struct
    {
        const char *host;
        int segundos;
    } iguales[] = {{"", 5},           {"127.0.0.1", 5},      {"::1", 5},       {"/var/run/postgresql", 5},
                   {"@abstracto", 5}, {"localhost,otro", 5}, {"localhost", 0}};
    for (const auto &caso : iguales)
        EXPECT_EQ(Resuelto(QString::fromLatin1(caso.host), caso.segundos),
                  std::pair(QString::fromLatin1(caso.host), QStringLiteral("connect_timeout=5")))
            << caso.host;

    const auto [hosts, opciones] = Resuelto(QStringLiteral("localhost"), 5);
    ASSERT_TRUE(opciones.startsWith(QLatin1String("connect_timeout=5;hostaddr="))) << opciones.toStdString();
    const QStringList direcciones = opciones.section(QLatin1Char('='), 2).split(QLatin1Char(','));
    EXPECT_TRUE(direcciones.contains(QStringLiteral("127.0.0.1"))) << opciones.toStdString();
    EXPECT_EQ(hosts.split(QLatin1Char(',')), QStringList(direcciones.size(), QStringLiteral("localhost")));
}
