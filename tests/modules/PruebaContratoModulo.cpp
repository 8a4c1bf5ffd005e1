#include <QCryptographicHash>
#include <cstring>
#include <gtest/gtest.h>

#include "comun/EArvelo.h"
#include "comun/Entorno.h"
#include "modules/ContratoModulo.h"

namespace {
// Reads the length prefix held in the four bytes before the first character. The pointer must not
// be null, so the caller asserts that first.
uint32_t BytesDelante(const char16_t *cadena)
{
    uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<const unsigned char *>(cadena) - 4, 4);
    return bytes;
}

TEST(TCadenaOle, LlevaSuLargoEnBytesDelanteYUnNulDetras)
{
    // The emoji takes a surrogate pair, so the third text is four UTF-16 units: its prefix must be
    // 8 and its terminator sits at index 4.
    const QString casos[] = {QStringLiteral("hola"), QStringLiteral("ñ"), QString::fromUtf8("a\xF0\x9F\x98\x80z")};
    for (const QString &texto : casos) {
        const TCadenaOle cadena(texto);
        ASSERT_NE(cadena.Puntero(), nullptr);
        EXPECT_EQ(BytesDelante(cadena.Puntero()), 2 * texto.size());
        EXPECT_EQ(std::memcmp(cadena.Puntero(), texto.constData(), 2 * texto.size()), 0);
        EXPECT_EQ(cadena.Puntero()[texto.size()], u'\0');
    }
}

TEST(TCadenaOle, UnTextoVacioEsUnPunteroNulo)
{
    EXPECT_EQ(TCadenaOle(QString()).Puntero(), nullptr);
    EXPECT_EQ(TCadenaOle(QStringLiteral("")).Puntero(), nullptr);
}

TEST(BuscarExportacion, UnaBibliotecaSinVlmLoadDllNoLaDa)
{
    void *sinCarga = Plataforma::Actual().CargarBiblioteca(CarpetaBinarios() + "/XGNSINLOAD.qmod");
    ASSERT_NE(sinCarga, nullptr);
    EXPECT_EQ(BuscarExportacion<VlmLoadDllProc>(sinCarga, "VlmLoadDll"), nullptr);
    // Finding this name through the same handle shows that the null above comes from the absent
    // export, not from a broken lookup.
    EXPECT_NE(BuscarExportacion<CambiarTamanoProc>(sinCarga, "CambiarTamano"), nullptr);
    Plataforma::Actual().LiberarBiblioteca(sinCarga);
}

TEST(EnBiblioteca, UnaDireccionEstaSoloEnLaBibliotecaQueLaLleva)
{
    Plataforma &plataforma = Plataforma::Actual();
    void *sinCarga = plataforma.CargarBiblioteca(CarpetaBinarios() + "/XGNSINLOAD.qmod");
    void *sinDescarga = plataforma.CargarBiblioteca(CarpetaBinarios() + "/XGNSINDESCARGA.qmod");
    ASSERT_NE(sinCarga, nullptr);
    ASSERT_NE(sinDescarga, nullptr);
    const void *funcion = plataforma.BuscarSimbolo(sinCarga, "CambiarTamano");
    EXPECT_TRUE(plataforma.EnBiblioteca(funcion, sinCarga));
    EXPECT_FALSE(plataforma.EnBiblioteca(funcion, sinDescarga));
    EXPECT_FALSE(plataforma.EnBiblioteca(reinterpret_cast<const void *>(&BytesDelante), sinCarga));
    plataforma.LiberarBiblioteca(sinDescarga);
    plataforma.LiberarBiblioteca(sinCarga);
}

TEST(CifrarContrasena, DaElResumenDeLaBibliotecaDeLaSuite)
{
    // The null QString must give the digest of zero bytes, in uppercase hex like the others.
    const QString casos[] = {QStringLiteral("hola"), QString(), QString::fromUtf8("contraseña \xF0\x9F\x98\x80")};
    for (const QString &password : casos) {
        const QString esperado =
            QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex().toUpper());
        EXPECT_EQ(CifrarContrasena(password), esperado) << password.toStdString();
    }
}

TEST(CifrarContrasena, SinBibliotecaOSinExportacionFallaConSuMensaje)
{
    const QString bibliotecas[] = {QStringLiteral("libVlmNoExiste.so"), CarpetaBinarios() + "/libVlmParams.so"};
    for (const QString &biblioteca : bibliotecas) {
        try {
            CifrarContrasenaCon(biblioteca, "hola");
            ADD_FAILURE() << "cifró con " << biblioteca.toStdString();
        } catch (const EArvelo &error) {
            EXPECT_EQ(error.Mensaje(), "No se pudo cifrar la contraseña.");
        }
    }
}
} // namespace
