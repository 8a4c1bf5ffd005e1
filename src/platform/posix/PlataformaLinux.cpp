#include "platform/posix/PlataformaLinux.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <cstring>
#include <string>
#include <dlfcn.h>
#include <fcntl.h>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "comun/EArvelo.h"

Plataforma &Plataforma::Actual()
{
    static PlataformaLinux plataforma;
    return plataforma;
}

QString PlataformaLinux::VariableEntorno(const QString &nombre) const
{
    return qEnvironmentVariable(nombre.toLocal8Bit().constData());
}

QString PlataformaLinux::RutaEjecutable() const { return QCoreApplication::applicationFilePath(); }

qint64 PlataformaLinux::IdProceso() const { return static_cast<qint64>(::getpid()); }

QString PlataformaLinux::CarpetaActual() const { return QDir::currentPath(); }

bool PlataformaLinux::CambiarCarpetaActual(const QString &carpeta) { return QDir::setCurrent(carpeta); }

bool PlataformaLinux::ExisteArchivo(const QString &ruta) const
{
    struct stat datos{};
    return ::stat(QFile::encodeName(ruta).constData(), &datos) == 0 && !S_ISDIR(datos.st_mode);
}

bool PlataformaLinux::CrearCarpetas(const QString &ruta) { return QDir().mkpath(ruta); }

bool PlataformaLinux::MoverArchivo(const QString &origen, const QString &destino)
{
    return ::rename(QFile::encodeName(origen).constData(), QFile::encodeName(destino).constData()) == 0;
}

std::optional<QDateTime> PlataformaLinux::FechaModificacion(const QString &ruta) const
{
    struct stat datos{};
    if (::stat(QFile::encodeName(ruta).constData(), &datos) != 0)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(datos.st_mtim.tv_sec);
}

namespace {
[[noreturn]] void FallarArchivo(const QString &ruta, int codigo)
{
    throw EArvelo(QStringLiteral("No se puede crear el archivo \"%1\". %2")
                      .arg(QDir::toNativeSeparators(ruta), QString::fromLocal8Bit(std::strerror(codigo))));
}

bool EscribirTodo(int descriptor, const QByteArray &contenido)
{
    qsizetype escrito = 0;
    while (escrito < contenido.size()) {
        const ssize_t n = ::write(descriptor, contenido.constData() + escrito, static_cast<size_t>(contenido.size() - escrito));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        escrito += n;
    }
    return true;
}
} // namespace

void PlataformaLinux::EscribirArchivoAtomico(const QString &ruta, const QByteArray &contenido)
{
    QByteArray plantilla = QFile::encodeName(ruta) + ".XXXXXX";
    const int descriptor = ::mkstemp(plantilla.data()); // created with mode 0600
    if (descriptor < 0)
        FallarArchivo(ruta, errno);
    const bool correcto = EscribirTodo(descriptor, contenido) && ::fsync(descriptor) == 0;
    const int codigo = errno;
    ::close(descriptor);
    if (!correcto || ::rename(plantilla.constData(), QFile::encodeName(ruta).constData()) != 0) {
        const int codigoFinal = correcto ? errno : codigo;
        ::unlink(plantilla.constData());
        FallarArchivo(ruta, codigoFinal);
    }
}

namespace {
bool EsRegularHasta(const struct stat &datos, qint64 limite) { return S_ISREG(datos.st_mode) && datos.st_size <= limite; }

// Reads to the end, but never more than one byte past the limit, so a file that grew since it was
// looked at is caught too.
std::optional<QByteArray> LeerHasta(int descriptor, qint64 limite)
{
    struct stat datos{};
    if (::fstat(descriptor, &datos) != 0 || !EsRegularHasta(datos, limite))
        return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(datos.st_size) + 1, Qt::Uninitialized);
    qsizetype leidos = 0;
    for (;;) {
        if (leidos == bytes.size()) {
            if (leidos > limite)
                return std::nullopt;
            bytes.resize(static_cast<qsizetype>(std::min<qint64>(limite + 1, 2 * leidos)));
        }
        const ssize_t n = ::read(descriptor, bytes.data() + leidos, static_cast<size_t>(bytes.size() - leidos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        leidos += n;
    }
    bytes.truncate(leidos);
    return bytes;
}
} // namespace

std::optional<QByteArray> PlataformaLinux::LeerArchivoRegular(const QString &ruta, qint64 limite) const
{
    // Looked at before the open, so no device is ever opened; checked again on the descriptor,
    // since another user may swap the file in between. O_NONBLOCK keeps a FIFO from blocking the
    // open, O_NOCTTY keeps a terminal from becoming the launcher's.
    if (!EsArchivoRegular(ruta, limite))
        return std::nullopt;
    const int descriptor = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    std::optional<QByteArray> bytes = LeerHasta(descriptor, limite);
    ::close(descriptor);
    return bytes;
}

bool PlataformaLinux::EsArchivoRegular(const QString &ruta, qint64 limite) const
{
    struct stat datos{};
    return ::stat(QFile::encodeName(ruta).constData(), &datos) == 0 && EsRegularHasta(datos, limite);
}

void *PlataformaLinux::CargarBiblioteca(const QString &nombreORuta)
{
    return ::dlopen(QFile::encodeName(nombreORuta).constData(), RTLD_NOW | RTLD_LOCAL);
}

void *PlataformaLinux::BuscarSimbolo(void *biblioteca, const char *nombre)
{
    return biblioteca ? ::dlsym(biblioteca, nombre) : nullptr;
}

void PlataformaLinux::LiberarBiblioteca(void *biblioteca)
{
    if (biblioteca)
        ::dlclose(biblioteca);
}

std::vector<Plataforma::RDireccionInterfaz> PlataformaLinux::DireccionesInterfaces() const
{
    ifaddrs *lista = nullptr;
    if (::getifaddrs(&lista) != 0)
        return {};
    std::vector<RDireccionInterfaz> direcciones;
    for (const ifaddrs *actual = lista; actual; actual = actual->ifa_next) {
        if (!actual->ifa_addr || actual->ifa_addr->sa_family != AF_INET)
            continue;
        char texto[INET_ADDRSTRLEN] = {};
        const auto *ipv4 = reinterpret_cast<const sockaddr_in *>(actual->ifa_addr);
        if (!::inet_ntop(AF_INET, &ipv4->sin_addr, texto, sizeof texto))
            continue;
        direcciones.push_back(
            {QString::fromLatin1(texto), (actual->ifa_flags & IFF_UP) != 0, (actual->ifa_flags & IFF_LOOPBACK) != 0});
    }
    ::freeifaddrs(lista);
    return direcciones;
}

void PlataformaLinux::AbrirConEscritorio(const QString &ruta)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
}

namespace {
constexpr size_t kLargoMaximoClave = 4096;
constexpr int kSenalesLectura[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
volatile std::sig_atomic_t gSenalLectura = 0;

void AnotarSenal(int senal) { gSenalLectura = senal; }

// While the echo is off these signals only end the reading, so that the terminal has its echo
// back before they take their usual effect.
class TSenalesLectura
{
public:
    TSenalesLectura()
    {
        gSenalLectura = 0;
        struct sigaction accion{};
        accion.sa_handler = AnotarSenal;
        sigemptyset(&accion.sa_mask);
        for (size_t indice = 0; indice < std::size(kSenalesLectura); ++indice)
            ::sigaction(kSenalesLectura[indice], &accion, &fAntes[indice]);
    }
    ~TSenalesLectura()
    {
        for (size_t indice = 0; indice < std::size(kSenalesLectura); ++indice)
            ::sigaction(kSenalesLectura[indice], &fAntes[indice], nullptr);
    }
    TSenalesLectura(const TSenalesLectura &) = delete;
    TSenalesLectura &operator=(const TSenalesLectura &) = delete;

private:
    struct sigaction fAntes[std::size(kSenalesLectura)]{};
};

void EscribirTerminal(int terminal, const QByteArray &texto)
{
    for (qsizetype escrito = 0; escrito < texto.size();) {
        const ssize_t parte =
            ::write(terminal, texto.constData() + escrito, static_cast<size_t>(texto.size() - escrito));
        if (parte < 0 && errno == EINTR && !gSenalLectura)
            continue;
        if (parte <= 0)
            return;
        escrito += parte;
    }
}

// One line up to its line end, which is not kept, or up to a signal; the bytes are wiped once decoded.
QString LeerLineaTerminal(int terminal)
{
    std::string linea;
    char caracter = 0;
    while (linea.size() < kLargoMaximoClave && !gSenalLectura) {
        const ssize_t leido = ::read(terminal, &caracter, 1);
        if (leido < 0 && errno == EINTR)
            continue;
        if (leido <= 0 || caracter == '\n')
            break;
        linea.push_back(caracter);
    }
    const QString texto = QString::fromLocal8Bit(linea.data(), static_cast<qsizetype>(linea.size()));
    std::fill(linea.begin(), linea.end(), '\0');
    return texto;
}

QString LeerSinEco(int terminal, const termios &antes, const QString &pedido)
{
    termios sinEco = antes;
    sinEco.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
    // The echo goes off before the request shows, so nothing typed after it can be echoed.
    ::tcsetattr(terminal, TCSAFLUSH, &sinEco);
    EscribirTerminal(terminal, pedido.toLocal8Bit());
    const QString clave = LeerLineaTerminal(terminal);
    ::tcsetattr(terminal, TCSAFLUSH, &antes);
    // The typed line end was not echoed either.
    EscribirTerminal(terminal, QByteArrayLiteral("\n"));
    return clave;
}
} // namespace

std::optional<QString> PlataformaLinux::LeerClaveTerminal(const QString &pedido)
{
    const int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0)
        return std::nullopt;
    termios antes{};
    if (::tcgetattr(terminal, &antes) != 0) {
        ::close(terminal);
        return std::nullopt;
    }
    QString clave;
    int senal = 0;
    {
        const TSenalesLectura senales;
        clave = LeerSinEco(terminal, antes, pedido);
        senal = gSenalLectura;
    }
    ::close(terminal);
    if (senal == 0)
        return clave;
    // With the program's own handling back the signal acts as it would have; one that is ignored
    // still ends the reading.
    ::raise(senal);
    throw EArvelo(QStringLiteral("Se interrumpió la lectura de la contraseña."));
}
