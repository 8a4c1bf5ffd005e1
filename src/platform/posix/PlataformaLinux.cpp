#include "platform/posix/PlataformaLinux.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <limits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <dlfcn.h>
#include <link.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <arpa/inet.h>
#include <dirent.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <termios.h>
#include <execinfo.h>
#include <unistd.h>

#include "comun/EArvelo.h"
#include "platform/posix/ElfEntero.h"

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

bool PlataformaLinux::EsEnlaceAjeno(const QString &ruta) const
{
    struct stat datos{};
    return ::lstat(QFile::encodeName(ruta).constData(), &datos) == 0 && S_ISLNK(datos.st_mode) && datos.st_uid != ::geteuid();
}

QString PlataformaLinux::NombreEnCarpeta(const QString &carpeta, const QString &nombre) const
{
    if (nombre.isEmpty() || ExisteArchivo(carpeta + nombre))
        return nombre;
    QString hallado;
    QDirIterator entradas(carpeta, QDir::Files | QDir::Hidden | QDir::System);
    while (entradas.hasNext()) {
        entradas.next();
        if (entradas.fileName().compare(nombre, Qt::CaseInsensitive) != 0)
            continue;
        if (!hallado.isEmpty())
            return nombre; // two names that differ only in case: none is the one meant
        hallado = entradas.fileName();
    }
    return hallado.isEmpty() ? nombre : hallado;
}

// Each folder made here is the user's alone (0700), whatever the umask: the settings folder holds
// passwords, and another user who could write there could plant files that are then read.
bool PlataformaLinux::CrearCarpetas(const QString &ruta)
{
    const QFileInfo carpeta(QDir::cleanPath(QDir(ruta).absolutePath()));
    if (carpeta.isDir())
        return true;
    if (carpeta.filePath() != carpeta.path() && !CrearCarpetas(carpeta.path()))
        return false;
    return ::mkdir(QFile::encodeName(carpeta.filePath()).constData(), S_IRWXU) == 0 || QFileInfo(carpeta.filePath()).isDir();
}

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
[[noreturn]] void FallarArchivo(const QString &ruta, const QString &motivo)
{
    throw EArvelo(QStringLiteral("No se puede crear el archivo \"%1\". %2").arg(QDir::toNativeSeparators(ruta), motivo));
}

// The toolkit's text, which its translation gives in Spanish for the common causes (a full disk,
// a permission), as it does for the saves it makes itself.
QString TextoSistema(int codigo) { return qt_error_string(codigo); }

// The file that a save replaces: the end of the chain of symbolic links, as QSaveFile follows it.
QFileInfo DestinoDeEnlaces(const QString &ruta)
{
    QFileInfo destino(ruta);
    for (int saltos = 0; destino.isSymLink() && saltos < 128; ++saltos)
        destino.setFile(destino.symLinkTarget());
    return destino;
}

// The six random letters, of both cases, that QSaveFile's named fallback puts after "<name>.".
// The names a person gives a copy have digits ("Arvelo.xml.202401", "Arvelo.xml.copia2"), one
// case ("backup", "BACKUP") or one capital ("Backup"): a suffix counts only with at least two
// letters of each case, so a copy is never taken for a temporary file, while a few of those
// (about one in five) stay.
bool EsSufijoTemporal(QStringView sufijo)
{
    const auto cuantas = [&](char desde, char hasta) {
        return std::count_if(sufijo.begin(), sufijo.end(),
                             [&](QChar c) { return c >= QLatin1Char(desde) && c <= QLatin1Char(hasta); });
    };
    const auto mayusculas = cuantas('A', 'Z');
    const auto minusculas = cuantas('a', 'z');
    return sufijo.size() == 6 && mayusculas + minusculas == 6 && mayusculas >= 2 && minusculas >= 2;
}

// Temporary files of saves of this file that a kill cut short: owned by the user and untouched for
// a minute (a save of another launcher in progress is younger).
void QuitarTemporalesAbandonados(const QFileInfo &destino)
{
    const QString prefijo = destino.fileName() + QLatin1Char('.');
    const QDateTime limite = QDateTime::currentDateTime().addSecs(-60);
    QDirIterator archivos(destino.path(), QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (archivos.hasNext()) {
        archivos.next();
        const QString nombre = archivos.fileName();
        if (!nombre.startsWith(prefijo) || !EsSufijoTemporal(QStringView(nombre).sliced(prefijo.size())))
            continue;
        const QFileInfo temporal = archivos.fileInfo();
        if (temporal.ownerId() == ::geteuid() && temporal.lastModified() < limite)
            QFile::remove(temporal.filePath());
    }
}
// A write that fills the disk in its middle stops short and reports no error of its own; writing
// the rest then fails with the system's reason, and a disk that has room again takes it.
bool EscribirTodo(QFileDevice &archivo, const QByteArray &contenido)
{
    for (qint64 escritos = 0; escritos < contenido.size();) {
        const qint64 n = archivo.write(contenido.constData() + escritos, contenido.size() - escritos);
        if (n <= 0)
            return false;
        escritos += n;
    }
    return true;
}
} // namespace

// QSaveFile writes an unnamed temporary file (O_TMPFILE) in the folder of the link's target,
// flushes it to disk and renames it over the target: a link stays a link, the old file or the new
// one survives a crash, and a save cut short by a kill leaves no temporary file behind.
Plataforma::RCreacion PlataformaLinux::CrearArchivoNuevo(const QString &ruta, const QByteArray &contenido)
{
    // O_EXCL refuses a name that anything holds, a dangling link included, on every file system.
    const QByteArray nombre = QFile::encodeName(ruta);
    const int archivo = ::open(nombre.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (archivo < 0)
        return errno == EEXIST ? RCreacion{TCreacion::NombreOcupado, {}} : RCreacion{TCreacion::Fallido, TextoSistema(errno)};
    int error = 0;
    for (qsizetype hecho = 0; error == 0 && hecho < contenido.size();) {
        const ssize_t parte = ::write(archivo, contenido.constData() + hecho, static_cast<size_t>(contenido.size() - hecho));
        if (parte > 0)
            hecho += parte;
        else if (parte == 0 || errno != EINTR)
            error = parte == 0 ? ENOSPC : errno;
    }
    if (error == 0 && ::fsync(archivo) != 0)
        error = errno;
    ::close(archivo);
    if (error == 0)
        return {TCreacion::Hecho, {}};
    ::unlink(nombre.constData()); // a copy cut short is no copy
    return {TCreacion::Fallido, TextoSistema(error)};
}

void PlataformaLinux::EscribirArchivoAtomico(const QString &ruta, const QByteArray &contenido)
{
    const QFileInfo destino = DestinoDeEnlaces(ruta);
    // QSaveFile tells these two in words of its own; the message carries the system's text.
    if (destino.isDir())
        FallarArchivo(ruta, TextoSistema(EISDIR));
    if (destino.exists() && !destino.isWritable())
        FallarArchivo(ruta, TextoSistema(EACCES));
    // A link to a device or a pipe holds no settings: the save replaces the link itself and never
    // what it points at (as root, QSaveFile would rename the new file over /dev/zero).
    if (destino.exists() && !destino.isFile() && QFileInfo(ruta).isSymLink())
        QFile::remove(ruta);
    // Those of a save cut short were left by an earlier process: one sweep a process is enough.
    if (fArchivosBarridos.insert(destino.absoluteFilePath()).second)
        QuitarTemporalesAbandonados(destino);
    QSaveFile archivo(ruta);
    const bool correcto = archivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
                          && archivo.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
                          && EscribirTodo(archivo, contenido) && archivo.commit();
    if (!correcto)
        FallarArchivo(ruta, archivo.errorString());
}

void PlataformaLinux::ReemplazarSinSeguirEnlaces(const QString &ruta, const QByteArray &contenido)
{
    // Made anew, by its owner only, under a name no one else can take; a failed write removes it.
    QTemporaryFile temporal(QFileInfo(ruta).absoluteFilePath() + QStringLiteral(".XXXXXX"));
    const bool escrito = temporal.open() && temporal.write(contenido) == contenido.size() && temporal.flush()
                         && ::fsync(temporal.handle()) == 0;
    if (!escrito)
        FallarArchivo(ruta, temporal.errorString());
    // A rename replaces whatever the path names, a link too, and follows nothing.
    if (::rename(QFile::encodeName(temporal.fileName()).constData(), QFile::encodeName(ruta).constData()) != 0)
        FallarArchivo(ruta, TextoSistema(errno));
    temporal.setAutoRemove(false);
}

bool PlataformaLinux::ReservarAlDuenio(const QString &ruta)
{
    // Changed through a descriptor of the file itself: a path swapped for a link meanwhile fails.
    const int descriptor =
        ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat datos{};
    const bool hecho = ::fstat(descriptor, &datos) == 0 && S_ISREG(datos.st_mode)
                       && ::fchmod(descriptor, S_IRUSR | S_IWUSR) == 0;
    ::close(descriptor);
    return hecho;
}

bool PlataformaLinux::ArchivoContiene(const QString &ruta, const QByteArray &contenido) const
{
    const int descriptor = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat datos{};
    bool igual = ::fstat(descriptor, &datos) == 0 && S_ISREG(datos.st_mode) && (datos.st_mode & 07777) == 0600
                 && datos.st_uid == ::geteuid() && datos.st_size == contenido.size();
    char bloque[65536];
    for (qsizetype leido = 0; igual && leido < contenido.size();) {
        const ssize_t n = ::read(descriptor, bloque, sizeof bloque);
        if (n < 0 && errno == EINTR)
            continue;
        igual = n > 0 && n <= contenido.size() - leido && std::memcmp(bloque, contenido.constData() + leido, size_t(n)) == 0;
        leido += n;
    }
    ::close(descriptor);
    return igual;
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
    const int descriptor = AbrirRegular(ruta, limite);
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

int PlataformaLinux::AbrirRegular(const QString &ruta, qint64 limite) const
{
    // Looked at before the open, so no device is ever opened; the caller checks again on the
    // descriptor, since another user may swap the file in between. O_NONBLOCK keeps a FIFO from
    // blocking the open, O_NOCTTY keeps a terminal from becoming the launcher's.
    if (!EsArchivoRegular(ruta, limite))
        return -1;
    return ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

void *PlataformaLinux::CargarBiblioteca(const QString &nombreORuta)
{
    // A bare name is the system's or the suite's own, found on the library path.
    if (nombreORuta.contains(QLatin1Char('/')) && !EsBibliotecaEntera(nombreORuta))
        return nullptr;
    return ::dlopen(QFile::encodeName(nombreORuta).constData(), RTLD_NOW | RTLD_LOCAL);
}

bool PlataformaLinux::EsBibliotecaEntera(const QString &ruta) const
{
    const int descriptor = AbrirRegular(ruta, std::numeric_limits<qint64>::max());
    if (descriptor < 0)
        return false;
    const bool entera = ElfEntero(descriptor);
    ::close(descriptor);
    return entera;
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

bool PlataformaLinux::EnBiblioteca(const void *direccion, void *biblioteca) const
{
    link_map *deBiblioteca = nullptr;
    if (!biblioteca || ::dlinfo(biblioteca, RTLD_DI_LINKMAP, &deBiblioteca) != 0)
        return false;
    Dl_info datos{};
    link_map *deDireccion = nullptr;
    return ::dladdr1(direccion, &datos, reinterpret_cast<void **>(&deDireccion), RTLD_DL_LINKMAP) != 0 &&
           deDireccion == deBiblioteca;
}

bool PlataformaLinux::PilaPasaPor(void *biblioteca) const
{
    // The frames nearest the call come first: a module's handler lies a few dozen frames down.
    void *marcos[512];
    const int cuantos = ::backtrace(marcos, static_cast<int>(std::size(marcos)));
    return std::any_of(marcos, marcos + cuantos, [&](const void *marco) { return EnBiblioteca(marco, biblioteca); });
}

void *PlataformaLinux::SimboloYaCargado(const char *biblioteca, const char *nombre) const
{
    void *cargada = ::dlopen(biblioteca, RTLD_LAZY | RTLD_NOLOAD);
    if (!cargada)
        return nullptr;
    void *simbolo = ::dlsym(cargada, nombre);
    ::dlclose(cargada); // the reference RTLD_NOLOAD took; the library stays as loaded as it was
    return simbolo;
}

// Linux gives up a connect still pending on shutdown as well.
void PlataformaLinux::CortarSocket(int socket) const { ::shutdown(socket, SHUT_RDWR); }

namespace {
bool EsSocketTcp(int descriptor)
{
    int familia = 0;
    int tipo = 0;
    socklen_t largo = sizeof familia;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_DOMAIN, &familia, &largo) != 0)
        return false;
    largo = sizeof tipo;
    return ::getsockopt(descriptor, SOL_SOCKET, SO_TYPE, &tipo, &largo) == 0 &&
           (familia == AF_INET || familia == AF_INET6) && tipo == SOCK_STREAM;
}
} // namespace

std::vector<Plataforma::RSocketTcp> PlataformaLinux::SocketsTcp() const
{
    std::vector<RSocketTcp> sockets;
    DIR *descriptores = ::opendir("/proc/self/fd");
    if (!descriptores)
        return sockets;
    while (const dirent *entrada = ::readdir(descriptores)) {
        char *fin = nullptr;
        const long descriptor = std::strtol(entrada->d_name, &fin, 10);
        struct stat datos
        {
        };
        if (fin == entrada->d_name || *fin != '\0' || descriptor == ::dirfd(descriptores) ||
            ::fstat(static_cast<int>(descriptor), &datos) != 0 || !S_ISSOCK(datos.st_mode))
            continue;
        if (EsSocketTcp(static_cast<int>(descriptor)))
            sockets.push_back({static_cast<int>(descriptor), static_cast<uint64_t>(datos.st_ino)});
    }
    ::closedir(descriptores);
    return sockets;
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
        // Switched on is not enough: a port without its cable is up but not running, and the desk
        // cannot be reached at its address.
        const bool activa = (actual->ifa_flags & IFF_UP) && (actual->ifa_flags & IFF_RUNNING);
        direcciones.push_back({QString::fromLatin1(texto), activa, (actual->ifa_flags & IFF_LOOPBACK) != 0});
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
