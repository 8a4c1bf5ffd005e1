/*
 * Checks the type-mapping rules a database gets for its driver, whether from the optional library
 * or from the built-in lists, and how those rules change values read from PostgreSQL. Asignadas
 * runs AsignarReglasMapeo on a fresh SDatabase and returns the resulting list, which the tests
 * compare whole, order included. The last test skips the assignment: it puts lists into
 * ReglasMapeo by hand and reads typed columns through an SQuery. That test needs a PostgreSQL
 * server and is skipped without one.
 */
#include <QSqlField>
#include <gtest/gtest.h>

#include "comun/BasesPrueba.h"
#include "comun/EArvelo.h"
#include "comun/Entorno.h"
#include "connection/ReglasMapeo.h"
#include "connection/SDatabase.h"
#include "connection/SQuery.h"

namespace {
constexpr int32_t kCualquiera = VLM_CUALQUIERA;

// After the two types come the lowest and highest precision, then the lowest and highest scale.
// NUMERIC(4,0) falls in the first rule and is read as a 16-bit integer, while NUMERIC(10,2) falls
// in the third and is read as a double.
const std::vector<RReglaMapeo> kReglasBibliotecaPg = {
    {dtBCD, dtInt16, 1, 4, 0, 0}, {dtBCD, dtInt32, 5, 9, 0, 0}, {dtBCD, dtDouble, 10, 18, 0, 4}};

QString RutaBiblioteca() { return CarpetaBinarios() + QStringLiteral("/libVlmMapRules.so"); }

std::vector<RReglaMapeo> Asignadas(const QString &driverId, const QString &biblioteca)
{
    SDatabase database;
    // A rule put in beforehand shows that the assignment replaces the list: if it were appended
    // to, the whole-list comparisons would fail.
    database.ReglasMapeo = {{dtInt16, dtInt16, 1, 1, 1, 1}};
    AsignarReglasMapeo(database, driverId, biblioteca);
    return database.ReglasMapeo;
}
} // namespace

TEST(ReglasMapeo, IncorporadasPorDriver)
{
    // With the four limits left open, a rule looks at the source type alone; the lambda below
    // fills in just the two types.
    const RReglaMapeo libre{dtUnknown, dtUnknown, kCualquiera, kCualquiera, kCualquiera, kCualquiera};
    const auto regla = [&](VlmTipoDato origen, VlmTipoDato destino) {
        RReglaMapeo r = libre;
        r.Origen = origen;
        r.Destino = destino;
        return r;
    };
    const std::vector<RReglaMapeo> mssql{regla(dtBCD, dtDouble), regla(dtFmtBCD, dtDouble),
                                         regla(dtDateTimeStamp, dtDateTime)};
    const std::vector<RReglaMapeo> oracle{{dtBCD, dtInt16, 5, 5, 0, 0}, {dtBCD, dtInt32, 7, 7, 0, 0},
                                          {dtBCD, dtInt32, 10, 10, 0, 0}, {dtBCD, dtDouble, 5, 18, 0, 8},
                                          regla(dtFmtBCD, dtDouble)};
    const std::vector<RReglaMapeo> pg{regla(dtDateTimeStamp, dtDateTime), regla(dtBCD, dtDouble),
                                      regla(dtFmtBCD, dtDouble), regla(dtWideString, dtAnsiString)};
    // ORA and ORACLE must give the same list, and both SQLITE and an unknown driver name give an
    // empty one.
    const std::pair<const char *, std::vector<RReglaMapeo>> casos[] = {
        {"MSSQL", mssql}, {"ORA", oracle}, {"ORACLE", oracle}, {"PG", pg}, {"SQLITE", {}}, {"OTRO", {}}};
    for (const auto &[driver, reglas] : casos)
        EXPECT_EQ(ReglasIncorporadas(QString::fromLatin1(driver)), reglas) << driver;
}

TEST(ReglasMapeo, ConLaBibliotecaNingunaIncorporada)
{
    for (const char *driver : {"PG", "MSSQL", "ORA", "ORACLE", "SQLITE"}) {
        const auto asignadas = Asignadas(QString::fromLatin1(driver), RutaBiblioteca());
        // Counting each built-in rule in the assigned list catches a mix of both sources. For
        // SQLITE there is nothing to count, so the inner loop does not run.
        for (const RReglaMapeo &incorporada : ReglasIncorporadas(QString::fromLatin1(driver)))
            EXPECT_EQ(std::count(asignadas.begin(), asignadas.end(), incorporada), 0) << driver;
    }
    EXPECT_EQ(Asignadas(QStringLiteral("PG"), RutaBiblioteca()), kReglasBibliotecaPg);
}

TEST(ReglasMapeo, SinBibliotecaOSinAsignarMapeoLasIncorporadas)
{
    // libcrypto is loaded by every test program and has no AsignarMapeo.
    for (const char *biblioteca : {"/no/existe/libVlmMapRules.so", "libcrypto.so.3"})
        EXPECT_EQ(Asignadas(QStringLiteral("PG"), QString::fromLatin1(biblioteca)), ReglasIncorporadas(QStringLiteral("PG")))
            << biblioteca;
}

TEST(ReglasMapeo, LoQueLanceLaBibliotecaSaleComoErrorQueLaNombra)
{
    SDatabase database;
    try {
        AsignarReglasMapeo(database, QStringLiteral("PG"), CarpetaBinarios() + QStringLiteral("/libVlmMapRulesRebelde.so"));
        ADD_FAILURE() << "the library's throw was lost";
    } catch (const EArvelo &error) {
        // The message carries the library's file name without its folder, though the full path was
        // passed in.
        EXPECT_STREQ(error.what(), "Error desconocido en AsignarMapeo de libVlmMapRulesRebelde.so.");
    }
}

TEST(ReglasMapeo, SeAplicanAlLeerLosValores)
{
    if (!HayServidorPostgres())
        GTEST_SKIP() << "ARVELO_PG_HOST vacío: sin servidor PostgreSQL de pruebas";
    // Declared before the database and the query, so it is destroyed after both of them.
    TBasePostgres base;
    const QString usuario = NombreUnico(QLatin1Char('u'));
    base.CrearUsuario(usuario, QStringLiteral("clave"));
    SDatabase database;
    database.Params = {QStringLiteral("DriverID=PG"), QStringLiteral("Server=") + base.Servidor(),
                       QStringLiteral("Database=") + base.Nombre(), QStringLiteral("User_Name=") + usuario,
                       QStringLiteral("Password=clave")};
    SQuery query(&database);
    query.SQL = {QStringLiteral("SELECT CAST(12.5 AS NUMERIC(10,2)) AS N, CAST(7 AS NUMERIC(4,0)) AS E,"),
                 QStringLiteral("CAST(1.5 AS NUMERIC(30,5)) AS F, CAST('x' AS VARCHAR(5)) AS T")};

    struct RCaso
    {
        std::vector<RReglaMapeo> Reglas;
        const char *Campo;
        QVariant Esperado;
    };
    // With no rules a NUMERIC arrives as text with its full scale, "12.50". NUMERIC(30,5) is
    // beyond the library's highest precision of 18, so it stays the text "1.50000", while the open
    // built-in rule turns it into 1.5.
    const RCaso casos[] = {
        {{}, "N", QStringLiteral("12.50")},
        {ReglasIncorporadas(QStringLiteral("PG")), "N", 12.5},
        {ReglasIncorporadas(QStringLiteral("PG")), "F", 1.5},
        {ReglasIncorporadas(QStringLiteral("PG")), "T", QStringLiteral("x")},
        {kReglasBibliotecaPg, "E", QVariant::fromValue<qint16>(7)},
        {kReglasBibliotecaPg, "N", 12.5},
        {kReglasBibliotecaPg, "F", QStringLiteral("1.50000")},
    };
    for (const RCaso &caso : casos) {
        // The list is changed while the query is closed, so each Open starts with the rules of its
        // own case.
        database.ReglasMapeo = caso.Reglas;
        query.Open();
        const QVariant valor = query.FieldByName(QString::fromLatin1(caso.Campo));
        // The type is compared apart from the value because QVariant treats numbers of different
        // types as equal: an int 7 would pass for the expected 16-bit 7.
        EXPECT_EQ(valor.metaType(), caso.Esperado.metaType()) << caso.Campo;
        EXPECT_EQ(valor, caso.Esperado) << caso.Campo;
        query.Close();
    }
    database.Close();
}
