#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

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
    virtual bool ExisteCarpeta(const QString &ruta) const = 0;
    virtual bool CrearCarpetas(const QString &ruta) = 0;
    virtual bool MoverArchivo(const QString &origen, const QString &destino) = 0;
    virtual std::optional<QDateTime> FechaModificacion(const QString &ruta) const = 0;
    // Replaces the file whole: a temporary file in the same folder, flushed, renamed over the old
    // one, readable by its owner only. Fails with the system's text.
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
};
