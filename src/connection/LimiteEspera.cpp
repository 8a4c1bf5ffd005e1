#include "connection/LimiteEspera.h"

#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <chrono>
#include <condition_variable>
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

// One thread for the process, made at the first limit, that watches the call under way.
class TVigia
{
public:
    static TVigia &Unico()
    {
        static TVigia *const vigia = new TVigia; // never destroyed: its thread outlives main()
        return *vigia;
    }

    // The sockets the process held before the call are not the call's: an ODBC call's are found
    // as those that are new.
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

    void Desarmar()
    {
        {
            const std::lock_guard bloqueo(fMutex);
            ++fLlamada;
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
    // sockets opened since, a driver that tries again on a new connection included.
    void VigilarOdbc(std::unique_lock<std::mutex> &bloqueo)
    {
        const unsigned llamada = fLlamada;
        const auto terminada = [&] { return fLlamada != llamada; };
        if (fCambio.wait_until(bloqueo, fArmado + fSegundos, terminada))
            return;
        fVencido = true;
        do
            CortarNuevos();
        while (!fCambio.wait_for(bloqueo, kIntervalo, terminada));
    }

    void CortarNuevos() const
    {
        const Plataforma &plataforma = Plataforma::Actual();
        for (const Plataforma::RSocketTcp &socket : plataforma.SocketsTcp())
            if (std::find(fAnteriores.begin(), fAnteriores.end(), socket) == fAnteriores.end())
                plataforma.CortarSocket(socket.Descriptor);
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
};
} // namespace

TLimiteEspera::TLimiteEspera(const QSqlDriver *driver, int segundos)
    : fArmado(driver && segundos > 0 && (driver->dbmsType() == QSqlDriver::PostgreSQL || EsOdbc(driver)))
{
    if (fArmado)
        TVigia::Unico().Armar(driver, segundos, EsOdbc(driver) ? Plataforma::Actual().SocketsTcp()
                                                               : std::vector<Plataforma::RSocketTcp>{});
}

TLimiteEspera::~TLimiteEspera()
{
    if (fArmado)
        TVigia::Unico().Desarmar();
}

bool TLimiteEspera::Vencido() const { return fArmado && TVigia::Unico().Vencido(); }
