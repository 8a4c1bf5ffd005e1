#pragma once

#include <QString>
#include <cstdint>
#include <exception>

#include "comun/EArvelo.h"
#include "platform/Plataforma.h"
#include "velkor/qmod.h"

// A text as a suite library takes it: an OLE-style string, null when the text is empty, valid
// while this object lives.
class TCadenaOle
{
public:
    explicit TCadenaOle(const QString &texto);
    ~TCadenaOle();
    TCadenaOle(const TCadenaOle &) = delete;
    TCadenaOle &operator=(const TCadenaOle &) = delete;

    const char16_t *Puntero() const { return fCadena; }

private:
    char16_t *fCadena;
};

// An export of a loaded library as a function of the contract; null when it has none.
template <typename Funcion> Funcion BuscarExportacion(void *biblioteca, const char *nombre)
{
    return reinterpret_cast<Funcion>(Plataforma::Actual().BuscarSimbolo(biblioteca, nombre));
}

// Runs a call into a suite library. A standard exception it lets out goes on with its own text;
// anything else (a module may throw an int) becomes a message naming the export and whose it is,
// so that it is shown or ignored like any other error instead of ending the launcher. Only the
// text leaves: the exception's own type and destructor may live in the library, which a failed
// run unloads before the error is shown.
template <typename Llamada>
auto LlamarExportacion(const char *exportacion, Llamada &&llamada, const QString &deQuien = QStringLiteral("del módulo"))
{
    try {
        return llamada();
    } catch (const std::exception &error) {
        throw EArvelo(TextoError(error));
    } catch (...) {
        throw EArvelo(QStringLiteral("Error desconocido en %1 %2.").arg(QLatin1String(exportacion), deQuien));
    }
}

// Calls the module's CambiarTamano with the room of its window.
void LlamarCambiarTamano(CambiarTamanoProc cambiar, int32_t alto, int32_t ancho);

// What a run hands to a module's VlmLoadDll, in the order of its arguments.
struct RArgumentosCarga
{
    uint32_t VentanaAplicacion = 0;
    QString Protocolo;
    QString Alias;
    QString Servidor;
    QString Usuario;
    QString Password;
    QString EmpresaPermisos;
    QString Parametros;
    QString VersionFecha;
};

// Calls VlmLoadDll with the texts as OLE-style strings, freed after the call; gives its window id.
uint32_t LlamarVlmLoadDll(VlmLoadDllProc cargar, const RArgumentosCarga &argumentos);

// Calls SetParams of the loaded parameters library with the text; nothing when it has no such export.
void LlamarSetParams(void *biblioteca, const QString &texto);

// The password as the suite's password library enciphers it. Any failure, the library or its
// export missing included, fails with "No se pudo cifrar la contraseña.".
QString CifrarContrasena(const QString &password);
// The same with the library given by name or path.
QString CifrarContrasenaCon(const QString &biblioteca, const QString &password);
