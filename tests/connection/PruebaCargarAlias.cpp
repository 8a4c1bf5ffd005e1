/*
 * Checks when the launcher window replaces the entries of its alias box and when it keeps them.
 * SetUp writes a file with two aliases, builds the window and leaves typed text in the box. Each
 * test then changes the alias file or the saved settings and calls CargarAlias or a handler
 * directly. Entries, typed text and fArAliasConn are compared apart because they do not change
 * together: a failed load can alter the table and leave the box alone.
 */
#include <QFile>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include "comun/EArvelo.h"
#include "comun/Mensajes.h"
#include "comun/SuitePrueba.h"
#include "launcher/TComboAlias.h"
#include "launcher/TFrmArvelo.h"
#include "settings/TKXmlIniFile.h"

namespace {
class TEntornoAlias : public ::testing::Environment
{
public:
    void SetUp() override { TSuitePrueba::Preparar(); }
};
// The initialiser runs before main, so the environment is registered ahead of RUN_ALL_TESTS.
// googletest owns the object and deletes it; nothing here may do so.
const auto *const kEntorno = ::testing::AddGlobalTestEnvironment(new TEntornoAlias);

const QByteArray kDosAlias = "[Velkor7]\nDriverID=PG\nServer=s\nDataBase=d\n[Otro]\nDriverID=ORA\nDataBase=o\n";
const QString kFaltaArchivo = QStringLiteral("Falta el archivo de conexiones. \n\rVerifique su configuración.");

// Reads the list items in order. Text typed into the box is not an item and does not appear.
QStringList Entradas(const TComboAlias &caja)
{
    QStringList entradas;
    for (int i = 0; i < caja.count(); ++i)
        entradas.append(caja.itemText(i));
    return entradas;
}

// The window as the program entry builds it, not shown: the alias box needs no screen.
class CargaAlias : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TSuitePrueba &suite = TSuitePrueba::Preparar();
        // A new settings folder keeps values saved by one test, such as a user name, out of the
        // next. It and the alias file must be in place before the window is built, since the
        // constructor already fills the box.
        suite.NuevaCarpetaUsuario();
        suite.EscribirAlias(kDosAlias);
        const QStringList mensajes = CapturarMensajes([this] { ventana = std::make_unique<TFrmArvelo>(QStringList{}); });
        ASSERT_TRUE(mensajes.isEmpty()) << mensajes.join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(Entradas(*ventana->CbxAlias), QStringList({"Velkor7", "Otro"}));
        // Matches no alias, so a reload that selected an entry would visibly replace it.
        ventana->CbxAlias->setEditText(QStringLiteral("escrito a mano"));
    }

    std::unique_ptr<TFrmArvelo> ventana;
};
} // namespace

TEST_F(CargaAlias, UnaCargaFallidaConservaLasEntradasYUnaCompletaLasReemplaza)
{
    // Nuevo is complete but Roto has just a driver, so the load throws at the second alias. By
    // then the table holds two rows, Nuevo and the unfinished Roto, while the box still lists
    // Velkor7 and Otro.
    TSuitePrueba::Preparar().EscribirAlias("[Nuevo]\nDriverID=PG\nServer=n\nDataBase=n\n[Roto]\nDriverID=PG\n");
    EXPECT_THROW(ventana->CargarAlias(), EArvelo);
    EXPECT_EQ(Entradas(*ventana->CbxAlias), QStringList({"Velkor7", "Otro"}));
    ASSERT_EQ(ventana->fArAliasConn.size(), 2u);
    EXPECT_EQ(ventana->fArAliasConn[0].AliasName, QStringLiteral("Nuevo"));
    EXPECT_EQ(ventana->CbxAlias->currentText(), QStringLiteral("escrito a mano"));

    TSuitePrueba::Preparar().EscribirAlias("[Nuevo]\nDriverID=PG\nServer=n\nDataBase=n\n");
    ventana->CargarAlias();
    EXPECT_EQ(Entradas(*ventana->CbxAlias), QStringList{QStringLiteral("Nuevo")});
    EXPECT_EQ(ventana->CbxAlias->currentText(), QStringLiteral("escrito a mano"));
}

TEST_F(CargaAlias, ReemplazarLasEntradasNoCuentaComoElegirUnAlias)
{
    // Velkor7 is the first entry and has a saved user. If refilling the box counted as choosing
    // it, "guardado" could take the place of the typed name.
    ventana->FIniConfig->WriteString(QStringLiteral("ALIA_Velkor7"), QStringLiteral("USUA"), QStringLiteral("guardado"));
    ventana->EdtUsuario->setText(QStringLiteral("tecleado"));
    ventana->CargarAlias();
    EXPECT_EQ(ventana->EdtUsuario->text(), QStringLiteral("tecleado"));
    EXPECT_EQ(ventana->CbxAlias->currentText(), QStringLiteral("escrito a mano"));
}

// The handlers throw what the window shows; one exception is one message.
TEST_F(CargaAlias, DesplegarLaCajaReleeElArchivo)
{
    TSuitePrueba::Preparar().EscribirAlias("[Tercero]\nDriverID=PG\nServer=t\nDataBase=t\n");
    ventana->CbxAliasDropDown(ventana->CbxAlias);
    EXPECT_EQ(Entradas(*ventana->CbxAlias), QStringList{QStringLiteral("Tercero")});

    // The drop-down handler lets the error through, and the box keeps Tercero from the last good
    // load.
    TSuitePrueba::Preparar().EscribirAlias("; sin alias\n");
    try {
        ventana->CbxAliasDropDown(ventana->CbxAlias);
        FAIL() << "a file without aliases must fail";
    } catch (const EArvelo &error) {
        EXPECT_EQ(error.Mensaje(), QStringLiteral("Error al cargar la información de conexiones.\n\r"
                                                  "No se hallaron alias de conexión.\n\rVerifique su configuración."));
    }
    EXPECT_EQ(Entradas(*ventana->CbxAlias), QStringList{QStringLiteral("Tercero")});
}

TEST_F(CargaAlias, EditarSinArchivoFallaConLaFaltaDelArchivo)
{
    // Removed after the window has loaded it, so the box has entries while the button finds no
    // file.
    QFile::remove(TSuitePrueba::Preparar().ArchivoAlias());
    try {
        ventana->btnEditAliasClick(ventana->btnEditAlias);
        FAIL() << "a missing file must fail";
    } catch (const EArvelo &error) {
        EXPECT_EQ(error.Mensaje(), kFaltaArchivo);
    }
    EXPECT_EQ(Entradas(*ventana->CbxAlias), QStringList({"Velkor7", "Otro"}));
}
