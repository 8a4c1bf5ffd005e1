/*
 * Loads the built XGNPRUEBA.qmod afresh for each test, calls its exported functions directly and
 * checks them through the lines the module writes and the window it creates. SetUp names the
 * record file before loading and TearDown unloads before clearing the variable, so the module can
 * find the path for as long as it is loaded.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "comun/Entorno.h"
#include "modules/ContratoModulo.h"

// The module's window is a real top-level window, so these calls run with the other window tests.
namespace {
// The real test module records every call into the file named by ARVELO_REGISTRO_MODULO.
class ModuloDePrueba : public testing::Test
{
protected:
    void SetUp() override
    {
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
        return QString::fromUtf8(LeerArchivo(fRegistro)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir fCarpeta;
    // Built from fCarpeta, so it has to stay declared after it: members are initialised in
    // declaration order.
    QString fRegistro = fCarpeta.filePath("registro.txt");
    void *fModulo = nullptr;
};

TEST_F(ModuloDePrueba, VlmLoadDllRecibeLosNueveArgumentos)
{
    const auto cargar = BuscarExportacion<VlmLoadDllProc>(fModulo, "VlmLoadDll");
    ASSERT_NE(cargar, nullptr);
    const RArgumentosCarga argumentos{4294967295u, "TCP",       "velkor7",    "", "VEL_DESA", "Cclave;\"x\"",
                                      "12DSSSSSSSSS", QString::fromUtf8("año \xF0\x9F\x98\x80"), "1.2.3.4;03/03/2014 00:00:00"};
    const uint32_t ventana = LlamarVlmLoadDll(cargar, argumentos);

    // A record is the function's name and its arguments joined by tabs. The empty fourth argument
    // shows as two tabs in a row, and 4294967295 would read -1 if it were handled as signed.
    EXPECT_EQ(Registro(), QStringList({QString::fromUtf8("VlmLoadDll\t4294967295\tTCP\tvelkor7\t\tVEL_DESA\tCclave;\"x\"\t"
                                                         "12DSSSSSSSSS\taño \xF0\x9F\x98\x80\t1.2.3.4;03/03/2014 00:00:00")}));
    QWidget *formulario = QWidget::find(ventana);
    ASSERT_NE(formulario, nullptr);
    EXPECT_EQ(formulario->objectName(), "FrmPrueba");
    BuscarExportacion<VlmUnLoadDllProc>(fModulo, "VlmUnLoadDll")();
    // The id must stop resolving while the library is still loaded, since TearDown unloads it only
    // later.
    EXPECT_EQ(QWidget::find(ventana), nullptr);
}

TEST_F(ModuloDePrueba, CambiarTamanoYVlmUnLoadDllSeRegistranEnOrden)
{
    BuscarExportacion<CambiarTamanoProc>(fModulo, "CambiarTamano")(480, -1);
    BuscarExportacion<VlmUnLoadDllProc>(fModulo, "VlmUnLoadDll")();
    EXPECT_EQ(Registro(), QStringList({"CambiarTamano\t480\t-1", "VlmUnLoadDll"}));
}
} // namespace
