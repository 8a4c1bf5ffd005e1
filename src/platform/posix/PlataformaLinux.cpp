#include "platform/posix/PlataformaLinux.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/stat.h>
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

QString TextoSistema(int codigo) { return QString::fromLocal8Bit(std::strerror(codigo)); }

// The file that a save replaces: the end of the chain of symbolic links, as QSaveFile follows it.
QFileInfo DestinoDeEnlaces(const QString &ruta)
{
    QFileInfo destino(ruta);
    for (int saltos = 0; destino.isSymLink() && saltos < 128; ++saltos)
        destino.setFile(destino.symLinkTarget());
    return destino;
}

// The six characters that earlier saves and QSaveFile's named fallback put after "<name>.". A
// suffix of lower-case letters alone is not taken: it is the kind of name a person gives a copy
// ("Arvelo.xml.backup").
bool EsSufijoTemporal(QStringView sufijo)
{
    const auto alfanumerico = [](QChar c) { return c.isDigit() || (c.unicode() < 0x80 && c.isLetter()); };
    return sufijo.size() == 6 && std::all_of(sufijo.begin(), sufijo.end(), alfanumerico)
           && !std::all_of(sufijo.begin(), sufijo.end(), [](QChar c) { return c.isLower(); });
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

// Whether the file already holds exactly these bytes and is the user's alone, as a save leaves it.
bool YaContiene(const QString &ruta, const QByteArray &contenido)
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
} // namespace

// QSaveFile writes an unnamed temporary file (O_TMPFILE) in the folder of the link's target,
// flushes it to disk and renames it over the target: a link stays a link, the old file or the new
// one survives a crash, and a save cut short by a kill leaves no temporary file behind.
void PlataformaLinux::EscribirArchivoAtomico(const QString &ruta, const QByteArray &contenido)
{
    // The same bytes need no write and, above all, no flush to disk; only the modification time
    // would differ.
    if (YaContiene(ruta, contenido))
        return;
    const QFileInfo destino = DestinoDeEnlaces(ruta);
    // QSaveFile tells these two in words of its own; the message carries the system's text.
    if (destino.isDir())
        FallarArchivo(ruta, TextoSistema(EISDIR));
    if (destino.exists() && !destino.isWritable())
        FallarArchivo(ruta, TextoSistema(EACCES));
    QuitarTemporalesAbandonados(destino);
    QSaveFile archivo(ruta);
    const bool correcto = archivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
                          && archivo.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
                          && archivo.write(contenido) == contenido.size() && archivo.commit();
    if (!correcto)
        FallarArchivo(ruta, archivo.errorString());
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

QStringList PlataformaLinux::DireccionesIPv4() const
{
    char nombre[256] = {};
    if (::gethostname(nombre, sizeof nombre - 1) != 0)
        return {};
    addrinfo pista{};
    pista.ai_family = AF_INET;
    pista.ai_socktype = SOCK_STREAM;
    addrinfo *resultado = nullptr;
    if (::getaddrinfo(nombre, nullptr, &pista, &resultado) != 0)
        return {};
    QStringList direcciones;
    for (addrinfo *actual = resultado; actual; actual = actual->ai_next) {
        char texto[INET_ADDRSTRLEN] = {};
        const auto *ipv4 = reinterpret_cast<const sockaddr_in *>(actual->ai_addr);
        if (::inet_ntop(AF_INET, &ipv4->sin_addr, texto, sizeof texto))
            direcciones.append(QString::fromLatin1(texto));
    }
    ::freeaddrinfo(resultado);
    direcciones.removeDuplicates();
    return direcciones;
}

void PlataformaLinux::AbrirConEscritorio(const QString &ruta)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
}
