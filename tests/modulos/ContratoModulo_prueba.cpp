/*
 * Tests the contract between launcher and modules: the memory layout of the strings handed over,
 * the lookup and calling of a library's exports, and password ciphering through the suite's
 * library. The string tests read raw memory around the pointer. The ModuloPrueba fixture loads a
 * real module and compares the calls made with the lines it recorded. The remaining tests cover a
 * missing export and a library that cannot cipher.
 */
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QWidget>
#include <cstring>
#include <gtest/gtest.h>

#include "comun/EArvelo.h"
#include "comun/Entorno.h"
#include "modules/ContratoModulo.h"

namespace {
// Reads the four bytes just before the text, so the pointer must come from a TCadenaOle with text
// in it; an empty one gives null. memcpy reads them without relying on alignment or on the type
// stored there.
uint32_t BytesDelante(const char16_t *cadena)
{
    uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<const unsigned char *>(cadena) - 4, 4);
    return bytes;
}

TEST(TCadenaOle, LlevaSuLargoEnBytesDelanteYUnNulDetras)
{
    // Lengths count UTF-16 units of two bytes: hola gives 8 and ñ gives 2. The emoji is a
    // surrogate pair, so the last text has four units and also gives 8.
    const QString casos[] = {QStringLiteral("hola"), QStringLiteral("ñ"), QString::fromUtf8("a\xF0\x9F\x98\x80z")};
    for (const QString &texto : casos) {
        const TCadenaOle cadena(texto);
        ASSERT_NE(cadena.Puntero(), nullptr);
        EXPECT_EQ(BytesDelante(cadena.Puntero()), 2 * texto.size());
        EXPECT_EQ(std::memcmp(cadena.Puntero(), texto.constData(), 2 * texto.size()), 0);
        // The terminator sits just past the counted bytes; the length in front does not include
        // it.
        EXPECT_EQ(cadena.Puntero()[texto.size()], u'\0');
    }
}

TEST(TCadenaOle, UnTextoVacioEsUnPunteroNulo)
{
    EXPECT_EQ(TCadenaOle(QString()).Puntero(), nullptr);
    EXPECT_EQ(TCadenaOle(QStringLiteral("")).Puntero(), nullptr);
}

// The real test module records every call into the file named by ARVELO_REGISTRO_MODULO.
class ModuloPrueba : public testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the library is loaded, so the path is there whenever the module reads it.
        qputenv("ARVELO_REGISTRO_MODULO", QFile::encodeName(fRegistro));
        fModulo = Plataforma::Actual().CargarBiblioteca(CarpetaBinarios() + "/XGNPRUEBA.qmod");
        ASSERT_NE(fModulo, nullptr);
    }
    void TearDown() override
    {
        Plataforma::Actual().LiberarBiblioteca(fModulo);
        qunsetenv("ARVELO_REGISTRO_MODULO");
    }
    QStringList Registro() const
    {
        // The pieces dropped are empty lines, such as the one after a final line break; empty
        // arguments within a line are kept.
        return QString::fromUtf8(LeerArchivo(fRegistro)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir fCarpeta;
    QString fRegistro = fCarpeta.filePath("registro.txt");
    void *fModulo = nullptr;
};

TEST_F(ModuloPrueba, VlmLoadDllRecibeLosNueveArgumentos)
{
    const auto cargar = BuscarExportacion<VlmLoadDllProc>(fModulo, "VlmLoadDll");
    ASSERT_NE(cargar, nullptr);
    const RArgumentosCarga argumentos{4294967295u, "TCP",       "velkor7",    "", "VEL_DESA", "Cclave;\"x\"",
                                      "12DSSSSSSSSS", QString::fromUtf8("año \xF0\x9F\x98\x80"), "1.2.3.4;03/03/2014 00:00:00"};
    const uint32_t ventana = LlamarVlmLoadDll(cargar, argumentos);

    // Ten fields, the function's name and nine arguments, with the fourth one empty. The accented
    // letter and the emoji must come back unchanged from their trip through UTF-16 and the UTF-8
    // record.
    EXPECT_EQ(Registro(), QStringList({QString::fromUtf8("VlmLoadDll\t4294967295\tTCP\tvelkor7\t\tVEL_DESA\tCclave;\"x\"\t"
                                                         "12DSSSSSSSSS\taño \xF0\x9F\x98\x80\t1.2.3.4;03/03/2014 00:00:00")}));
    QWidget *formulario = QWidget::find(ventana);
    ASSERT_NE(formulario, nullptr);
    EXPECT_EQ(formulario->objectName(), "FrmPrueba");
    BuscarExportacion<VlmUnLoadDllProc>(fModulo, "VlmUnLoadDll")();
    EXPECT_EQ(QWidget::find(ventana), nullptr);
}

TEST_F(ModuloPrueba, CambiarTamanoYVlmUnLoadDllSeRegistranEnOrden)
{
    BuscarExportacion<CambiarTamanoProc>(fModulo, "CambiarTamano")(480, -1);
    BuscarExportacion<VlmUnLoadDllProc>(fModulo, "VlmUnLoadDll")();
    EXPECT_EQ(Registro(), QStringList({"CambiarTamano\t480\t-1", "VlmUnLoadDll"}));
}

TEST(BuscarExportacion, UnaBibliotecaSinVlmLoadDllNoLaDa)
{
    void *sinCarga = Plataforma::Actual().CargarBiblioteca(CarpetaBinarios() + "/XGNSINLOAD.qmod");
    ASSERT_NE(sinCarga, nullptr);
    EXPECT_EQ(BuscarExportacion<VlmLoadDllProc>(sinCarga, "VlmLoadDll"), nullptr);
    // Finding another export through the same handle shows that the null above means a missing
    // function and not an unusable library.
    EXPECT_NE(BuscarExportacion<CambiarTamanoProc>(sinCarga, "CambiarTamano"), nullptr);
    Plataforma::Actual().LiberarBiblioteca(sinCarga);
}

TEST(CifrarContrasena, DaElResumenDeLaBibliotecaDeLaSuite)
{
    const QString casos[] = {QStringLiteral("hola"), QString(), QString::fromUtf8("contraseña \xF0\x9F\x98\x80")};
    for (const QString &password : casos) {
        // The expected value is the SHA-256 of the UTF-8 bytes as 64 capital hexadecimal digits.
        // An empty password is digested like the others and does not come back empty.
        const QString esperado =
            QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex().toUpper());
        EXPECT_EQ(CifrarContrasena(password), esperado) << password.toStdString();
    }
}

TEST(CifrarContrasena, SinBibliotecaOSinExportacionFallaConSuMensaje)
{
    // One library that cannot be loaded and one without the needed export: both failures must
    // reach the caller as the same EArvelo message.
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
