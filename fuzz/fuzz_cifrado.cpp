// Deciphering any stored password text under the shipped pass phrase: it gives a text or fails
// with ESistema, as OpenSSL decides on its own; a deciphered text enciphers back to the stored
// bytes whenever they held whole UTF-16 units.
#include <QtEndian>
#include <memory>
#include <openssl/evp.h>
#include <optional>

#include "comun/EArvelo.h"
#include "comun/Fuzz.h"
#include "connection/Cifrado.h"
#include "settings/Instalacion.h"

namespace {
QByteArray Utf16LE(const QString &texto)
{
    QByteArray bytes(texto.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < texto.size(); ++i)
        qToLittleEndian<char16_t>(texto[i].unicode(), bytes.data() + 2 * i);
    return bytes;
}

// The stored text's cipher bytes: whole groups of four Base64 characters.
QByteArray BytesCifrados(const QString &texto) { return QByteArray::fromBase64(texto.left(texto.size() / 4 * 4).toLatin1()); }

// The plain bytes straight from OpenSSL, as the reference for what the cipher must give.
std::optional<QByteArray> Descifrado(const QByteArray &cifrado, const QString &frase)
{
    const QByteArray utf16 = Utf16LE(frase);
    unsigned char resumen[EVP_MAX_MD_SIZE];
    EVP_Digest(utf16.constData(), size_t(utf16.size()), resumen, nullptr, EVP_sha256(), nullptr);
    const unsigned char vector[16] = {};
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> contexto(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray claro(cifrado.size() + 16, Qt::Uninitialized);
    auto *destino = reinterpret_cast<unsigned char *>(claro.data());
    int escritos = 0;
    int finales = 0;
    if (EVP_DecryptInit_ex(contexto.get(), EVP_aes_128_cbc(), nullptr, resumen, vector) != 1
        || EVP_DecryptUpdate(contexto.get(), destino, &escritos, reinterpret_cast<const unsigned char *>(cifrado.constData()),
                             int(cifrado.size())) != 1
        || EVP_DecryptFinal_ex(contexto.get(), destino + escritos, &finales) != 1)
        return std::nullopt;
    claro.truncate(escritos + finales);
    return claro;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    PrepararProceso();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano)
{
    const QString texto = QString::fromUtf8(Bytes(datos, tamano));
    const QString &frase = Instalacion().FraseCifrado;
    const std::optional<QByteArray> referencia =
        texto.isEmpty() ? std::optional<QByteArray>(QByteArray()) : Descifrado(BytesCifrados(texto), frase);
    QString claro;
    try {
        claro = DescifrarConFrase(texto, frase);
    } catch (const ESistema &) {
        Exigir(!referencia, "solo falla lo que OpenSSL no descifra", texto);
        return 0;
    }
    Exigir(referencia.has_value(), "no se descifra lo que OpenSSL rechaza", texto);
    Exigir(Utf16LE(claro) == referencia->left(referencia->size() / 2 * 2),
           "el texto son las unidades UTF-16 descifradas", texto);
    const QString recifrado = CifrarConFrase(claro, frase);
    Exigir(DescifrarConFrase(recifrado, frase) == claro, "lo recifrado se descifra igual", texto);
    if (referencia->size() % 2 == 0)
        Exigir(BytesCifrados(recifrado) == BytesCifrados(texto), "lo recifrado son los mismos bytes", texto);
    return 0;
}
