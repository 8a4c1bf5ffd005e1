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

    // Files and folders. A symbolic link counts by its target.
    virtual bool ExisteArchivo(const QString &ruta) const = 0;
    virtual bool CrearCarpetas(const QString &ruta) = 0;
    virtual bool MoverArchivo(const QString &origen, const QString &destino) = 0;
    virtual std::optional<QDateTime> FechaModificacion(const QString &ruta) const = 0;
    // Replaces the file whole: a temporary file in the same folder, flushed, renamed over the old
    // one, readable by its owner only. A symbolic link stays one: its target is replaced, in the
    // target's folder. A file that already holds these bytes, readable by its owner only, is left
    // as it is. Fails with the system's text.
    virtual void EscribirArchivoAtomico(const QString &ruta, const QByteArray &contenido) = 0;
    // The four numbers of a file's version note, read from the file without loading it.
    virtual std::optional<std::array<uint16_t, 4>> NotaVersion(const QString &ruta) const = 0;

    // Libraries: a bare name is looked up on the system's library path, a path is taken as it is.
    virtual void *CargarBiblioteca(const QString &nombreORuta) = 0;
    virtual void *BuscarSimbolo(void *biblioteca, const char *nombre) = 0;
    virtual void LiberarBiblioteca(void *biblioteca) = 0;

    // Network: the machine's IPv4 addresses in the resolver's order; empty when the look-up fails.
    virtual QStringList DireccionesIPv4() const = 0;

    // Desktop: opens a file or a folder with the program the desktop associates with it.
    virtual void AbrirConEscritorio(const QString &ruta) = 0;

    // ---- Window system ----
    // Window ids are the system's 32-bit ids (X11 window ids here).

    // What the module-window search looks at in a top-level window.
    struct RDatosVentana
    {
        QString Clase;            // the class part of WM_CLASS
        uint32_t Duenio = 0;      // WM_TRANSIENT_FOR
        bool Herramienta = false; // a utility, toolbar, menu, dock or splash window
    };

    // The top-level client windows of the display in stacking order, bottom first.
    virtual std::vector<uint32_t> VentanasNivelSuperior() const = 0;
    virtual RDatosVentana DatosVentana(uint32_t ventana) const = 0;
    // The thickness of the first dock window (the smaller of its width and height); 0 with none.
    virtual int32_t GrosorBarraTareas() const = 0;
    // The size of a window's client area; empty when the window is gone.
    virtual QSize TamanoCliente(uint32_t ventana) const = 0;
    // Gives a viewable window the keyboard focus; a window that is gone or not viewable is left alone.
    virtual void EnfocarVentana(uint32_t ventana) = 0;
    virtual uint32_t VentanaConFoco() const = 0;
    // Whether a native event of the toolkit tells that the window manager changed a window's frame.
    virtual bool EsCambioDeMarco(const void *evento) const = 0;
    // Where a window's origin lies in an ancestor's coordinates; none when it is not a descendant.
    virtual std::optional<QPoint> PosicionEnAntecesor(uint32_t ventana, uint32_t antecesor) const = 0;

    // For tests and benchmarks: a bare mapped top-level window on a connection of its own, standing
    // for a module's window; tipo is a _NET_WM_WINDOW_TYPE suffix ("DOCK", "UTILITY"), empty for a
    // normal window.
    virtual uint32_t CrearVentanaPrueba(const QString &clase, const QRect &geometria, uint32_t duenio = 0,
                                        const QString &tipo = {}) = 0;
    virtual void DestruirVentanaPrueba(uint32_t ventana) = 0;
    // Waits until a top-level window of the process is mapped; false when the time runs out first.
    virtual bool EsperarVentanaDeProceso(qint64 proceso, int milisegundos) = 0;
};
