#include <QCoreApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

#include "comun/BasesPrueba.h"
#include "comun/Entorno.h"
#include "comun/ImprimirQt.h"
#include "connection/ConexionAlias.h"
#include "connection/SDatabase.h"
#include "connection/SQuery.h"

namespace {
using RInterfaz = Plataforma::RDireccionInterfaz;

struct RCasoDirecciones
{
    const char *Caso;
    // One entry for each address, so an interface with two addresses appears twice.
    std::vector<RInterfaz> Interfaces;
    QStringList Esperadas;
};

// The first flag says that the interface is up, the second that it is loopback.
const RInterfaz kBucle{"127.0.0.1", true, true};

// The child run under a host name of its own gets the expected address in this variable.
constexpr char kVariableEsperada[] = "ARVELO_PRUEBA_DIRECCION_ESPERADA";

// The lines `ip -o` prints for these arguments.
QStringList LineasIp(const QStringList &argumentos)
{
    QProcess ip;
    ip.start(QStringLiteral("ip"), QStringList{QStringLiteral("-o")} + argumentos);
    // A program that does not start, takes over ten seconds or fails gives no lines. The callers
    // then find no address and skip.
    if (!ip.waitForFinished(10000) || ip.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(ip.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The first IPv4 address that `ip` shows on an interface that is up, has its link and is not
// loopback.
QString PrimeraDireccionDeRed()
{
    QStringList sinEnlace;
    // Collects interfaces that are up but have no link. From "2: eth0@if5: <NO-CARRIER,...>" the
    // part between the colons is "eth0@if5", and cutting at "@" leaves "eth0", the form used in
    // the address lines.
    for (const QString &linea : LineasIp({QStringLiteral("link"), QStringLiteral("show"), QStringLiteral("up")}))
        if (linea.contains(QLatin1String("NO-CARRIER")))
            sinEnlace << linea.section(QLatin1Char(':'), 1, 1).trimmed().section(QLatin1Char('@'), 0, 0);
    for (const QString &linea :
         LineasIp({QStringLiteral("-4"), QStringLiteral("addr"), QStringLiteral("show"), QStringLiteral("up")})) {
        const QStringList campos = linea.simplified().split(QLatin1Char(' '));
        if (campos.size() < 4 || campos[1] == QLatin1String("lo") || campos[2] != QLatin1String("inet") ||
            sinEnlace.contains(campos[1]))
            continue;
        const QString direccion = campos[3].section(QLatin1Char('/'), 0, 0);
        // An address in 127.x on another interface is passed over, since OrdenarDirecciones puts
        // those at the end too.
        if (!direccion.startsWith(QLatin1String("127.")))
            return direccion;
    }
    return {};
}

} // namespace

TEST(OrdenarDirecciones, RedEnOrdenYBucleAlFinal)
{
    const RCasoDirecciones casos[] = {
        {"ninguna", {}, {}},
        {"solo bucle", {kBucle}, {"127.0.0.1"}},
        {"interfaz caída", {kBucle, {"10.0.0.5", false, false}}, {"127.0.0.1"}},
        {"bucle caído", {{"127.0.0.1", false, true}}, {"127.0.0.1"}},
        {"varias activas",
         {kBucle, {"192.168.1.10", true, false}, {"10.1.2.3", true, false}, {"172.16.0.1", false, false}},
         {"192.168.1.10", "10.1.2.3", "127.0.0.1"}},
        {"dos direcciones en una interfaz",
         {kBucle, {"192.168.1.10", true, false}, {"192.168.1.11", true, false}},
         {"192.168.1.10", "192.168.1.11", "127.0.0.1"}},
        {"bucle con otra dirección", {{"10.9.9.9", true, true}, kBucle, {"192.168.1.10", true, false}},
         {"192.168.1.10", "10.9.9.9", "127.0.0.1"}},
        {"127 fuera del bucle", {{"127.0.1.1", true, false}, {"192.168.1.10", true, false}},
         {"192.168.1.10", "127.0.1.1"}},
        {"la misma en dos interfaces",
         {{"192.168.1.10", true, false}, {"192.168.1.10", true, false}, kBucle},
         {"192.168.1.10", "127.0.0.1"}},
    };
    for (const RCasoDirecciones &caso : casos)
        EXPECT_EQ(OrdenarDirecciones(caso.Interfaces), caso.Esperadas) << caso.Caso;
}

TEST(OrdenarDirecciones, EsteEquipoDaLaDeRedPrimero)
{
    const QString esperada = PrimeraDireccionDeRed();
    if (esperada.isEmpty())
        GTEST_SKIP() << "este equipo no tiene una dirección IPv4 fuera de loopback";
    // value(0) gives an empty string for an empty list, so that case fails the comparison and does
    // not read out of range.
    EXPECT_EQ(DireccionesIPLocales().value(0), esperada);
}

// Runs itself again in a new UTS namespace (needs root, as CI runs) whose host name resolves
// nowhere; the child records a session on the test server and checks its SES_IPAD.
TEST(DireccionEquipo, NombreSinResolverGuardaLaDeRed)
{
    if (!HayServidorPostgres())
        GTEST_SKIP() << "ARVELO_PG_HOST vacío: sin servidor PostgreSQL de pruebas";
    if (!qEnvironmentVariableIsSet(kVariableEsperada)) {
        const QString esperada = PrimeraDireccionDeRed();
        if (esperada.isEmpty())
            GTEST_SKIP() << "este equipo no tiene una dirección IPv4 fuera de loopback";
        if (Ejecutar(QStringLiteral("unshare"), {QStringLiteral("-u"), QStringLiteral("true")}) != 0)
            GTEST_SKIP() << "unshare -u no está disponible: hace falta ser root";
        const QString nombre = QStringLiteral("arvelo-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        const auto fallo = ProbarEnEspacio(QStringLiteral("-u"), QStringLiteral("hostname \"$1\""), {nombre},
                                           kVariableEsperada, esperada.toLatin1());
        EXPECT_FALSE(fallo.has_value()) << fallo.value_or(std::string());
        return;
    }

    QString resolucion;
    QString equipo;
    ASSERT_EQ(Ejecutar(QStringLiteral("hostname"), {}, &equipo), 0);
    ASSERT_EQ(Ejecutar(QStringLiteral("getent"), {QStringLiteral("hosts"), equipo.trimmed()}, &resolucion), 2)
        << "el nombre " << equipo.toStdString() << " resuelve: " << resolucion.toStdString();

    TBasePostgres base;
    base.CrearTablaSesiones();
    const QString usuario = NombreUnico(QLatin1Char('u'));
    base.CrearUsuario(usuario, QStringLiteral("clave"));
    SDatabase database;
    const auto query = CrearQryOpSesio(database);
    ASSERT_TRUE(ConectarAlias(database, *query, base.EscribirArchivoAlias(base.LineasAlias()), QStringLiteral("PRUEBA"),
                              usuario, QStringLiteral("clave"), false, QStringLiteral("Arvelo")));
    QSqlQuery consulta(base.Directa());
    ASSERT_TRUE(consulta.exec(QStringLiteral("SELECT SES_IPAD FROM OP_SESIO")) && consulta.next());
    EXPECT_EQ(consulta.value(0).toString(), QString::fromLatin1(qgetenv(kVariableEsperada)));
    EXPECT_FALSE(consulta.next());
}

// Runs itself again in a new network namespace (needs root, as CI runs) with a port that is
// switched on but has no link, listed first, and one that has its link: the second is the desk's.
TEST(DireccionEquipo, UnaInterfazSinEnlaceNoCuenta)
{
    constexpr char kHijo[] = "ARVELO_PRUEBA_INTERFAZ_SIN_ENLACE";
    if (!qEnvironmentVariableIsSet(kHijo)) {
        if (Ejecutar(QStringLiteral("unshare"), {QStringLiteral("-n"), QStringLiteral("true")}) != 0)
            GTEST_SKIP() << "unshare -n no está disponible: hace falta ser root";
        if (const auto motivo = ProbarEnEspacio(
                QStringLiteral("-n"),
                QStringLiteral("ip link set lo up && ip link add vsinenlace type veth peer name votro && "
                               "ip addr add 10.77.0.5/24 dev vsinenlace && ip link set vsinenlace up && "
                               "ip link add vconenlace type veth peer name vpar && ip link set vpar up && "
                               "ip addr add 192.168.50.9/24 dev vconenlace && ip link set vconenlace up"),
                {}, kHijo, "1"))
            GTEST_SKIP() << "no se pudieron crear las interfaces de prueba: " << *motivo;
        return;
    }
    EXPECT_EQ(DireccionesIPLocales(), (QStringList{"192.168.50.9", "127.0.0.1"}));
    EXPECT_EQ(PrimeraDireccionDeRed(), QStringLiteral("192.168.50.9"));
}
