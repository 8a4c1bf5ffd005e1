#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "comun/Entorno.h"
#include "comun/Mensajes.h"
#include "comun/SuitePrueba.h"
#include "launcher/TComboAlias.h"
#include "launcher/TFrmArvelo.h"
#include "settings/Instalacion.h"
#include "settings/TKXmlIniFile.h"

namespace {
class TEntornoCredenciales : public ::testing::Environment
{
public:
    void SetUp() override { TSuitePrueba::Preparar(); }
};
// Registered while the program's static objects are built, so it is in place before the tests run;
// GoogleTest takes ownership of the object.
const auto *const kEntorno = ::testing::AddGlobalTestEnvironment(new TEntornoCredenciales);

const QString kFrase = QStringLiteral("MXTRVBLQZAS");

class Credenciales : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both aliases point to a database that does not exist: these tests need names to choose
        // from, not a connection.
        TSuitePrueba::Preparar().EscribirAlias("[Velkor7]\nDriverID=SQLITE\nDataBase=/no/existe.db\n"
                                               "[Otro]\nDriverID=SQLITE\nDataBase=/no/existe.db\n");
        // A new user folder for each test, so no section written by one test is seen by the next.
        fConfiguracion = TSuitePrueba::Preparar().NuevaCarpetaUsuario();
    }

    // The settings as another launcher would read them from disk.
    TKXmlIniFile Releer() const { return TKXmlIniFile(fConfiguracion); }

    QString fConfiguracion;
};

// The root element has to carry this name for the window to find the sections, and the folder of
// the file must already exist.
void EscribirSeccion(const QString &ruta, const QByteArray &seccion)
{
    EscribirArchivo(ruta, "<prueba_connection_ventana>" + seccion + "</prueba_connection_ventana>");
}
} // namespace

TEST_F(Credenciales, GuardarEscribeLaSeccionConLaContrasenaCifrada)
{
    // The arguments go by position: module, protocol, alias, server, user, password, company and
    // extra parameters. A single blank fills a place so that a later one can be given.
    RVentanaAbierta abierta = AbrirVentana({" ", " ", "Velkor7"});
    TFrmArvelo &v = *abierta.Ventana;
    v.GuardarCredenciales("ALIA_Velkor7", "USUARIO1", "hola", 7, true);
    v.FIniConfig->UpdateFile();
    TKXmlIniFile leido = Releer();
    QStringList claves;
    leido.ReadSection("ALIA_Velkor7", claves);
    // The order of the keys is compared as well. Loading follows it, which decides what is already
    // in the boxes when the password cannot be decrypted.
    EXPECT_EQ(claves, (QStringList{"USUA", "CIFR", "PASS", "EMPR", "CCAC"}));
    EXPECT_EQ(leido.ReadString("ALIA_Velkor7", "USUA", ""), "USUARIO1");
    EXPECT_EQ(leido.ReadString("ALIA_Velkor7", "CIFR", ""), "True");
    // An exact text is expected, so the same password must always encrypt to the same result;
    // another test reads this text back as "hola".
    EXPECT_EQ(leido.ReadString("ALIA_Velkor7", "PASS", ""), "dH4gEr9f11BQswNzugEZ0w==");
    EXPECT_EQ(leido.ReadInteger("ALIA_Velkor7", "EMPR", 0), 7);
    EXPECT_TRUE(leido.ReadBool("ALIA_Velkor7", "CCAC", false));
    EXPECT_EQ(v.FIniKeyALIA, "ALIA_Velkor7");
    EXPECT_FALSE(LeerArchivo(fConfiguracion).contains("hola"));
}

// The box holds any company; the section keeps its low 16 bits, as a signed number.
TEST_F(Credenciales, UnaEmpresaDe40000SeGuardaComoMenos25536)
{
    RVentanaAbierta abierta = AbrirVentana({" ", " ", "Velkor7", " ", "USUARIO1", " ", "40000DSSSSSSSSS"});
    TFrmArvelo &v = *abierta.Ventana;
    ASSERT_EQ(v.EdtCodEmpr->value(), 40000);
    // The exit handler is called directly, and it is what stores the section.
    v.EdtCodEmprExit(v.EdtCodEmpr);
    v.FIniConfig->UpdateFile();
    // 40000 does not fit in a signed 16-bit number, so it is stored as 40000 - 65536 = -25536.
    EXPECT_EQ(Releer().ReadInteger("ALIA_Velkor7", "EMPR", 0), -25536);
    EXPECT_EQ(v.EdtCodEmpr->value(), 40000) << "the box keeps what it was given";
}

// Text typed in the company box that it has not taken yet, as an emptied box, is taken when the
// section is saved: the box shows its number again and the section gets that number.
TEST_F(Credenciales, LoTecleadoQueLaEmpresaNoTomoSeTomaAlGuardar)
{
    RVentanaAbierta abierta = AbrirVentana({" ", " ", "Velkor7", " ", "USUARIO1", " ", "4DSSSSSSSSS"});
    TFrmArvelo &v = *abierta.Ventana;
    v.EdtCodEmpr->setFocus();
    v.EdtCodEmpr->selectAll();
    QTest::keyClicks(v.EdtCodEmpr, "12");
    v.EdtCodEmpr->selectAll();
    QTest::keyClick(v.EdtCodEmpr, Qt::Key_Backspace);
    ASSERT_EQ(v.EdtCodEmpr->text(), "");
    v.EdtCodEmprExit(v.EdtCodEmpr);
    EXPECT_EQ(v.EdtCodEmpr->text(), "12");
    v.FIniConfig->UpdateFile();
    EXPECT_EQ(Releer().ReadInteger("ALIA_Velkor7", "EMPR", 0), 12);
}

TEST_F(Credenciales, UnaSeccionEnClaroSeLeeSinDescifrarYSeCifraAlGuardar)
{
    // CIFR False marks the password as plain text, so it reaches the box as written.
    EscribirSeccion(fConfiguracion, "<ALIA_Otro><USUA Name=\"USUA\">CLARO</USUA><CIFR Name=\"CIFR\">False</CIFR>"
                                    "<PASS Name=\"PASS\">12345678</PASS><EMPR Name=\"EMPR\">-25536</EMPR>"
                                    "<CCAC Name=\"CCAC\">False</CCAC></ALIA_Otro>");
    RVentanaAbierta abierta = AbrirVentana({" ", " ", "Otro"});
    TFrmArvelo &v = *abierta.Ventana;
    EXPECT_EQ(v.EdtUsuario->text(), "CLARO");
    EXPECT_EQ(v.EdtPassword->text(), "12345678");
    EXPECT_EQ(v.EdtCodEmpr->value(), -25536);
    // Leaving the box saves the section again, now encrypted and marked True, although it was read
    // as plain text.
    v.EdtPasswordExit(v.EdtPassword);
    v.FIniConfig->UpdateFile();
    TKXmlIniFile leido = Releer();
    EXPECT_EQ(leido.ReadString("ALIA_Otro", "CIFR", ""), "True");
    EXPECT_EQ(leido.ReadString("ALIA_Otro", "PASS", ""), "RR5XrSLeLCFJ+o1smNlp9YRM1T4Dk62QTxaOipj2hMA=");
    // -25536 already fits in 16 bits, so reading and saving it again does not change it.
    EXPECT_EQ(leido.ReadInteger("ALIA_Otro", "EMPR", 0), -25536);
}

TEST_F(Credenciales, ElegirUnAliasConSeccionLlenaLasCajasYSinSeccionNoCambiaNada)
{
    EscribirSeccion(fConfiguracion, "<ALIA_Otro><USUA Name=\"USUA\">DEL_OTRO</USUA><CIFR Name=\"CIFR\">True</CIFR>"
                                    "<PASS Name=\"PASS\">dH4gEr9f11BQswNzugEZ0w==</PASS><EMPR Name=\"EMPR\">3</EMPR>"
                                    "<CCAC Name=\"CCAC\">True</CCAC></ALIA_Otro>");
    // User, password and company start with values of their own, so a box that changes, or fails
    // to change, can be told apart.
    RVentanaAbierta abierta = AbrirVentana({" ", " ", "Velkor7", " ", "ESCRITO", "secreto", "4DSSSSSSSSS"});
    TFrmArvelo &v = *abierta.Ventana;
    // There is no ALIA_SinSeccion section, so what was typed must stay.
    v.CbxAlias->setEditText("SinSeccion");
    EXPECT_EQ(v.EdtUsuario->text(), "ESCRITO");
    EXPECT_EQ(v.EdtPassword->text(), "secreto");
    EXPECT_EQ(v.EdtCodEmpr->value(), 4);
    // Setting the text is enough to load the section, with no need to leave the box or confirm.
    v.CbxAlias->setEditText("Otro");
    EXPECT_EQ(v.EdtUsuario->text(), "DEL_OTRO");
    EXPECT_EQ(v.EdtPassword->text(), "hola");
    EXPECT_EQ(v.EdtCodEmpr->value(), 3);
    EXPECT_TRUE(v.MniCryptPassConn->isChecked());
    EXPECT_EQ(v.FIniKeyALIA, "ALIA_Otro");
}

TEST_F(Credenciales, UnaSeccionSinClavesCuentaComoAusente)
{
    EscribirSeccion(fConfiguracion, "<ALIA_Otro></ALIA_Otro>");
    RVentanaAbierta abierta = AbrirVentana({" ", " ", "Otro", " ", "ESCRITO"});
    EXPECT_EQ(abierta.Ventana->EdtUsuario->text(), "ESCRITO");
    // The empty section supplies nothing, so the password and the company come from the
    // installation's defaults.
    EXPECT_EQ(abierta.Ventana->EdtPassword->text(), Instalacion().PasswordDefecto);
    EXPECT_EQ(abierta.Ventana->EdtCodEmpr->value(), Instalacion().EmpresaDefecto);
}

TEST_F(Credenciales, SiNoSePuedeDescifrarLaEmpresaYLaOpcionQuedanComoEstaban)
{
    // The values are applied in key order: user, mark, password, company, option. Decryption fails
    // at the third, so the 77 and the False that follow are never reached.
    EscribirSeccion(fConfiguracion, "<ALIA_Otro><USUA Name=\"USUA\">DANADO</USUA><CIFR Name=\"CIFR\">True</CIFR>"
                                    "<PASS Name=\"PASS\">noesbase64valido</PASS><EMPR Name=\"EMPR\">77</EMPR>"
                                    "<CCAC Name=\"CCAC\">False</CCAC></ALIA_Otro>");
    // Company 4 is the value that must survive the failed load.
    RVentanaAbierta abierta = AbrirVentana({" ", " ", "Velkor7", " ", " ", " ", "4DSSSSSSSSS"});
    TFrmArvelo &v = *abierta.Ventana;
    // The change runs inside Atender, so the failure has to come out as one message and not as an
    // exception thrown into the test.
    QStringList mensajes = CapturarMensajes([&] { v.Atender([&] { v.CbxAlias->setEditText("Otro"); }); });
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_TRUE(mensajes[0].startsWith("System Error.  Code: ")) << mensajes[0].toStdString();
    EXPECT_EQ(v.EdtUsuario->text(), "DANADO");
    // The undecrypted text stays in the box.
    EXPECT_EQ(v.EdtPassword->text(), "noesbase64valido");
    EXPECT_EQ(v.EdtCodEmpr->value(), 4);
    EXPECT_TRUE(v.MniCryptPassConn->isChecked()); // as CIFR left it
}

TEST_F(Credenciales, UnAliasEnBlancoNoCargaNadaPeroGuardaSuSeccion)
{
    RVentanaAbierta abierta = AbrirVentana({" ", " ", "Velkor7", " ", "ESCRITO"});
    TFrmArvelo &v = *abierta.Ventana;
    // Two blanks count as no alias when loading, but when saving they are used as they stand,
    // which gives the section name "ALIA_  ".
    v.CbxAlias->setEditText("  ");
    EXPECT_EQ(v.EdtUsuario->text(), "ESCRITO");
    v.EdtUsuarioExit(v.EdtUsuario);
    EXPECT_TRUE(v.FIniConfig->SectionExists("ALIA_  "));
}

TEST_F(Credenciales, CambiarCifrarContrasenaEscribeLaSeccionEntera)
{
    RVentanaAbierta abierta = AbrirVentana({" ", " ", "Velkor7", " ", "ESCRITO", ""});
    TFrmArvelo &v = *abierta.Ventana;
    v.EdtPassword->clear();
    // Triggering the menu action flips its mark and stores the section, without leaving a box
    // first.
    v.MniCryptPassConn->trigger();
    ASSERT_TRUE(v.MniCryptPassConn->isChecked());
    EXPECT_TRUE(v.FIniConfig->ReadBool("ALIA_Velkor7", "CCAC", false));
    // The default "x" tells an empty stored password from a missing key, which would give back
    // "x".
    EXPECT_EQ(v.FIniConfig->ReadString("ALIA_Velkor7", "PASS", "x"), "");
    EXPECT_EQ(v.FIniConfig->ReadString("ALIA_Velkor7", "USUA", ""), "ESCRITO");
}

TEST_F(Credenciales, LoEscritoSobreviveAUnReinicio)
{
    {
        // The inner block destroys the first window before the second one opens, so the values can
        // reach it through the file alone.
        RVentanaAbierta abierta = AbrirVentana({"XGNREINICIO", "TCP", "Velkor7", "srv"});
        TFrmArvelo &v = *abierta.Ventana;
        v.EdtUsuario->setFocus();
        // Selecting everything makes the typed text replace the old content instead of being added
        // to it.
        v.EdtUsuario->selectAll();
        QTest::keyClicks(v.EdtUsuario, "TECLEADO");
        v.EdtPassword->setFocus();
        v.EdtPassword->selectAll();
        QTest::keyClicks(v.EdtPassword, "clave ");
        v.EdtPassword->insert(QStringLiteral("ñ")); // the key helpers know ASCII only
        v.EdtParAdic->setFocus();
        QTest::keyClicks(v.EdtParAdic, "extra=1");
        v.EdtCodEmpr->setFocus();
        v.EdtCodEmpr->selectAll();
        QTest::keyClicks(v.EdtCodEmpr, "321");
        // Moving the focus away makes the company box lose it as it would for a user, before the
        // window closes.
        v.cbxProtocolo->setFocus();
        EXPECT_TRUE(v.close());
    }
    const QByteArray disco = LeerArchivo(fConfiguracion);
    EXPECT_TRUE(disco.contains("<USUA Name=\"USUA\">TECLEADO</USUA>")) << disco.toStdString();
    EXPECT_FALSE(disco.contains("clave"));
    // The file holds credentials, so neither the group nor others may read it; the remaining
    // permission bits are not compared.
    EXPECT_EQ(QFile(fConfiguracion).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // No arguments this time: what the boxes show comes from the saved file.
    RVentanaAbierta otra = AbrirVentana({});
    TFrmArvelo &v = *otra.Ventana;
    EXPECT_EQ(v.cbxQMOD->currentText(), "XGNREINICIO.qmod");
    EXPECT_EQ(v.cbxProtocolo->currentText(), "TCP");
    EXPECT_EQ(v.EdtServidor->text(), "srv");
    EXPECT_EQ(v.EdtUsuario->text(), "TECLEADO");
    // The blank at the end of the typed part and the letter outside ASCII both survive encryption
    // and decryption.
    EXPECT_EQ(v.EdtPassword->text(), "clave ñ");
    EXPECT_EQ(v.EdtCodEmpr->value(), 321);
    EXPECT_EQ(v.EdtParAdic->text(), "extra=1");
}

TEST_F(Credenciales, CerrarSinPoderEscribirMuestraElErrorYLaVentanaSigue)
{
    RVentanaAbierta abierta = AbrirVentana({" ", " ", "Velkor7"});
    TFrmArvelo &v = *abierta.Ventana;
    // A file where the settings folder was: no user, root included, can write into it.
    const QString carpeta = QFileInfo(fConfiguracion).absolutePath();
    QDir(carpeta).removeRecursively();
    EscribirArchivo(carpeta, "no es una carpeta");
    // Starts as true so that the false checked below must come from close().
    bool cerrada = true;
    const QStringList mensajes = CapturarMensajes([&] { cerrada = v.close(); });
    EXPECT_FALSE(cerrada);
    EXPECT_TRUE(v.isVisible());
    ASSERT_EQ(mensajes.size(), 2) << "the error, then the question, answered with its default, No";
    EXPECT_TRUE(mensajes[0].contains(QFileInfo(fConfiguracion).fileName())) << mensajes[0].toStdString();
    EXPECT_EQ(mensajes[1], QStringLiteral("¿Desea salir sin guardar las opciones?"));
    // The refused close must not release the settings, since the next attempt saves from them.
    ASSERT_TRUE(v.FIniConfig);

    // The path is now a plain file, which has to go before the folder can be made again.
    QFile::remove(carpeta);
    QDir().mkpath(carpeta);
    // The second attempt writes what was kept in memory, including the alias section.
    EXPECT_TRUE(v.close());
    EXPECT_TRUE(LeerArchivo(fConfiguracion).contains("ALIA_Velkor7"));
}

TEST_F(Credenciales, AlArrancarLaSeccionDelAliasSeLeeUnaSolaVez)
{
    // INIC names the alias to start with, and the password in its section cannot be decrypted, so
    // each reading of that section gives one message.
    EscribirSeccion(fConfiguracion, "<INIC><ALIA Name=\"ALIA\">Otro</ALIA></INIC>"
                                    "<ALIA_Otro><CIFR Name=\"CIFR\">True</CIFR>"
                                    "<PASS Name=\"PASS\">noesbase64valido</PASS></ALIA_Otro>");
    RVentanaAbierta abierta = AbrirVentana({});
    // Two messages would mean that the start loaded the section twice.
    ASSERT_EQ(abierta.Mensajes.size(), 1) << abierta.Mensajes.join(" | ").toStdString();
    EXPECT_TRUE(abierta.Mensajes[0].startsWith("System Error.  Code: "));
}
