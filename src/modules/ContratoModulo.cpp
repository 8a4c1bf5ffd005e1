/*
 * Carries calls across the boundary to the suite's libraries. For a module's exports, each text is
 * first copied into a string owned by a TCadenaOle, and the foreign function then runs inside
 * LlamarExportacion, which turns what it throws into EArvelo. Enciphering a password takes a path
 * of its own: the library is found by name, the text crosses as UTF-8, and a failure at any step
 * ends in one fixed message.
 */
#include "modules/ContratoModulo.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>

#include "comun/EArvelo.h"

// The length is clamped before it is narrowed to 32 bits, so an over-long text is cut instead of
// wrapping round to a small length.
TCadenaOle::TCadenaOle(const QString &texto)
    : fCadena(VlmAllocString(reinterpret_cast<const char16_t *>(texto.constData()),
                             static_cast<uint32_t>(std::min<qsizetype>(texto.size(), UINT32_MAX))))
{
    // A null pointer means failure only when there was text to copy.
    if (!fCadena && !texto.isEmpty())
        throw std::bad_alloc();
}

TCadenaOle::~TCadenaOle() { VlmFreeString(fCadena); }

uint32_t LlamarVlmLoadDll(VlmLoadDllProc cargar, const RArgumentosCarga &argumentos)
{
    // Named locals keep the eight strings alive until cargar returns and release them even when it
    // throws. The pointers dangle afterwards, so the module has to copy what it wants to keep.
    const TCadenaOle protocolo(argumentos.Protocolo), alias(argumentos.Alias), servidor(argumentos.Servidor),
        usuario(argumentos.Usuario), password(argumentos.Password), empresaPermisos(argumentos.EmpresaPermisos),
        parametros(argumentos.Parametros), versionFecha(argumentos.VersionFecha);
    return LlamarExportacion("VlmLoadDll", [&] {
        return cargar(argumentos.VentanaAplicacion, protocolo.Puntero(), alias.Puntero(), servidor.Puntero(),
                      usuario.Puntero(), password.Puntero(), empresaPermisos.Puntero(), parametros.Puntero(),
                      versionFecha.Puntero());
    });
}

void LlamarCambiarTamano(CambiarTamanoProc cambiar, int32_t alto, int32_t ancho)
{
    LlamarExportacion("CambiarTamano", [&] { cambiar(alto, ancho); });
}

void LlamarSetParams(void *biblioteca, const QString &texto)
{
    if (const auto enviar = BuscarExportacion<SetParamsProc>(biblioteca, "SetParams")) {
        const TCadenaOle cadena(texto);
        LlamarExportacion("SetParams", [&] { enviar(cadena.Puntero()); });
    }
}

QString CifrarContrasena(const QString &password)
{
    return CifrarContrasenaCon(QStringLiteral("libVlmGnFunci.so"), password);
}

namespace {
QString Encriptar(const QString &biblioteca, const QString &password)
{
    // Loaded on first use and kept, like the import it stands for: a later load gives the same
    // library back, with whatever state it keeps between calls.
    void *const hdl = Plataforma::Actual().CargarBiblioteca(biblioteca);
    const auto encripta = BuscarExportacion<FStGn_EncriptaProc>(hdl, "FStGn_Encripta");
    if (!encripta)
        throw std::runtime_error("FStGn_Encripta");
    const QByteArray texto = password.toUtf8();
    // The result is released with free, so the library must have allocated it with malloc. An
    // empty password goes in as null, and a null result becomes an empty text.
    const std::unique_ptr<char, decltype(&std::free)> cifrado(encripta(texto.isEmpty() ? nullptr : texto.constData()),
                                                               &std::free);
    return QString::fromUtf8(cifrado.get());
}
} // namespace

QString CifrarContrasenaCon(const QString &biblioteca, const QString &password)
{
    try {
        return Encriptar(biblioteca, password);
    } catch (...) {
        // Replaces the cause, which may be no more than the export's name, and also covers
        // exceptions that are not standard ones.
        throw EArvelo(QStringLiteral("No se pudo cifrar la contraseña."));
    }
}
