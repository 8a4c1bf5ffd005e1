#include "connection/LimiteEspera.h"

#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Plataforma.h"

namespace {
using namespace std::chrono_literals;
using TReloj = std::chrono::steady_clock;

// How often the watch looks for the login while the connection is being made.
constexpr auto kIntervalo = 50ms;

// The connection's socket, by the client library the driver loaded; -1 before the login.
int SocketPostgres(const QSqlDriver *driver)
{
    // The driver sets its handle once the login is done and keeps it while the call waits.
    const QVariant manejador = driver->handle();
    // The type goes by its struct's name, or by libpq's typedef where the driver declared that.
    if (qstrcmp(manejador.typeName(), "pg_conn*") != 0 && qstrcmp(manejador.typeName(), "PGconn*") != 0)
        return -1;
    void *conexion = *static_cast<void *const *>(manejador.constData());
    using PQsocketProc = int (*)(const void *);
    const auto socket =
        reinterpret_cast<PQsocketProc>(Plataforma::Actual().SimboloYaCargado("libpq.so.5", "PQsocket"));
    return conexion && socket ? socket(conexion) : -1;
}

bool EsOdbc(const QSqlDriver *driver) { return driver->inherits("QODBCDriver"); }

bool Entre(const std::vector<Plataforma::RSocketTcp> &sockets, const Plataforma::RSocketTcp &socket)
{
    return std::find(sockets.begin(), sockets.end(), socket) != sockets.end();
}

// One thread for the process, made at the first limit, that watches the call under way.
class TVigia
{
public:
    static TVigia &Unico()
    {
        static TVigia *const vigia = new TVigia; // never destroyed: its thread outlives main()
        return *vigia;
    }

    // An ODBC call's sockets are those its connection opened in earlier calls, and those that are
    // new since the call began: the process held the rest before it.
    void Armar(const QSqlDriver *driver, int segundos, std::vector<Plataforma::RSocketTcp> anteriores)
    {
        {
            const std::lock_guard bloqueo(fMutex);
            ++fLlamada;
            fDriver = driver;
            fSegundos = std::chrono::seconds(segundos);
            fVencido = false;
            fOdbc = EsOdbc(driver);
            fAnteriores = std::move(anteriores);
            fArmado = TReloj::now();
        }
        fCambio.notify_one();
    }

    // What the process holds once an ODBC call is over: the sockets that came with the call are
    // its connection's from now on, and those gone since are forgotten.
    void Desarmar(const std::vector<Plataforma::RSocketTcp> &actuales)
    {
        {
            const std::lock_guard bloqueo(fMutex);
            ++fLlamada;
            if (fOdbc)
                AnotarSocketsConexion(actuales);
            fDriver = nullptr;
        }
        fCambio.notify_one();
    }

    bool Vencido()
    {
        const std::lock_guard bloqueo(fMutex);
        return fVencido;
    }

private:
    TVigia() { std::thread([this] { Vigilar(); }).detach(); }

    [[noreturn]] void Vigilar()
    {
        std::unique_lock bloqueo(fMutex);
        for (;;) {
            fCambio.wait(bloqueo, [this] { return fDriver != nullptr; });
            VigilarLlamada(bloqueo);
        }
    }

    void VigilarLlamada(std::unique_lock<std::mutex> &bloqueo)
    {
        if (fOdbc)
            VigilarOdbc(bloqueo);
        else
            VigilarPostgres(bloqueo);
    }

    // Until the call ends: the seconds count from the moment the driver has its socket.
    void VigilarPostgres(std::unique_lock<std::mutex> &bloqueo)
    {
        const unsigned llamada = fLlamada;
        const auto terminada = [&] { return fLlamada != llamada; };
        int socket = -1;
        TReloj::time_point desde;
        while (!terminada()) {
            if (socket < 0 && (socket = SocketPostgres(fDriver)) >= 0)
                desde = TReloj::now();
            if (socket >= 0 && TReloj::now() - desde >= fSegundos) {
                fVencido = true;
                Plataforma::Actual().CortarSocket(socket);
                fCambio.wait(bloqueo, terminada);
                return;
            }
            fCambio.wait_for(bloqueo, kIntervalo, terminada);
        }
    }

    // Until the call ends: once the seconds from its start have passed, each interval shuts the
    // call's sockets, those of a driver that tries again on a new connection included.
    void VigilarOdbc(std::unique_lock<std::mutex> &bloqueo)
    {
        const unsigned llamada = fLlamada;
        const auto terminada = [&] { return fLlamada != llamada; };
        if (fCambio.wait_until(bloqueo, fArmado + fSegundos, terminada))
            return;
        fVencido = true;
        do
            CortarSocketsDeLlamada();
        while (!fCambio.wait_for(bloqueo, kIntervalo, terminada));
    }

    void CortarSocketsDeLlamada()
    {
        const Plataforma &plataforma = Plataforma::Actual();
        const std::vector<Plataforma::RSocketTcp> &deConexion = fSocketsConexion[fDriver];
        for (const Plataforma::RSocketTcp &socket : plataforma.SocketsTcp())
            if (!Entre(fAnteriores, socket) || Entre(deConexion, socket))
                plataforma.CortarSocket(socket.Descriptor);
    }

    void AnotarSocketsConexion(const std::vector<Plataforma::RSocketTcp> &actuales)
    {
        std::vector<Plataforma::RSocketTcp> &deConexion = fSocketsConexion[fDriver];
        for (const Plataforma::RSocketTcp &socket : actuales)
            if (!Entre(fAnteriores, socket) && !Entre(deConexion, socket))
                deConexion.push_back(socket);
        for (auto conexion = fSocketsConexion.begin(); conexion != fSocketsConexion.end();) {
            std::erase_if(conexion->second, [&](const auto &socket) { return !Entre(actuales, socket); });
            conexion = conexion->second.empty() ? fSocketsConexion.erase(conexion) : std::next(conexion);
        }
    }

    std::mutex fMutex;
    std::condition_variable fCambio;
    unsigned fLlamada = 0;
    const QSqlDriver *fDriver = nullptr;
    std::chrono::seconds fSegundos{0};
    bool fVencido = false;
    bool fOdbc = false;
    std::vector<Plataforma::RSocketTcp> fAnteriores;
    TReloj::time_point fArmado;
    // The sockets each ODBC connection opened, by its driver.
    std::map<const QSqlDriver *, std::vector<Plataforma::RSocketTcp>> fSocketsConexion;
};
} // namespace

TLimiteEspera::TLimiteEspera(const QSqlDriver *driver, int segundos)
    : fOdbc(driver && EsOdbc(driver)),
      fArmado(driver && segundos > 0 && (fOdbc || driver->dbmsType() == QSqlDriver::PostgreSQL))
{
    if (fArmado)
        TVigia::Unico().Armar(driver, segundos,
                              fOdbc ? Plataforma::Actual().SocketsTcp() : std::vector<Plataforma::RSocketTcp>{});
}

TLimiteEspera::~TLimiteEspera()
{
    if (fArmado)
        TVigia::Unico().Desarmar(fOdbc ? Plataforma::Actual().SocketsTcp() : std::vector<Plataforma::RSocketTcp>{});
}

bool TLimiteEspera::Vencido() const { return fArmado && TVigia::Unico().Vencido(); }
