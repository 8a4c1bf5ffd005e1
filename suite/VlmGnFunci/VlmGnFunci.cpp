#include <cstdlib>
#include <cstring>
#include <openssl/evp.h>
#include <type_traits>

#include <velkor/qmod.h>

// The password as the database of this reference suite expects it: the upper-case hexadecimal
// SHA-256 of its UTF-8 bytes. A null text is the empty one; null comes back only on failure.
extern "C" char *FStGn_Encripta(const char *texto)
{
    const char *datos = texto ? texto : "";
    unsigned char resumen[EVP_MAX_MD_SIZE];
    unsigned int largo = 0;
    if (!EVP_Digest(datos, std::strlen(datos), resumen, &largo, EVP_sha256(), nullptr))
        return nullptr;
    char *hexadecimal = static_cast<char *>(std::malloc(2 * largo + 1));
    if (!hexadecimal)
        return nullptr;
    static const char kCifras[] = "0123456789ABCDEF";
    for (unsigned int i = 0; i < largo; ++i) {
        hexadecimal[2 * i] = kCifras[resumen[i] >> 4];
        hexadecimal[2 * i + 1] = kCifras[resumen[i] & 0x0F];
    }
    hexadecimal[2 * largo] = '\0';
    return hexadecimal;
}

static_assert(std::is_same_v<decltype(&FStGn_Encripta), FStGn_EncriptaProc>);
