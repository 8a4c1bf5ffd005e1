#include "platform/posix/PlataformaLinux.h"

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>


namespace {
// Taken before main runs, so no change of folder can come first.
const QString kCarpetaInicio = QDir::currentPath();

// The signal handler only writes a byte here; the event loop reads it and does the work.
int tuberiaFin[2] = {-1, -1};

void AnotarPedidoFin(int)
{
    const int guardado = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t escrito = ::write(tuberiaFin[1], &byte, 1);
    errno = guardado;
}

void VaciarTuberiaFin()
{
    char bytes[64];
    while (::read(tuberiaFin[0], bytes, sizeof bytes) > 0) {
    }
}
} // namespace

QString PlataformaLinux::CarpetaInicio() const { return kCarpetaInicio; }

void PlataformaLinux::DesactivarVolcadosMemoria()
{
    const rlimit ninguno{0, 0};
    ::setrlimit(RLIMIT_CORE, &ninguno);
}

void PlataformaLinux::AlPedirseFin(std::function<void()> accion)
{
    if (tuberiaFin[0] >= 0)
        return;
    // Without a pipe the signals keep their default action, which ends the process as before.
    if (::pipe2(tuberiaFin, O_CLOEXEC | O_NONBLOCK) != 0) {
        tuberiaFin[0] = tuberiaFin[1] = -1;
        return;
    }
    auto *aviso = new QSocketNotifier(tuberiaFin[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(aviso, &QSocketNotifier::activated, aviso, [accion = std::move(accion)] {
        VaciarTuberiaFin();
        accion();
    });
    struct sigaction manejo{};
    manejo.sa_handler = AnotarPedidoFin;
    sigemptyset(&manejo.sa_mask);
    manejo.sa_flags = SA_RESTART;
    for (const int senal : {SIGTERM, SIGHUP})
        ::sigaction(senal, &manejo, nullptr);
}
