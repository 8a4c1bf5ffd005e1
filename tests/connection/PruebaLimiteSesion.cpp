#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <future>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "comun/BasesPrueba.h"
#include "comun/EArvelo.h"
#include "comun/Entorno.h"
#include "comun/ImprimirQt.h"
#include "connection/ConexionAlias.h"
#include "connection/SDatabase.h"
#include "connection/SQuery.h"
#include "platform/Plataforma.h"
#include "settings/Instalacion.h"

namespace {
// The session step's limit in these tests, and what a caller may wait at most: well below the
// time the server holds the lock, so a step that waits for the lock shows.
constexpr int kSegundosLimite = 2;
constexpr qint64 kEsperaMaxima = 12000;
constexpr int kSegundosBloqueo = 25;

const QStringList kColumnas{"ACT_USUA", "ACT_HORA", "ACT_ESTA", "SES_APLI", "SES_TOKN", "SES_IPAD",
                            "SES_USUA", "SES_FECH", "SES_ESTA", "SES_FECX", "SES_TIPA"};

// An old session row of the user.
void InsertarFila(const QSqlDatabase &conexion, const QString &usuario, const QString &token, const QString &direccion)
{
    const QDateTime antigua(QDate(2001, 2, 3), QTime(4, 5, 6));
    const QString insercion = QStringLiteral("INSERT INTO OP_SESIO (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    EjecutarSql(conexion, insercion.arg(kColumnas.join(", ")),
                {usuario, antigua, QStringLiteral("A"), QStringLiteral("Velkor"), token, direccion, usuario, antigua,
                 QStringLiteral("A"), antigua, QStringLiteral("BASIC")});
}

class LimiteSesion : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        RBaseMotor base = BaseDelMotor(Motor());
        if (!base.Base)
            GTEST_SKIP() << "ARVELO_PG_HOST vacío: sin servidor PostgreSQL de pruebas";
        fBase = std::move(base.Base);
        fLineas = base.Lineas;
        fDatabase.DriverOdbcMssql = DriverOdbcPrueba();
        fDatabase.SegundosConexion = kSegundosLimite;
        fQuery = CrearQryOpSesio(fDatabase);
        fBase->CrearTablaSesiones();
        fBase->CrearUsuario(fUsuario, fPassword);
        fRuta = fBase->EscribirArchivoAlias(fLineas);
    }

    QString Motor() const { return QString::fromLatin1(GetParam()); }

    // The user's row for this machine, which the session step renews.
    void InsertarFilaDelEquipo()
    {
        InsertarFila(fBase->Directa(), fUsuario, QStringLiteral("T0"), DireccionesIPLocales().value(0));
    }

    bool Registrar(qint64 *milisegundos)
    {
        QElapsedTimer reloj;
        reloj.start();
        const bool resultado = ConectarAlias(fDatabase, *fQuery, fRuta, QStringLiteral("PRUEBA"), fUsuario, fPassword,
                                             false, QStringLiteral("Arvelo"));
        *milisegundos = reloj.elapsed();
        return resultado;
    }

    std::unique_ptr<TBasePrueba> fBase;
    SDatabase fDatabase;
    std::unique_ptr<SQuery> fQuery;
    QString fLineas;
    QString fRuta;
    const QString fPassword = QStringLiteral("clave");
    const QString fUsuario = NombreUnico(QLatin1Char('u'));
};

// A second connection of the test server that holds the row's lock in an open transaction. The
// server ends it after some idle seconds, so a step that waits for the lock does not wait forever.
class TBloqueoPostgres
{
public:
    explicit TBloqueoPostgres(const TBasePostgres &base) : fNombre(NombreUnico(QLatin1Char('k')))
    {
        QSqlDatabase conexion = ConexionAdministrador(fNombre, base.Nombre());
        EjecutarSql(conexion, QStringLiteral("SET idle_in_transaction_session_timeout = '%1s'").arg(kSegundosBloqueo));
        EjecutarSql(conexion, QStringLiteral("BEGIN"));
        EjecutarSql(conexion, QStringLiteral("SELECT * FROM OP_SESIO FOR UPDATE"));
    }
    ~TBloqueoPostgres()
    {
        QSqlDatabase::database(fNombre, false).close();
        QSqlDatabase::removeDatabase(fNombre);
    }

private:
    QString fNombre;
};
} // namespace

TEST_P(LimiteSesion, FilaBloqueada)
{
    InsertarFilaDelEquipo();
    std::unique_ptr<TBloqueoPostgres> bloqueoPostgres;
    if (Motor() == QLatin1String("SQLITE"))
        EjecutarSql(fBase->Directa(), QStringLiteral("BEGIN EXCLUSIVE"));
    else
        bloqueoPostgres = std::make_unique<TBloqueoPostgres>(static_cast<const TBasePostgres &>(*fBase));

    qint64 milisegundos = 0;
    EXPECT_FALSE(Registrar(&milisegundos));
    EXPECT_LT(milisegundos, kEsperaMaxima);
    EXPECT_FALSE(fDatabase.Connected());
    if (Motor() == QLatin1String("SQLITE"))
        EjecutarSql(fBase->Directa(), QStringLiteral("ROLLBACK"));
}

// The longest limit the installation gives goes to every engine as a limit it takes: the session
// is registered.
TEST_P(LimiteSesion, ElLimiteMasLargoSeAcepta)
{
    fDatabase.SegundosConexion = kSegundosConexionMaximos;
    qint64 milisegundos = 0;
    EXPECT_TRUE(Registrar(&milisegundos));
}

// A path to the test server that goes quiet at a given text, sent by the client or by the server,
// as a frozen host or a stalled network does: it passes what came before the text and nothing
// more either way and keeps the sockets open, for at most kSegundosBloqueo (so that a launcher
// that waits for good fails the test, not hangs it).
// A TCP socket listening on a free port of the loopback address, with a queue of the given length.
class TEscuchaLocal
{
public:
    explicit TEscuchaLocal(int cola)
    {
        fDireccion.sin_family = AF_INET;
        fDireccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof fDireccion;
        ::bind(fSocket, reinterpret_cast<sockaddr *>(&fDireccion), largo);
        ::listen(fSocket, cola);
        ::getsockname(fSocket, reinterpret_cast<sockaddr *>(&fDireccion), &largo);
    }
    ~TEscuchaLocal() { ::close(fSocket); }
    TEscuchaLocal(const TEscuchaLocal &) = delete;
    TEscuchaLocal &operator=(const TEscuchaLocal &) = delete;
    int Socket() const { return fSocket; }
    int Puerto() const { return ntohs(fDireccion.sin_port); }
    // A new connection to it, not waited for.
    int Conectar() const
    {
        const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(socket, reinterpret_cast<const sockaddr *>(&fDireccion), sizeof fDireccion);
        return socket;
    }

private:
    int fSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in fDireccion{};
};

class TCaminoQueSeCalla
{
public:
    explicit TCaminoQueSeCalla(QByteArray disparo) : fDisparo(std::move(disparo))
    {
        fHilo = std::thread([this] { Atender(); });
    }
    ~TCaminoQueSeCalla()
    {
        fFin = true;
        fHilo.join();
    }
    int Puerto() const { return fEscucha.Puerto(); }

private:
    static int ConectarAlServidor()
    {
        const RServidorPrueba servidor = ServidorPostgres();
        const int destino = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in direccion{};
        direccion.sin_family = AF_INET;
        direccion.sin_port = htons(static_cast<uint16_t>(servidor.Puerto));
        ::inet_pton(AF_INET, servidor.Host.toLatin1().constData(), &direccion.sin_addr);
        ::connect(destino, reinterpret_cast<sockaddr *>(&direccion), sizeof direccion);
        return destino;
    }

    // Every connection of the client in turn, two sockets each, until the end.
    void Atender()
    {
        std::vector<int> abiertos;
        std::vector<std::pair<int, int>> pares;
        bool callado = false;
        QElapsedTimer desde;
        desde.start();
        while (!fFin && desde.elapsed() < kSegundosBloqueo * 1000) {
            std::vector<pollfd> esperas{{fEscucha.Socket(), POLLIN, 0}};
            if (!callado)
                for (const auto &[cliente, servidor] : pares)
                    esperas.insert(esperas.end(), {{cliente, POLLIN, 0}, {servidor, POLLIN, 0}});
            if (::poll(esperas.data(), esperas.size(), 100) <= 0)
                continue;
            if (esperas[0].revents & POLLIN) {
                const int cliente = ::accept(fEscucha.Socket(), nullptr, nullptr);
                pares.emplace_back(cliente, ConectarAlServidor());
                abiertos.insert(abiertos.end(), {pares.back().first, pares.back().second});
                continue;
            }
            for (size_t i = 1; i < esperas.size() && !callado; ++i) {
                if (!(esperas[i].revents & (POLLIN | POLLHUP)))
                    continue;
                const auto &[cliente, servidor] = pares[(i - 1) / 2];
                const bool delCliente = esperas[i].fd == cliente;
                char datos[65536];
                const ssize_t leidos = ::read(esperas[i].fd, datos, sizeof datos);
                if (leidos <= 0)
                    continue;
                const qsizetype disparo = QByteArray(datos, leidos).indexOf(fDisparo);
                callado = disparo >= 0;
                ::write(delCliente ? servidor : cliente, datos, static_cast<size_t>(callado ? disparo : leidos));
            }
        }
        for (const int abierto : abiertos)
            ::close(abierto);
    }

    QByteArray fDisparo;
    const TEscuchaLocal fEscucha{8};
    std::atomic<bool> fFin{false};
    std::thread fHilo;
};

// A server that goes quiet after the login, in the connection test (the driver's own statements
// after the login) and in the session step (its query, between two of its rows, and when the
// driver ends the prepared statement): the step fails within the desk's limit, through libpq and
// through ODBC, whose calls after the login run on the connection's socket of the login.
TEST(LimiteEspera, UnServidorQueSeCallaTrasElIngresoNoDetieneElPaso)
{
    if (!HayServidorPostgres())
        GTEST_SKIP() << "ARVELO_PG_HOST vacío: sin servidor PostgreSQL de pruebas";
    in_addr ipv4{};
    if (::inet_pton(AF_INET, ServidorPostgres().Host.toLatin1().constData(), &ipv4) != 1)
        GTEST_SKIP() << "el camino de prueba llega a un servidor con dirección IPv4";
    TBasePostgres base;
    base.CrearTablaSesiones();
    const QString usuario = NombreUnico(QLatin1Char('u'));
    base.CrearUsuario(usuario, QStringLiteral("clave"));
    // Rows of the user for other addresses: the server goes quiet in the second one's token.
    for (const char *token : {"T1", "CALLA"})
        InsertarFila(base.Directa(), usuario, QString::fromLatin1(token), QStringLiteral("10.9.9.9"));
    const struct
    {
        const char *driver;
        const char *disparo;
        bool prueba;
    } casos[] = {{"PG", "DATESTYLE", true}, {"PG", "OP_SESIO", false},    {"PG", "CALLA", false},
                 {"PG", "DEALLOCATE", false}, {"MSSQL", "OP_SESIO", false}, {"MSSQL", "CALLA", false}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(std::string(caso.driver) + " " + caso.disparo);
        const TCaminoQueSeCalla camino(caso.disparo);
        const QString ruta = base.EscribirArchivoAlias(QStringLiteral("DriverID=%1\nServer=127.0.0.1:%2\nDatabase=%3\n")
                                                           .arg(QString::fromLatin1(caso.driver))
                                                           .arg(camino.Puerto())
                                                           .arg(base.Nombre()));
        SDatabase database;
        database.DriverOdbcMssql = DriverOdbcPrueba();
        database.SegundosConexion = 1;
        const auto query = CrearQryOpSesio(database);
        QElapsedTimer reloj;
        reloj.start();
        EXPECT_FALSE(ConectarAlias(database, *query, ruta, QStringLiteral("PRUEBA"), usuario, QStringLiteral("clave"),
                                   caso.prueba, QStringLiteral("Arvelo")));
        EXPECT_LT(reloj.elapsed(), kEsperaMaxima);
        EXPECT_FALSE(database.Connected());
    }
}

// A server that takes the connection and never says a word, as a frozen SQL Server: FreeTDS, as
// Debian sets it up, passes over its own login limit there. The connection test fails within the
// desk's limit.
TEST(LimiteEsperaOdbc, UnServidorQueNoContestaAlIngresoNoDetieneLaPrueba)
{
    // Listening and never accepting: the system completes the connection and nothing answers.
    const TEscuchaLocal escucha(8);
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("Conexiones.ini"));
    EscribirArchivo(ruta, QStringLiteral("[MUDO]\nDriverID=MSSQL\nServer=127.0.0.1:%1\nDataBase=velkor\n")
                              .arg(escucha.Puerto())
                              .toUtf8());
    SDatabase database;
    AplicarInstalacion(database, Instalacion());
    database.SegundosConexion = 1;
    const auto query = CrearQryOpSesio(database);
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_FALSE(ConectarAlias(database, *query, ruta, QStringLiteral("MUDO"), QStringLiteral("sa"),
                               QStringLiteral("clave"), true, QStringLiteral("Arvelo")));
    EXPECT_LT(reloj.elapsed(), kEsperaMaxima);
    EXPECT_FALSE(database.Connected());
}

// A look-up of a name in a child in a new mount namespace (needs root, as CI runs) whose resolver
// asks the given name server and whose hosts file knows one name for the test server.
struct RCasoNombre
{
    const char *Servidor;
    const char *Mensaje; // of the alias test; none: it connects
};

// Runs the current test again in that child; true in the child, which then makes the cases.
bool EnEspacioConServidorDeNombres(const char *servidorNombres, const char *variableHijo)
{
    if (qEnvironmentVariableIsSet(variableHijo))
        return true;
    QTemporaryDir carpeta;
    const QString resolv = carpeta.filePath(QStringLiteral("resolv.conf"));
    const QString hosts = carpeta.filePath(QStringLiteral("hosts"));
    EscribirArchivo(resolv, QByteArray("nameserver ") + servidorNombres + '\n');
    EscribirArchivo(hosts, ServidorPostgres().Host.toLatin1() + " arvelo-conocido\n");
    if (const auto motivo = ProbarEnEspacio(
            QStringLiteral("-m"), QStringLiteral("mount --bind \"$1\" /etc/resolv.conf && mount --bind \"$2\" /etc/hosts"),
            {resolv, hosts}, variableHijo, "1"))
        ADD_FAILURE() << "no se pudo montar la configuración del resolvedor: " << *motivo;
    return false;
}

std::optional<std::string> SinEspacioDeNombres()
{
    if (!HayServidorPostgres())
        return "ARVELO_PG_HOST vacío: sin servidor PostgreSQL de pruebas";
    in_addr ipv4{};
    if (::inet_pton(AF_INET, ServidorPostgres().Host.toLatin1().constData(), &ipv4) != 1)
        return "el archivo de equipos nombra un servidor con dirección IPv4";
    if (Ejecutar(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")}) != 0)
        return "unshare -m no está disponible: hace falta ser root";
    return std::nullopt;
}

// Each case connects, or fails within the connection's seconds with its message.
void ProbarNombres(const std::vector<RCasoNombre> &casos)
{
    TBasePostgres base;
    const QString usuario = NombreUnico(QLatin1Char('u'));
    base.CrearUsuario(usuario, QStringLiteral("clave"));
    for (const RCasoNombre &caso : casos) {
        SCOPED_TRACE(caso.Servidor);
        const QString ruta = base.EscribirArchivoAlias(QStringLiteral("DriverID=PG\nServer=%1:%2\nDatabase=%3\n")
                                                           .arg(QString::fromLatin1(caso.Servidor))
                                                           .arg(ServidorPostgres().Puerto)
                                                           .arg(base.Nombre()));
        SDatabase database;
        database.SegundosConexion = kSegundosLimite;
        const auto query = CrearQryOpSesio(database);
        QElapsedTimer reloj;
        reloj.start();
        EXPECT_EQ(ConectarAlias(database, *query, ruta, QStringLiteral("PRUEBA"), usuario, QStringLiteral("clave"), true,
                                QStringLiteral("Arvelo")),
                  caso.Mensaje == nullptr);
        EXPECT_LT(reloj.elapsed(), kSegundosLimite * 1000 + 1000);
        if (!caso.Mensaje)
            continue;
        try {
            ProbarAlias(database, ruta, QStringLiteral("PRUEBA"), usuario, QStringLiteral("clave"),
                        QStringLiteral("Arvelo"));
            ADD_FAILURE() << "la prueba del alias no falló";
        } catch (const EBaseDatos &error) {
            EXPECT_EQ(error.Mensaje(), QString::fromUtf8(caso.Mensaje));
        }
    }
}

// A name server that never answers: a UDP socket on port 53 that nobody reads. A name the hosts
// file knows connects as before; one that goes to the name server fails within the connection's
// seconds, where the resolver alone waits 10 s.
TEST(LimiteEsperaPostgres, UnServidorDeNombresQueNoContestaNoDetieneLaPrueba)
{
    constexpr char kServidorNombres[] = "127.77.0.53";
    if (const auto motivo = SinEspacioDeNombres())
        GTEST_SKIP() << *motivo;
    const bool hijo = qEnvironmentVariableIsSet("ARVELO_PRUEBA_NOMBRES_MUDO");
    const int mudo = hijo ? -1 : ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const auto cerrar = qScopeGuard([&] {
        if (mudo >= 0)
            ::close(mudo);
    });
    if (!hijo) {
        sockaddr_in direccion{};
        direccion.sin_family = AF_INET;
        direccion.sin_port = htons(53);
        ::inet_pton(AF_INET, kServidorNombres, &direccion.sin_addr);
        if (::bind(mudo, reinterpret_cast<const sockaddr *>(&direccion), sizeof direccion) != 0)
            GTEST_SKIP() << "el puerto 53 de " << kServidorNombres << " no está libre";
    }
    if (!EnEspacioConServidorDeNombres(kServidorNombres, "ARVELO_PRUEBA_NOMBRES_MUDO"))
        return;
    ProbarNombres({{"arvelo-conocido", nullptr},
                   {"arvelo-desconocido.example",
                    "No se pudo resolver el nombre del servidor \"arvelo-desconocido.example\" en 2 segundos."}});
}

// A name server that refuses the question (nothing listens on its port): the look-up fails at
// once, and libpq is not left to ask again, with no limit, a resolver that may wait the next time.
TEST(LimiteEsperaPostgres, UnServidorDeNombresQueRechazaFallaSinPreguntarOtraVez)
{
    if (const auto motivo = SinEspacioDeNombres())
        GTEST_SKIP() << *motivo;
    if (!EnEspacioConServidorDeNombres("127.77.0.54", "ARVELO_PRUEBA_NOMBRES_RECHAZO"))
        return;
    ProbarNombres({{"arvelo-conocido", nullptr},
                   {"arvelo-desconocido.example", "No se pudo resolver el nombre del servidor \"arvelo-desconocido.example\"."}});
}

// The limit's cut of a socket that is still connecting, as to a host that never answers: a listener
// whose queue is full drops the connection's first packet, and the connect stays pending.
TEST(CortarSocket, UnaConexionPendienteSeCuentaYSeAbandona)
{
    const TEscuchaLocal escucha(0);
    std::vector<int> sockets;
    const auto cerrar = qScopeGuard([&] {
        for (const int socket : sockets)
            ::close(socket);
    });
    for (int lleno = 0; lleno < 4; ++lleno)
        sockets.push_back(escucha.Conectar());
    QThread::msleep(200);
    const int pendiente = sockets.emplace_back(escucha.Conectar());
    pollfd espera{pendiente, POLLOUT, 0};
    ASSERT_EQ(::poll(&espera, 1, 300), 0) << "the connect is pending";
    const Plataforma &plataforma = Plataforma::Actual();
    const auto listado = [&] {
        const std::vector<Plataforma::RSocketTcp> tcp = plataforma.SocketsTcp();
        return std::any_of(tcp.begin(), tcp.end(), [&](const auto &socket) { return socket.Descriptor == pendiente; });
    };
    EXPECT_TRUE(listado());

    plataforma.CortarSocket(pendiente);

    ASSERT_EQ(::poll(&espera, 1, 1000), 1) << "a wait on it returns";
    int error = 0;
    socklen_t largoError = sizeof error;
    ::getsockopt(pendiente, SOL_SOCKET, SO_ERROR, &error, &largoError);
    EXPECT_NE(error, 0);
}

// A trigger that keeps the insert waiting, on the server's drivers.
using LimiteSesionServidor = LimiteSesion;

TEST_P(LimiteSesionServidor, DisparadorLento)
{
    EjecutarSql(fBase->Directa(), QStringLiteral("CREATE FUNCTION espera() RETURNS trigger LANGUAGE plpgsql AS "
                                                 "$$BEGIN PERFORM pg_sleep(%1); RETURN NEW; END$$")
                                      .arg(kSegundosBloqueo));
    EjecutarSql(fBase->Directa(),
                QStringLiteral("CREATE TRIGGER lento BEFORE INSERT ON OP_SESIO FOR EACH ROW EXECUTE FUNCTION espera()"));

    qint64 milisegundos = 0;
    EXPECT_FALSE(Registrar(&milisegundos));
    EXPECT_LT(milisegundos, kEsperaMaxima);
}

std::string NombreMotor(const ::testing::TestParamInfo<const char *> &info) { return info.param; }

INSTANTIATE_TEST_SUITE_P(Motores, LimiteSesion, ::testing::Values("PG", "ODBC", "SQLITE"), NombreMotor);
INSTANTIATE_TEST_SUITE_P(Motores, LimiteSesionServidor, ::testing::Values("PG", "ODBC"), NombreMotor);

// The limit is a wait, not a refusal: a lock that another connection lets go of within it
// does not stop the session, nor does it with no limit at all (0 or less).
TEST(LimiteSesionSqlite, BloqueoBreveSoloHaceEsperar)
{
    for (const int segundos : {10, 0, -1}) {
        TBaseSqlite base;
        base.CrearTablaSesiones();
        const QString ruta = base.EscribirArchivoAlias(base.LineasAlias());
        std::promise<void> bloqueado;
        std::thread otro([&] {
            const QString nombre = NombreUnico(QLatin1Char('k'));
            {
                QSqlDatabase conexion = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
                conexion.setDatabaseName(base.Ruta());
                conexion.open();
                EjecutarSql(conexion, QStringLiteral("BEGIN EXCLUSIVE"));
                bloqueado.set_value();
                QThread::msleep(1000);
                EjecutarSql(conexion, QStringLiteral("ROLLBACK"));
                conexion.close();
            }
            QSqlDatabase::removeDatabase(nombre);
        });
        bloqueado.get_future().wait();
        SDatabase database;
        database.SegundosConexion = segundos;
        const auto query = CrearQryOpSesio(database);
        const bool resultado = ConectarAlias(database, *query, ruta, QStringLiteral("PRUEBA"), QStringLiteral("ana"),
                                             QString(), false, QStringLiteral("Arvelo"));
        otro.join();
        EXPECT_TRUE(resultado) << "SegundosConexion=" << segundos;
    }
}
