/*
 * Puts the operating system behind the Plataforma interface for Linux: files, shared libraries,
 * sockets, the terminal and X11 windows. Plataforma::Actual hands out one static instance. File
 * lookups report failure through their return value, while EscribirArchivoAtomico and
 * ReemplazarSinSeguirEnlaces throw EArvelo. Bounded reads check the path before opening it and the
 * descriptor afterwards, and need both checks.
 */
#pragma once

#include <set>

#include "platform/Plataforma.h"

// Linux with X11: the POSIX parts live in posix/, the window-system parts in x11/.
class PlataformaLinux final : public Plataforma
{
public:
    QString VariableEntorno(const QString &nombre) const override;
    QString RutaEjecutable() const override;
    qint64 IdProceso() const override;
    QString CarpetaActual() const override;
    bool CambiarCarpetaActual(const QString &carpeta) override;
    QString CarpetaInicio() const override;
    void DesactivarVolcadosMemoria() override;
    void AlPedirseFin(std::function<void()> accion) override;

    bool ExisteArchivo(const QString &ruta) const override;
    bool EsEnlaceAjeno(const QString &ruta) const override;
    // The folder must end in a slash, as the two are simply joined for the exact match. Failing
    // that, a lone name that differs only in case is returned, "Datos.XML" for "datos.xml"; with
    // none or several, nombre comes back unchanged.
    QString NombreEnCarpeta(const QString &carpeta, const QString &nombre) const override;
    bool CrearCarpetas(const QString &ruta) override;
    bool MoverArchivo(const QString &origen, const QString &destino) override;
    // Never overwrites: a taken name gives NombreOcupado, another failure gives Fallido with the
    // system's text.
    RCreacion CrearArchivoNuevo(const QString &ruta, const QByteArray &contenido) override;
    std::optional<QDateTime> FechaModificacion(const QString &ruta) const override;
    void EscribirArchivoAtomico(const QString &ruta, const QByteArray &contenido) override;
    // Unlike EscribirArchivoAtomico, which writes through a link to a regular file, this puts a
    // new file in the link's place.
    void ReemplazarSinSeguirEnlaces(const QString &ruta, const QByteArray &contenido) override;
    bool ReservarAlDuenio(const QString &ruta) override;
    // Also false when the bytes match but the owner or the mode, 0600, does not.
    bool ArchivoContiene(const QString &ruta, const QByteArray &contenido) const override;
    // The limit is inclusive: with 10, a file of 10 bytes is returned and one of 11 gives nullopt.
    std::optional<QByteArray> LeerArchivoRegular(const QString &ruta, qint64 limite) const override;
    bool EsArchivoRegular(const QString &ruta, qint64 limite) const override;
    std::optional<std::array<uint16_t, 4>> NotaVersion(const QString &ruta) const override;

    void *CargarBiblioteca(const QString &nombreORuta) override;
    void *BuscarSimbolo(void *biblioteca, const char *nombre) override;
    void LiberarBiblioteca(void *biblioteca) override;
    bool EnBiblioteca(const void *direccion, void *biblioteca) const override;
    bool PilaPasaPor(void *biblioteca) const override;
    // The pointer holds only while something else keeps the library loaded, as no reference is
    // kept here.
    void *SimboloYaCargado(const char *biblioteca, const char *nombre) const override;
    // The descriptor stays open; closing it is left to its owner.
    void CortarSocket(int socket) const override;
    std::vector<RSocketTcp> SocketsTcp() const override;

    RResolucion DireccionesDeNombre(const QString &nombre, int milisegundos) const override;
    bool EsDireccionNumerica(const QString &texto) const override;
    std::vector<RDireccionInterfaz> DireccionesInterfaces() const override;

    void AbrirConEscritorio(const QString &ruta) override;

    // Without a usable terminal the result is nullopt, whereas an empty line gives an empty
    // string. A signal is raised again only once the echo and the earlier handlers are back.
    std::optional<QString> LeerClaveTerminal(const QString &pedido) override;

    // Window system (x11/).
    QByteArray PluginVentanas() const override;
    std::vector<uint32_t> VentanasNivelSuperior() const override;
    std::vector<RDatosVentana> DatosVentanas(const std::vector<uint32_t> &ventanas) const override;
    int32_t GrosorBarraTareas() const override;
    QSize TamanoCliente(uint32_t ventana) const override;
    bool VentanaMostrada(uint32_t ventana) const override;
    void EnfocarVentana(uint32_t ventana) override;
    uint32_t VentanaConFoco() const override;
    void AlPerderseLaPantalla(std::function<void()> accion) override;
    void AlMapearseVentana(uint32_t ventana, std::function<void()> accion) override;
    bool EsCambioDeMarco(const void *evento) const override;
    bool EsFocoPropio(const void *evento) const override;
    std::optional<QPoint> PosicionEnAntecesor(uint32_t ventana, uint32_t antecesor) const override;
    std::vector<uint32_t> Antecesores(uint32_t ventana) const override;
    uint32_t CrearVentanaPrueba(const QString &clase, const QRect &geometria, uint32_t duenio,
                                const QString &tipo) override;
    void DestruirVentanaPrueba(uint32_t ventana) override;
    void OcultarVentanaPrueba(uint32_t ventana) override;
    void MostrarVentanaPrueba(uint32_t ventana) override;
    bool EsperarVentanaDeProceso(qint64 proceso, int milisegundos) override;
    int TeclasRecibidas(uint32_t ventana) override;
    bool EsperarGestorVentanas(int milisegundos) override;

private:
    // A descriptor of the regular file of at most `limite` bytes, opened without blocking; -1 for
    // anything else, which is never opened.
    int AbrirRegular(const QString &ruta, qint64 limite) const;
    // Whether the path names a regular file that holds all that loading it maps.
    bool EsBibliotecaEntera(const QString &ruta) const;

    // The settings files whose abandoned temporary files this process has swept.
    std::set<QString> fArchivosBarridos;
};
