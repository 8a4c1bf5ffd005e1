/*
 * Turns a text into an enciphered Base64 string under a pass phrase and back, calling OpenSSL
 * through a table of functions looked up at run time. CifrarConFrase passes UTF-16LE bytes to
 * Procesar and encodes what comes out; DescifrarConFrase decodes first and rebuilds the text last.
 * Both directions share Procesar and NuevoCifrador, told apart by one bool, so key, mode and
 * padding cannot drift apart between them. Cripto() hands the shared table to each step, and
 * failures leave as ESistema.
 */
#include "connection/Cifrado.h"

#include <QByteArray>
#include <QtEndian>
#include <memory>
#include <type_traits>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/proverr.h>

#include "comun/EArvelo.h"
#include "launcher/TFrmArvelo.h"
#include "platform/Plataforma.h"

namespace {
constexpr int kBytesClave = 16;
constexpr int kBytesBloque = 16;
// Our own code for a failure that OpenSSL left no error for.
constexpr unsigned long kCodigoSinDetalle = 1;

// Used while the function table is still being filled, when OpenSSL's error queue cannot be asked,
// so the message carries the fixed code 1.
[[noreturn]] void FallarSinBiblioteca(const char *falta)
{
    throw ESistema(QStringLiteral("System Error.  Code: %1.\r\nNo se pudo cargar %2 de la biblioteca de cifrado %3")
                       .arg(kCodigoSinDetalle)
                       .arg(QString::fromLatin1(falta), QStringLiteral(ARVELO_BIBLIOTECA_CIFRADO)));
}

// The functions of the crypto library that the cipher calls, by their own names. The library is
// loaded at the first password ciphered or deciphered, not at start-up, and stays loaded.
struct RFuncionesCifrado
{
    // Each member has the type of the OpenSSL function of the same name. The leading :: reaches
    // the global function rather than the member, and decltype does not evaluate it, so no link to
    // the library arises here.
    decltype(&::ERR_get_error) ERR_get_error = nullptr;
    decltype(&::ERR_clear_error) ERR_clear_error = nullptr;
    decltype(&::EVP_Digest) EVP_Digest = nullptr;
    decltype(&::EVP_sha256) EVP_sha256 = nullptr;
    decltype(&::EVP_CIPHER_CTX_new) EVP_CIPHER_CTX_new = nullptr;
    decltype(&::EVP_CIPHER_CTX_free) EVP_CIPHER_CTX_free = nullptr;
    decltype(&::EVP_CipherInit_ex) EVP_CipherInit_ex = nullptr;
    decltype(&::EVP_aes_128_cbc) EVP_aes_128_cbc = nullptr;
    decltype(&::EVP_CipherUpdate) EVP_CipherUpdate = nullptr;
    decltype(&::EVP_CipherFinal_ex) EVP_CipherFinal_ex = nullptr;
};

RFuncionesCifrado CargarFuncionesCifrado()
{
    Plataforma &plataforma = Plataforma::Actual();
    void *biblioteca = plataforma.CargarBiblioteca(QStringLiteral(ARVELO_BIBLIOTECA_CIFRADO));
    if (!biblioteca)
        FallarSinBiblioteca("el archivo");
    // The cast takes its type from the member passed in, so each pointer gets its own signature.
    // One missing symbol throws, so a table with gaps is never returned.
    const auto tomar = [&](auto &funcion, const char *nombre) {
        funcion = reinterpret_cast<std::remove_reference_t<decltype(funcion)>>(plataforma.BuscarSimbolo(biblioteca, nombre));
        if (!funcion)
            FallarSinBiblioteca(nombre);
    };
    RFuncionesCifrado f;
    tomar(f.ERR_get_error, "ERR_get_error");
    tomar(f.ERR_clear_error, "ERR_clear_error");
    tomar(f.EVP_Digest, "EVP_Digest");
    tomar(f.EVP_sha256, "EVP_sha256");
    tomar(f.EVP_CIPHER_CTX_new, "EVP_CIPHER_CTX_new");
    tomar(f.EVP_CIPHER_CTX_free, "EVP_CIPHER_CTX_free");
    tomar(f.EVP_CipherInit_ex, "EVP_CipherInit_ex");
    tomar(f.EVP_aes_128_cbc, "EVP_aes_128_cbc");
    tomar(f.EVP_CipherUpdate, "EVP_CipherUpdate");
    tomar(f.EVP_CipherFinal_ex, "EVP_CipherFinal_ex");
    return f;
}

const RFuncionesCifrado &Cripto()
{
    // Built once, on the first call, even if several threads arrive together. If loading throws,
    // the static stays uninitialised and the next call tries again.
    static const RFuncionesCifrado funciones = CargarFuncionesCifrado();
    return funciones;
}

struct RLiberarCifrador
{
    void operator()(EVP_CIPHER_CTX *contexto) const { Cripto().EVP_CIPHER_CTX_free(contexto); }
};
using UCifrador = std::unique_ptr<EVP_CIPHER_CTX, RLiberarCifrador>;

QByteArray BytesUtf16LE(const QString &texto)
{
    // Two bytes for each UTF-16 unit, low byte first on any machine: "Añ" gives 41 00 F1 00. A
    // character outside the basic plane is two units, hence four bytes. The loop writes every byte
    // of the uninitialised buffer.
    QByteArray bytes(texto.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < texto.size(); ++i)
        qToLittleEndian<char16_t>(texto.at(i).unicode(), bytes.data() + 2 * i);
    return bytes;
}

QString TextoUtf16LE(const QByteArray &bytes)
{
    // The division drops an odd last byte: five bytes give two characters.
    QString texto(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < texto.size(); ++i)
        texto[i] = QChar(qFromLittleEndian<char16_t>(bytes.constData() + 2 * i));
    return texto;
}

// The library's own reasons are English: the user is told in Spanish. A stored text that another
// pass phrase enciphered, or that was damaged, fails with one of these.
bool EsDatoNoValido(unsigned long codigo)
{
    // Reason numbers only have meaning within the library that raised them, so the library is told
    // apart first. The same two failures can come from the provider or from the EVP layer.
    const int razon = ERR_GET_REASON(codigo);
    switch (ERR_GET_LIB(codigo)) {
    case ERR_LIB_PROV:
        return razon == PROV_R_BAD_DECRYPT || razon == PROV_R_WRONG_FINAL_BLOCK_LENGTH;
    case ERR_LIB_EVP:
        return razon == EVP_R_BAD_DECRYPT || razon == EVP_R_WRONG_FINAL_BLOCK_LENGTH;
    default:
        return false;
    }
}

[[noreturn]] void FallarOpenSsl()
{
    // Takes the oldest error, then empties the queue so that a later failure does not report a
    // leftover of this one. The order matters: clearing first would lose the code. With an empty
    // queue the code is 0, which gets the general description and is shown as 1.
    const unsigned long codigo = Cripto().ERR_get_error();
    Cripto().ERR_clear_error();
    const QString descripcion = EsDatoNoValido(codigo) ? QStringLiteral("Datos no válidos.")
                                                       : QStringLiteral("Error de la biblioteca de cifrado");
    throw ESistema(QStringLiteral("System Error.  Code: %1.\r\n%2%3")
                       .arg(codigo ? codigo : kCodigoSinDetalle)
                       .arg(descripcion, QString()));
}

QByteArray Clave(const QString &frase)
{
    const QByteArray bytes = BytesUtf16LE(frase);
    unsigned char resumen[EVP_MAX_MD_SIZE];
    unsigned int largo = 0;
    const RFuncionesCifrado &cripto = Cripto();
    if (cripto.EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), resumen, &largo, cripto.EVP_sha256(),
                          nullptr) != 1)
        FallarOpenSsl();
    // SHA-256 fills 32 bytes of the buffer and the first 16 become the AES-128 key. The length is
    // given because a digest may contain zero bytes, and the bytes are copied out of the local
    // buffer.
    return QByteArray(reinterpret_cast<const char *>(resumen), kBytesClave);
}

UCifrador NuevoCifrador(const QString &frase, bool cifrar)
{
    const RFuncionesCifrado &cripto = Cripto();
    UCifrador contexto(cripto.EVP_CIPHER_CTX_new());
    const unsigned char vector[kBytesBloque] = {};
    const QByteArray clave = Clave(frase);
    // The null test comes first, so a failed allocation never reaches the initialisation. If
    // anything here throws, the smart pointer frees the context.
    if (!contexto || cripto.EVP_CipherInit_ex(contexto.get(), cripto.EVP_aes_128_cbc(), nullptr,
                                              reinterpret_cast<const unsigned char *>(clave.constData()), vector,
                                              cifrar ? 1 : 0) != 1)
        FallarOpenSsl();
    return contexto;
}

QByteArray Procesar(const QByteArray &entrada, const QString &frase, bool cifrar)
{
    UCifrador contexto = NuevoCifrador(frase, cifrar);
    // Padding adds 1 to 16 bytes, so one extra block is always enough: 10 bytes become 16, and 16
    // become 32.
    QByteArray salida(entrada.size() + kBytesBloque, Qt::Uninitialized);
    auto *destino = reinterpret_cast<unsigned char *>(salida.data());
    int escritos = 0;
    int finales = 0;
    const RFuncionesCifrado &cripto = Cripto();
    // The final step writes just after what the update wrote, and runs only if the update
    // succeeded. When deciphering, it is the step that checks and removes the padding.
    if (cripto.EVP_CipherUpdate(contexto.get(), destino, &escritos,
                                reinterpret_cast<const unsigned char *>(entrada.constData()),
                                static_cast<int>(entrada.size())) != 1 ||
        cripto.EVP_CipherFinal_ex(contexto.get(), destino + escritos, &finales) != 1)
        FallarOpenSsl();
    // Cuts off the unwritten tail, which would otherwise reach the caller as uninitialised bytes.
    salida.truncate(escritos + finales);
    return salida;
}

// Whole groups of four characters only; a shorter group at the end is left out.
QByteArray DecodificarBase64(const QString &texto)
{
    // Ten characters keep eight. Characters outside the Base64 alphabet are skipped without an
    // error, so a damaged text is noticed by the cipher, not here.
    return QByteArray::fromBase64(texto.left(texto.size() / 4 * 4).toLatin1());
}
} // namespace

QString CifrarConFrase(const QString &texto, const QString &frase)
{
    // Without this return an empty text would come out as one block of padding. It also spares
    // loading the library.
    if (texto.isEmpty())
        return {};
    return QString::fromLatin1(Procesar(BytesUtf16LE(texto), frase, true).toBase64());
}

QString DescifrarConFrase(const QString &texto, const QString &frase)
{
    // Only a text that is empty from the start returns here. One of one to three characters
    // decodes to no bytes and fails in the final cipher step.
    if (texto.isEmpty())
        return {};
    return TextoUtf16LE(Procesar(DecodificarBase64(texto), frase, false));
}

QString TFrmArvelo::CifrarTexto(const QString &texto, const QString &frase) { return CifrarConFrase(texto, frase); }

QString TFrmArvelo::DescifrarTexto(const QString &texto, const QString &frase)
{
    return DescifrarConFrase(texto, frase);
}
