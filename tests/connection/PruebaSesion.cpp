#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <vector>

#include "comun/BasesPrueba.h"
#include "comun/Entorno.h"
#include "comun/EArvelo.h"
#include "connection/ConexionAlias.h"
#include "connection/ReglasMapeo.h"
#include "connection/SDatabase.h"
#include "connection/SQuery.h"

namespace {
// A date far in the past for the prepared rows, so that a renewed time cannot be mistaken for the
// one inserted.
const QDateTime kAntigua(QDate(2001, 2, 3), QTime(4, 5, 6));
// The order matters: InsertarFila binds its values by position in this list, and Filas reads the
// columns back by the same index.
const QStringList kColumnas{"ACT_USUA", "ACT_HORA", "ACT_ESTA", "SES_APLI", "SES_TOKN", "SES_IPAD",
                            "SES_USUA", "SES_FECH", "SES_ESTA", "SES_FECX", "SES_TIPA"};

using RFila = std::map<QString, QVariant>;

class Sesion : public ::testing::TestWithParam<const char *>
{
protected:
    // A skip or a failed assertion here keeps the test body from running, so the tests can use
    // fBase and fDireccion without checking them.
    void SetUp() override
    {
        if (Motor() == QLatin1String("PG")) {
            if (!HayServidorPostgres())
                GTEST_SKIP() << "ARVELO_PG_HOST vacío: sin servidor PostgreSQL de pruebas";
            fBase = std::make_unique<TBasePostgres>();
        } else {
            fBase = std::make_unique<TBaseSqlite>();
        }
        fQuery = CrearQryOpSesio(fDatabase);
        fRuta = fBase->EscribirArchivoAlias(fBase->LineasAlias());
        // The first local address is the one the tests expect in SES_IPAD; without one, no row
        // could be matched, so the set-up fails.
        fDireccion = DireccionesIPLocales().value(0);
        ASSERT_FALSE(fDireccion.isEmpty()) << "este equipo no tiene dirección IPv4";
    }

    QString Motor() const { return QString::fromLatin1(GetParam()); }

    // The session table is kept apart from the user, since one test needs a user who can connect
    // but finds no table.
    void PrepararUsuario(const QString &usuario)
    {
        fBase->CrearTablaSesiones();
        fBase->CrearUsuario(usuario, fPassword);
    }

    // With prueba true the call is a trial that connects and closes; with false it also records
    // the session.
    bool Conectar(const QString &usuario, bool prueba = false)
    {
        return ConectarAlias(fDatabase, *fQuery, fRuta, QStringLiteral("PRUEBA"), usuario, fPassword, prueba,
                             QStringLiteral("Arvelo"));
    }

    void InsertarFila(const QString &usuario, const QString &direccion, const QString &token, const QString &aplicacion,
                      const QString &estado)
    {
        // QPSQL would send the date as a UTC instant, stored as the server's wall time: as a text it
        // is the desk's, as the launcher writes it, whatever the two time zones.
        const QVariant antigua = fBase->Directa().driverName() == QLatin1String("QPSQL")
                                     ? QVariant(kAntigua.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                     : QVariant(kAntigua);
        EjecutarSql(fBase->Directa(),
                    QStringLiteral("INSERT INTO OP_SESIO (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(kColumnas.join(", ")),
                    {usuario, antigua, QStringLiteral("A"), aplicacion, token, direccion, usuario, antigua, estado,
                     antigua, QStringLiteral("BASIC")});
    }

    // The rows by token, every column as a text or a date.
    std::map<QString, RFila> Filas()
    {
        std::map<QString, RFila> filas;
        QSqlQuery consulta(fBase->Directa());
        EXPECT_TRUE(consulta.exec(QStringLiteral("SELECT %1 FROM OP_SESIO").arg(kColumnas.join(", "))));
        while (consulta.next()) {
            RFila fila;
            for (int i = 0; i < kColumnas.size(); ++i) {
                // "HORA" picks ACT_HORA and "FEC" picks SES_FECH and SES_FECX. Reading those as
                // dates lets one comparison serve both engines, whatever type their drivers
                // return.
                const bool fecha = kColumnas[i].contains(QLatin1String("HORA")) || kColumnas[i].contains(QLatin1String("FEC"));
                fila[kColumnas[i]] = fecha ? QVariant(consulta.value(i).toDateTime()) : QVariant(consulta.value(i).toString());
            }
            // Rows with the same token would overwrite each other here, so the rows a test inserts
            // need different tokens.
            filas[fila["SES_TOKN"].toString()] = fila;
        }
        return filas;
    }

    // True when the time lies between the two moments, to the second, plus the offset.
    static bool Entre(const QDateTime &valor, const QDateTime &antes, const QDateTime &despues, qint64 segundos)
    {
        // Both limits move by the offset: with a start at second 100, an end at 103 and an offset
        // of 1200, the accepted range is 1300 to 1303, ends included.
        const qint64 v = valor.toSecsSinceEpoch();
        return v >= antes.toSecsSinceEpoch() + segundos && v <= despues.toSecsSinceEpoch() + segundos;
    }

    // Members are destroyed in reverse order: the query goes before the database it was built on,
    // and both go before the test database.
    std::unique_ptr<TBasePrueba> fBase;
    SDatabase fDatabase;
    std::unique_ptr<SQuery> fQuery;
    QString fRuta;
    QString fDireccion;
    const QString fPassword = QStringLiteral("clave de prueba");
    // Made anew for each test, as the fixture object is.
    const QString fUsuario = NombreUnico(QLatin1Char('u'));
};
} // namespace

TEST_P(Sesion, LaPrimeraSesionInsertaLaFila)
{
    PrepararUsuario(fUsuario);
    const QDateTime antes = QDateTime::currentDateTime();
    ASSERT_TRUE(Conectar(fUsuario));
    const QDateTime despues = QDateTime::currentDateTime();
    // The call must leave nothing open behind it, even when it succeeds.
    EXPECT_FALSE(fDatabase.Connected());
    EXPECT_FALSE(fQuery->Active());
    EXPECT_TRUE(fDatabase.Params.isEmpty()) << "the lines with the password outlived the call";

    const auto filas = Filas();
    ASSERT_EQ(filas.size(), 1u);
    const RFila &fila = filas.begin()->second;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(fila.at("SES_TOKN").toString())
                    .hasMatch())
        << fila.at("SES_TOKN").toString().toStdString();
    const std::pair<const char *, QString> textos[] = {
        {"ACT_USUA", fUsuario}, {"ACT_ESTA", "A"},       {"SES_APLI", "Velkor"}, {"SES_IPAD", fDireccion},
        {"SES_USUA", fUsuario}, {"SES_ESTA", "A"},       {"SES_TIPA", "BASIC"},
    };
    for (const auto &[columna, valor] : textos)
        EXPECT_EQ(fila.at(columna).toString(), valor) << columna;
    // The lower limit gives one second of slack, for a stored time that falls just before the
    // moment noted here.
    for (const char *columna : {"ACT_HORA", "SES_FECH"})
        EXPECT_TRUE(Entre(fila.at(columna).toDateTime(), antes.addSecs(-1), despues, 0)) << columna;
    // The expiry lies 1200 seconds, or twenty minutes, after the session began.
    EXPECT_TRUE(Entre(fila.at("SES_FECX").toDateTime(), antes.addSecs(-1), despues, 1200));
}

// The user column holds ten characters: one outside the basic plane is one character, though two
// UTF-16 units.
TEST_P(Sesion, DiezCaracteresFueraDelPlanoBasicoCabenEnElUsuario)
{
    const QString usuario = QStringLiteral("𠮷𠮷𠮷𠮷") + fUsuario.left(6);
    PrepararUsuario(usuario);
    ASSERT_TRUE(Conectar(usuario));
    const auto filas = Filas();
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas.begin()->second.at("SES_USUA").toString(), usuario);
}

TEST_P(Sesion, OtraSesionSoloRenuevaLaPrimeraFilaDeSuDireccion)
{
    // Typed in capitals, stored in small letters: the query compares them ignoring case.
    const QString tecleado = fUsuario.toUpper();
    const QString guardado = fUsuario.toLower();
    PrepararUsuario(tecleado);
    InsertarFila(guardado, QStringLiteral("10.250.1.1"), QStringLiteral("T0"), QStringLiteral("Velkor"), QStringLiteral("A"));
    // The row that must be renewed: blanks and a tab around the address do not count, and neither
    // do its different application and state.
    InsertarFila(guardado, QStringLiteral(" \t") + fDireccion + QStringLiteral("  "), QStringLiteral("T1"),
                 QStringLiteral("Otra"), QStringLiteral("X"));
    // This row has the same address too, but the session must stop at T1 and leave it alone.
    InsertarFila(guardado, fDireccion, QStringLiteral("T2"), QStringLiteral("Velkor"), QStringLiteral("A"));
    const auto antes = Filas();

    const QDateTime inicio = QDateTime::currentDateTime();
    ASSERT_TRUE(Conectar(tecleado));
    const QDateTime fin = QDateTime::currentDateTime();

    auto despues = Filas();
    ASSERT_EQ(despues.size(), 3u);
    EXPECT_TRUE(Entre(despues["T1"]["SES_FECX"].toDateTime(), inicio.addSecs(-1), fin, 1200));
    // With the old expiry put back, the whole maps must be equal, so a change to another column,
    // to T0 or to T2 would fail the test.
    despues["T1"]["SES_FECX"] = antes.at("T1").at("SES_FECX");
    EXPECT_EQ(despues, antes);
}

TEST_P(Sesion, ConFilasSoloDeOtrasDireccionesAgregaUnaNueva)
{
    PrepararUsuario(fUsuario);
    InsertarFila(fUsuario, QStringLiteral("10.250.9.9"), QStringLiteral("T0"), QStringLiteral("Velkor"), QStringLiteral("A"));
    const auto antes = Filas();

    ASSERT_TRUE(Conectar(fUsuario));

    auto despues = Filas();
    ASSERT_EQ(despues.size(), 2u);
    EXPECT_EQ(despues.at("T0"), antes.at("T0"));
    // Once T0 is removed, the row left is the new one, whose generated token the test cannot know
    // beforehand.
    despues.erase("T0");
    EXPECT_EQ(despues.begin()->second.at("SES_IPAD").toString(), fDireccion);
}

// A site's table need not have the key: two rows of one key for this address are both left as
// they were, and the session step gives false without an error.
TEST_P(Sesion, DosFilasDeUnaMismaClaveQuedanComoEstaban)
{
    const QString archivo = Motor() == QLatin1String("PG") ? QStringLiteral("op_sesio_pg.sql")
                                                            : QStringLiteral("op_sesio_sqlite.sql");
    for (QString sentencia : SentenciasArchivo(archivo))
        EjecutarSql(fBase->Directa(), sentencia.remove(QRegularExpression(QStringLiteral(",\\s*PRIMARY KEY[^)]*\\)"))));
    fBase->CrearUsuario(fUsuario, fPassword);
    for (int i = 0; i < 2; ++i)
        InsertarFila(fUsuario, fDireccion, QStringLiteral("T1"), QStringLiteral("Velkor"), QStringLiteral("A"));

    EXPECT_FALSE(Conectar(fUsuario));

    QSqlQuery consulta(fBase->Directa());
    ASSERT_TRUE(consulta.exec(QStringLiteral("SELECT SES_FECX FROM OP_SESIO")));
    int filas = 0;
    for (; consulta.next(); ++filas)
        EXPECT_EQ(consulta.value(0).toDateTime(), kAntigua);
    EXPECT_EQ(filas, 2);
}

TEST_P(Sesion, SinTablaDeSesionesDaFalsoSinError)
{
    // The user can log in but the table was not created, so the failure comes from the session
    // step and must be reported as false, not thrown.
    fBase->CrearUsuario(fUsuario, fPassword);
    EXPECT_FALSE(Conectar(fUsuario));
    EXPECT_FALSE(fDatabase.Connected());
}

TEST_P(Sesion, LaPruebaSoloConectaYCierra)
{
    PrepararUsuario(fUsuario);
    // A row that a real session would renew, so a trial that went too far would show up in the
    // comparison below.
    InsertarFila(fUsuario, fDireccion, QStringLiteral("T0"), QStringLiteral("Velkor"), QStringLiteral("A"));
    const auto antes = Filas();
    // Rules left over from earlier use: the trial must end with the list empty.
    fDatabase.ReglasMapeo = ReglasIncorporadas(QStringLiteral("PG"));

    EXPECT_TRUE(Conectar(fUsuario, true));

    EXPECT_TRUE(fDatabase.ReglasMapeo.empty());
    EXPECT_FALSE(fDatabase.Connected());
    EXPECT_EQ(Filas(), antes);
}

TEST_P(Sesion, LasReglasSonLasDeLaBiblioteca)
{
    PrepararUsuario(fUsuario);
    ASSERT_TRUE(Conectar(fUsuario));
    // The reference library sets ranged rules for PG and none for SQLite.
    std::vector<RReglaMapeo> esperadas;
    if (Motor() == QLatin1String("PG"))
        esperadas = {{dtBCD, dtInt16, 1, 4, 0, 0}, {dtBCD, dtInt32, 5, 9, 0, 0}, {dtBCD, dtDouble, 10, 18, 0, 4}};
    // The rules stay in the database object after the call, though the connection is already
    // closed.
    EXPECT_EQ(fDatabase.ReglasMapeo, esperadas);
    EXPECT_EQ(fDatabase.OpcionesCarga, fiBlobs | fiDetails);
}

TEST_P(Sesion, AliasQueNoEstaFallaConSuNombreYDejaTodoCerrado)
{
    try {
        // An alias that cannot be read throws even in a trial, unlike a failed connection, which
        // returns false.
        ConectarAlias(fDatabase, *fQuery, fRuta, QStringLiteral("NADA"), fUsuario, fPassword, true, QStringLiteral("Arvelo"));
        FAIL();
    } catch (const EArvelo &error) {
        EXPECT_EQ(error.Mensaje(), QStringLiteral("Error al leer el alias \"NADA\""));
    }
    EXPECT_FALSE(fDatabase.Connected());
}

// The engine name becomes the end of the test name, so one engine can be chosen with a filter.
INSTANTIATE_TEST_SUITE_P(Motores, Sesion, ::testing::Values("PG", "SQLITE"),
                         [](const auto &info) { return std::string(info.param); });

// A file that is missing, or that is no database, fails the test and the session alike: the
// missing one is not created, the other is left as it was.
TEST(SesionSqlite, ArchivoQueNoExisteONoEsUnaBaseFalla)
{
    const std::vector<std::optional<QByteArray>> contenidos = {std::nullopt, QByteArray("[Texto]\nclave=valor\n"),
                                                               QByteArray(4096, 'x')};
    for (const std::optional<QByteArray> &contenido : contenidos) {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(QStringLiteral("falta #1?.db"));
        if (contenido)
            EscribirArchivo(ruta, *contenido);
        const QString archivoAlias = carpeta.filePath(QStringLiteral("Conexiones.ini"));
        EscribirArchivo(archivoAlias, QStringLiteral("[PRUEBA]\nDriverID=SQLITE\nServer=\nDatabase=%1\n").arg(ruta).toUtf8());
        SDatabase database;
        auto query = CrearQryOpSesio(database);
        for (const bool prueba : {true, false}) {
            EXPECT_FALSE(ConectarAlias(database, *query, archivoAlias, QStringLiteral("PRUEBA"), QStringLiteral("ana"),
                                       QString(), prueba, QStringLiteral("Arvelo")))
                << (contenido ? contenido->left(20).constData() : "(sin archivo)");
            EXPECT_FALSE(database.Connected());
        }
        QStringList esperado{"Conexiones.ini"};
        if (contenido) {
            esperado.append(QStringLiteral("falta #1?.db"));
            EXPECT_EQ(LeerArchivo(ruta), *contenido);
        }
        EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), esperado);
    }
}

TEST(SesionSqlite, DriverDesconocidoDaFalso)
{
    QTemporaryDir carpeta;
    const QString archivoAlias = carpeta.filePath(QStringLiteral("Conexiones.ini"));
    // The section is complete, so the failure comes from the driver name and not from a missing
    // line.
    EscribirArchivo(archivoAlias, QByteArrayLiteral("[PRUEBA]\nDriverID=DB2\nServer=s\nDatabase=d\n"));
    SDatabase database;
    auto query = CrearQryOpSesio(database);
    EXPECT_FALSE(ConectarAlias(database, *query, archivoAlias, QStringLiteral("PRUEBA"), QStringLiteral("ana"),
                               QString(), true, QStringLiteral("Arvelo")));
}
