#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The one interface to the operating system. Nothing outside src/platform/ includes an OS header;
// each operating system has its own implementation beside this file.
class Plataforma
{
public:
    virtual ~Plataforma() = default;

    // The implementation for the system the launcher runs on.
    static Plataforma &Actual();

    // Process and environment.
    virtual QString VariableEntorno(const QString &nombre) const = 0;
    virtual QString RutaEjecutable() const = 0;
    virtual qint64 IdProceso() const = 0;
    virtual QString CarpetaActual() const = 0;
    virtual bool CambiarCarpetaActual(const QString &carpeta) = 0;
    // The working folder the process started in, whatever folder it is in now.
    virtual QString CarpetaInicio() const = 0;
    // No core dumps for the process: a dump would hold the passwords of its memory in clear.
    virtual void DesactivarVolcadosMemoria() = 0;
    // Runs the action from the event loop, never inside the signal handler, each time the process
    // is asked to end (SIGTERM, SIGHUP: kill, systemd, the session's end). Call once, after the
    // application object exists; where the system cannot hand a signal to the loop, the signals
    // keep their default action.
    virtual void AlPedirseFin(std::function<void()> accion) = 0;

    // Files and folders. A symbolic link counts by its target.
    virtual bool ExisteArchivo(const QString &ruta) const = 0;
    // Whether the path is a symbolic link that another user owns: in a folder that others can
    // write to, such a link may name any file.
    virtual bool EsEnlaceAjeno(const QString &ruta) const = 0;
    // The name of the folder's file that is this one but for letter case, as the folder spells it;
    // the name as given when that file exists, or when none or several match.
    virtual QString NombreEnCarpeta(const QString &carpeta, const QString &nombre) const = 0;
    virtual bool CrearCarpetas(const QString &ruta) = 0;
    virtual bool MoverArchivo(const QString &origen, const QString &destino) = 0;
    // Writes a new file, readable by its owner only, and flushes it; a name that something holds
    // already is never replaced, whatever the file system. A failure carries the system's reason.
    enum class TCreacion { Hecho, NombreOcupado, Fallido };
    struct RCreacion
    {
        TCreacion Estado;
        QString Motivo;
    };
    virtual RCreacion CrearArchivoNuevo(const QString &ruta, const QByteArray &contenido) = 0;
    virtual std::optional<QDateTime> FechaModificacion(const QString &ruta) const = 0;
    // Replaces the file whole: a temporary file in the same folder, flushed, renamed over the old
    // one, readable by its owner only. A symbolic link stays one: its target is replaced, in the
    // target's folder. Fails with the system's text.
    virtual void EscribirArchivoAtomico(const QString &ruta, const QByteArray &contenido) = 0;
    // Replaces the file whole in the path's own folder, as above, but a symbolic link at the path
    // is replaced by the new file, never followed: for places other users can write to.
    virtual void ReemplazarSinSeguirEnlaces(const QString &ruta, const QByteArray &contenido) = 0;
    // Makes a regular file readable and writable by its owner only; a symbolic link at the path is
    // left as it is and gives false.
    virtual bool ReservarAlDuenio(const QString &ruta) = 0;
    // Whether the path names a regular file of the user's, readable by its owner only, that holds
    // exactly these bytes: as a save would leave it.
    virtual bool ArchivoContiene(const QString &ruta, const QByteArray &contenido) const = 0;
    // The bytes of a regular file of at most `limite` bytes. The open never blocks; a missing or
    // unreadable file, a FIFO, a device, a folder and a longer file all give none.
    virtual std::optional<QByteArray> LeerArchivoRegular(const QString &ruta, qint64 limite) const = 0;
    // Whether the path names a regular file of at most `limite` bytes; nothing is opened.
    virtual bool EsArchivoRegular(const QString &ruta, qint64 limite) const = 0;
    // The four numbers of a file's version note, read from the file without loading it.
    virtual std::optional<std::array<uint16_t, 4>> NotaVersion(const QString &ruta) const = 0;

    // Libraries: a bare name is looked up on the system's library path, a path is taken as it is.
    // A path loads only a regular file, and only one that is whole: a file cut short would be
    // mapped past its end, and the first touch there would kill the process.
    virtual void *CargarBiblioteca(const QString &nombreORuta) = 0;
    virtual void *BuscarSimbolo(void *biblioteca, const char *nombre) = 0;
    virtual void LiberarBiblioteca(void *biblioteca) = 0;
    // Whether the address lies in what the loaded library maps: its code or its data.
    virtual bool EnBiblioteca(const void *direccion, void *biblioteca) const = 0;
    // Whether code of the library is on the calling thread's stack now: a call into it that has not
    // returned, also one that lets events through on its own and so runs the caller's code again.
    virtual bool PilaPasaPor(void *biblioteca) const = 0;
    // A function of a library the process has loaded already, by the library's file name; null
    // when it is not loaded or has no such function. Safe from any thread.
    virtual void *SimboloYaCargado(const char *biblioteca, const char *nombre) const = 0;
    // Ends both directions of a socket, or gives up a connection still being made: a call waiting on
    // it returns at once.
    virtual void CortarSocket(int socket) const = 0;
    // A TCP socket the process holds: its descriptor, and its identity, which a descriptor closed
    // and given to another socket does not keep.
    struct RSocketTcp
    {
        int Descriptor = -1;
        uint64_t Nodo = 0;
        bool operator==(const RSocketTcp &) const = default;
    };
    // The TCP sockets, IPv4 and IPv6, that the process holds open now. Safe from any thread.
    virtual std::vector<RSocketTcp> SocketsTcp() const = 0;

    // Network: the addresses of a host name for a TCP connection, as numbers in the order the
    // system gives them to connect to. A look-up that takes longer than the milliseconds given is
    // left to end by itself, unwaited for: the system's resolver waits for a name server that
    // never answers as long as its own settings say.
    enum class TResolucion
    {
        Hallada,
        Inexistente, // the name servers say there is no such name
        Fallida,     // no name server gave an answer, or the look-up failed otherwise
        Vencida,     // no answer within the milliseconds given
    };
    struct RResolucion
    {
        TResolucion Estado = TResolucion::Fallida;
        QStringList Direcciones;
    };
    virtual RResolucion DireccionesDeNombre(const QString &nombre, int milisegundos) const = 0;
    // Whether the text is an IPv4 or IPv6 address in numbers, which needs no look-up.
    virtual bool EsDireccionNumerica(const QString &texto) const = 0;

    // One IPv4 address of a network interface.
    struct RDireccionInterfaz
    {
        QString Direccion;   // dotted decimal
        bool Activa = false; // the interface is up and running (it has its link)
        bool Bucle = false;  // a loopback interface
    };
    // The IPv4 addresses of the machine's interfaces in the system's interface order; empty when
    // the system does not tell them.
    virtual std::vector<RDireccionInterfaz> DireccionesInterfaces() const = 0;

    // Desktop: opens a file or a folder with the program the desktop associates with it.
    virtual void AbrirConEscritorio(const QString &ruta) = 0;

    // Terminal: shows the request on the process's controlling terminal and reads one line there
    // with the echo off, so what is typed shows nowhere. None when the process has no terminal; a
    // signal that ends the process (Ctrl+C) gives the terminal its echo back first, and one that is
    // ignored fails the reading.
    virtual std::optional<QString> LeerClaveTerminal(const QString &pedido) = 0;

    // ---- Window system ----
    // Window ids are the system's 32-bit ids (X11 window ids here).

    // The toolkit's platform plugin for the window system the launcher hosts windows of, chosen
    // before the application object exists.
    virtual QByteArray PluginVentanas() const = 0;

    // What the module-window search looks at in a top-level window.
    struct RDatosVentana
    {
        QString Clase;            // the class part of WM_CLASS
        uint32_t Duenio = 0;      // WM_TRANSIENT_FOR
        bool Herramienta = false; // a utility, toolbar, menu, dock or splash window
    };

    // The top-level client windows of the display in stacking order, bottom first.
    virtual std::vector<uint32_t> VentanasNivelSuperior() const = 0;
    // What the search looks at in each of the windows, in their order.
    virtual std::vector<RDatosVentana> DatosVentanas(const std::vector<uint32_t> &ventanas) const = 0;
    // The thickness of the first dock window (the smaller of its width and height); 0 with none.
    virtual int32_t GrosorBarraTareas() const = 0;
    // The size of a window's client area; empty when the window is gone.
    virtual QSize TamanoCliente(uint32_t ventana) const = 0;
    // Whether a window is shown: mapped, or kept unmapped inside a window manager's frame (an
    // iconified window). A window that is gone is not.
    virtual bool VentanaMostrada(uint32_t ventana) const = 0;
    // Gives a viewable window the keyboard focus; a window that is gone or not viewable is left alone.
    virtual void EnfocarVentana(uint32_t ventana) = 0;
    virtual uint32_t VentanaConFoco() const = 0;
    // Runs the action once when the connection to the window system breaks, just before the toolkit
    // ends the process: nothing can be shown any more, but the launcher's objects still live. An
    // empty action stops it.
    virtual void AlPerderseLaPantalla(std::function<void()> accion) = 0;
    // Runs the action once, from the event loop, when the window is mapped by whoever owns it (at
    // once if it already is); a later call watches another window instead, an empty action none.
    virtual void AlMapearseVentana(uint32_t ventana, std::function<void()> accion) = 0;
    // Whether a native event of the toolkit tells that the window manager changed a window's frame.
    virtual bool EsCambioDeMarco(const void *evento) const = 0;
    // Whether a native event of the toolkit tells that its window took the keyboard focus itself,
    // not a window inside it nor the one under the pointer.
    virtual bool EsFocoPropio(const void *evento) const = 0;
    // Where a window's origin lies in an ancestor's coordinates; none when it is not a descendant.
    virtual std::optional<QPoint> PosicionEnAntecesor(uint32_t ventana, uint32_t antecesor) const = 0;
    // A window's ancestors, its parent first and the root last; empty for the root or a window
    // that does not exist.
    virtual std::vector<uint32_t> Antecesores(uint32_t ventana) const = 0;

    // For tests and benchmarks: a bare mapped top-level window on a connection of its own, standing
    // for a module's window that takes its own keys and clicks; tipo is a _NET_WM_WINDOW_TYPE
    // suffix ("DOCK", "UTILITY"), empty for a normal window.
    virtual uint32_t CrearVentanaPrueba(const QString &clase, const QRect &geometria, uint32_t duenio = 0,
                                        const QString &tipo = {}) = 0;
    virtual void DestruirVentanaPrueba(uint32_t ventana) = 0;
    virtual void OcultarVentanaPrueba(uint32_t ventana) = 0;
    virtual void MostrarVentanaPrueba(uint32_t ventana) = 0;
    // Waits until a top-level window of the process is mapped; false when the time runs out first.
    virtual bool EsperarVentanaDeProceso(qint64 proceso, int milisegundos) = 0;
    // The key presses a test window has received so far.
    virtual int TeclasRecibidas(uint32_t ventana) = 0;
    // Waits until the window manager has handled what it was sent before: it answers a request for
    // a frame's extents in its turn. False with no window manager, or when the time runs out first.
    virtual bool EsperarGestorVentanas(int milisegundos) = 0;
};
