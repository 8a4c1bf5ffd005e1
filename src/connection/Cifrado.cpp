#include "connection/Cifrado.h"

#include <QByteArray>
#include <QtEndian>
#include <memory>
#include <openssl/err.h>
#include <openssl/evp.h>

#include "comun/EArvelo.h"
#include "launcher/TFrmArvelo.h"

namespace {
constexpr int kBytesClave = 16;
constexpr int kBytesBloque = 16;
// Our own code for a failure that OpenSSL left no error for.
constexpr unsigned long kCodigoSinDetalle = 1;

using UCifrador = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

QByteArray BytesUtf16LE(const QString &texto)
{
    QByteArray bytes(texto.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < texto.size(); ++i)
        qToLittleEndian<char16_t>(texto.at(i).unicode(), bytes.data() + 2 * i);
    return bytes;
}

QString TextoUtf16LE(const QByteArray &bytes)
{
    QString texto(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < texto.size(); ++i)
        texto[i] = QChar(qFromLittleEndian<char16_t>(bytes.constData() + 2 * i));
    return texto;
}

[[noreturn]] void FallarOpenSsl()
{
    const unsigned long codigo = ERR_get_error();
    ERR_clear_error();
    const char *razon = codigo ? ERR_reason_error_string(codigo) : nullptr;
    const QString descripcion = razon ? QString::fromUtf8(razon) : QStringLiteral("Error de la biblioteca de cifrado");
    throw ESistema(QStringLiteral("System Error.  Code: %1.\r\n%2%3")
                       .arg(codigo ? codigo : kCodigoSinDetalle)
                       .arg(descripcion, QString()));
}

QByteArray Clave(const QString &frase)
{
    const QByteArray bytes = BytesUtf16LE(frase);
    unsigned char resumen[EVP_MAX_MD_SIZE];
    unsigned int largo = 0;
    if (EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), resumen, &largo, EVP_sha256(), nullptr) != 1)
        FallarOpenSsl();
    return QByteArray(reinterpret_cast<const char *>(resumen), kBytesClave);
}

UCifrador NuevoCifrador(const QString &frase, bool cifrar)
{
    UCifrador contexto(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    const unsigned char vector[kBytesBloque] = {};
    const QByteArray clave = Clave(frase);
    if (!contexto || EVP_CipherInit_ex(contexto.get(), EVP_aes_128_cbc(), nullptr,
                                       reinterpret_cast<const unsigned char *>(clave.constData()), vector,
                                       cifrar ? 1 : 0) != 1)
        FallarOpenSsl();
    return contexto;
}

QByteArray Procesar(const QByteArray &entrada, const QString &frase, bool cifrar)
{
    UCifrador contexto = NuevoCifrador(frase, cifrar);
    QByteArray salida(entrada.size() + kBytesBloque, Qt::Uninitialized);
    auto *destino = reinterpret_cast<unsigned char *>(salida.data());
    int escritos = 0;
    int finales = 0;
    if (EVP_CipherUpdate(contexto.get(), destino, &escritos, reinterpret_cast<const unsigned char *>(entrada.constData()),
                         static_cast<int>(entrada.size())) != 1 ||
        EVP_CipherFinal_ex(contexto.get(), destino + escritos, &finales) != 1)
        FallarOpenSsl();
    salida.truncate(escritos + finales);
    return salida;
}

// Whole groups of four characters only; a shorter group at the end is left out.
QByteArray DecodificarBase64(const QString &texto)
{
    return QByteArray::fromBase64(texto.left(texto.size() / 4 * 4).toLatin1());
}
} // namespace

QString CifrarConFrase(const QString &texto, const QString &frase)
{
    if (texto.isEmpty())
        return {};
    return QString::fromLatin1(Procesar(BytesUtf16LE(texto), frase, true).toBase64());
}

QString DescifrarConFrase(const QString &texto, const QString &frase)
{
    if (texto.isEmpty())
        return {};
    return TextoUtf16LE(Procesar(DecodificarBase64(texto), frase, false));
}

QString TFrmArvelo::CifrarTexto(const QString &texto, const QString &frase) { return CifrarConFrase(texto, frase); }

QString TFrmArvelo::DescifrarTexto(const QString &texto, const QString &frase)
{
    return DescifrarConFrase(texto, frase);
}
