#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "comun/Entorno.h"
#include "comun/SuitePrueba.h"
#include "launcher/TFrmArvelo.h"
#include "settings/TKXmlIniFile.h"

namespace {
class TEntornoGuardar : public ::testing::Environment
{
public:
    void SetUp() override { TSuitePrueba::Preparar(); }
};
// Initialising this at namespace scope registers the environment before the tests run. GoogleTest
// takes ownership of the pointer, so it must not be deleted here.
const auto *const kEntorno = ::testing::AddGlobalTestEnvironment(new TEntornoGuardar);

class GuardarOpciones : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TSuitePrueba::Preparar().EscribirAlias("[Velkor7]\nDriverID=SQLITE\nDataBase=/no/existe.db\n");
        fConfiguracion = TSuitePrueba::Preparar().NuevaCarpetaUsuario();
    }

    // Returns the section names in file order, taken from the raw text by indentation: exactly two
    // spaces before the tag. The root has none and keys have four, so both are passed over, as are
    // closing tags. For "  <ALIA_Velkor7>", mid(3) drops the spaces and the bracket, and the cut
    // at ">" leaves "ALIA_Velkor7". A change in the writer's indentation would break this.
    QStringList Secciones() const
    {
        QStringList secciones;
        const QString texto = QString::fromUtf8(LeerArchivo(fConfiguracion));
        for (const QString &linea : texto.split(QLatin1Char('\n')))
            if (linea.startsWith(QLatin1String("  <")) && !linea.startsWith(QLatin1String("   ")) &&
                !linea.startsWith(QLatin1String("  </")))
                secciones.append(linea.mid(3).section(QLatin1Char('>'), 0, 0).section(QLatin1Char(' '), 0, 0));
        return secciones;
    }

    QString fConfiguracion;
};
} // namespace

TEST_F(GuardarOpciones, UnPrimerArranqueEscribeElArchivoExacto)
{
    RVentanaAbierta abierta =
        AbrirVentana({"XGNGUARDAR", "TCP", "Velkor7", "srv", "USR", "hola", "7DSSSSSSSSS", "p=1 & <b>"});
    abierta.Ventana->GuardarOpciones();
    // The comparison is of the whole text, so section order, indentation and the final line break
    // count too. The program name gains ".qmod" as a value but not in its section name. An XML
    // element name cannot start with a digit, so key "0" becomes _x0030_ (hex 30 is the character
    // 0) and the Name attribute keeps the real key.
    EXPECT_EQ(QString::fromUtf8(LeerArchivo(fConfiguracion)).toStdString(),
              R"(<prueba_startup_ventana>
  <INIC>
    <QMOD Name="QMOD">XGNGUARDAR.qmod</QMOD>
    <PROT Name="PROT">TCP</PROT>
    <ALIA Name="ALIA">Velkor7</ALIA>
    <SERV Name="SERV">srv</SERV>
    <SAPP Name="SAPP">True</SAPP>
    <SEEK Name="SEEK"></SEEK>
  </INIC>
  <QMOD_XGNGUARDAR>
    <PADI Name="PADI">p=1 &amp; &lt;b&gt;</PADI>
  </QMOD_XGNGUARDAR>
  <MRUQMOD>
    <_x0030_ Name="0">XGNGUARDAR.qmod</_x0030_>
  </MRUQMOD>
  <ALIA_Velkor7>
    <USUA Name="USUA">USR</USUA>
    <CIFR Name="CIFR">True</CIFR>
    <PASS Name="PASS">dH4gEr9f11BQswNzugEZ0w==</PASS>
    <EMPR Name="EMPR">7</EMPR>
    <CCAC Name="CCAC">False</CCAC>
  </ALIA_Velkor7>
</prueba_startup_ventana>
)");
}

// A permission text that is refused stops the showing; the finder's path, which the launcher only
// carries, is still written back as it was.
TEST_F(GuardarOpciones, UnosPermisosRechazadosNoBorranLaRutaDelBuscador)
{
    EscribirArchivo(fConfiguracion, "<prueba_startup_ventana><INIC><SEEK Name=\"SEEK\">/opt/buscador</SEEK></INIC>"
                                    "</prueba_startup_ventana>");
    // The last argument is "5" with nothing after it, whereas the first test passes ten letters
    // after its leading digit; hence the message about 10 characters.
    RVentanaAbierta abierta = AbrirVentana({" ", " ", " ", " ", " ", " ", "5"});
    ASSERT_EQ(abierta.Mensajes,
              QStringList{"Error al establecer los permisos. Error: La cadena debe contener 10 caracteres."});
    abierta.Ventana->GuardarOpciones();
    // The default is an empty string, so a lost key would fail the comparison.
    EXPECT_EQ(TKXmlIniFile(fConfiguracion).ReadString(QStringLiteral("INIC"), QStringLiteral("SEEK"), QString()),
              QStringLiteral("/opt/buscador"));
}

// So is it when the stored password of the alias cannot be deciphered, which stops the showing too.
TEST_F(GuardarOpciones, UnaContrasenaIndescifrableNoBorraLaRutaDelBuscador)
{
    EscribirArchivo(fConfiguracion, "<prueba_startup_ventana><INIC><SEEK Name=\"SEEK\">/opt/buscador</SEEK>"
                                    "<ALIA Name=\"ALIA\">Velkor7</ALIA></INIC><ALIA_Velkor7>"
                                    "<CIFR Name=\"CIFR\">True</CIFR><PASS Name=\"PASS\">AAAAAAAAAAAAAAAAAAAAAA==</PASS>"
                                    "</ALIA_Velkor7></prueba_startup_ventana>");
    RVentanaAbierta abierta = AbrirVentana({});
    ASSERT_EQ(abierta.Mensajes.size(), 1);
    EXPECT_TRUE(abierta.Mensajes[0].startsWith(QStringLiteral("System Error."))) << abierta.Mensajes[0].toStdString();
    abierta.Ventana->GuardarOpciones();
    EXPECT_EQ(TKXmlIniFile(fConfiguracion).ReadString(QStringLiteral("INIC"), QStringLiteral("SEEK"), QString()),
              QStringLiteral("/opt/buscador"));
}

// The display option is read after the permissions: a refusal leaves its check item as the design
// made it, and a save then keeps the stored option; a toggle of the user's is still saved.
struct RCasoVentanaPropia
{
    const char *Nombre;
    const char *Guardada;
    int Pulsaciones;
    const char *Esperada;
};

void PrintTo(const RCasoVentanaPropia &caso, std::ostream *salida) { *salida << caso.Nombre; }

class VentanaPropiaTrasPermisosRechazados : public GuardarOpciones,
                                            public ::testing::WithParamInterface<RCasoVentanaPropia>
{
};

TEST_P(VentanaPropiaTrasPermisosRechazados, GuardaSoloLaOpcionLeidaOElegida)
{
    const RCasoVentanaPropia &caso = GetParam();
    EscribirArchivo(fConfiguracion, QByteArray("<prueba_startup_ventana><INIC><SAPP Name=\"SAPP\">") + caso.Guardada +
                                        "</SAPP></INIC></prueba_startup_ventana>");
    RVentanaAbierta abierta = AbrirVentana({" ", " ", " ", " ", " ", " ", "5"});
    ASSERT_EQ(abierta.Mensajes,
              QStringList{"Error al establecer los permisos. Error: La cadena debe contener 10 caracteres."});
    TFrmArvelo &v = *abierta.Ventana;
    ASSERT_FALSE(v.MniShowFrmEmb->isChecked());
    for (int i = 0; i < caso.Pulsaciones; ++i)
        v.MniShowFrmEmb->trigger();
    v.GuardarOpciones();
    EXPECT_EQ(TKXmlIniFile(fConfiguracion).ReadString(QStringLiteral("INIC"), QStringLiteral("SAPP"), QString()),
              QString::fromLatin1(caso.Esperada));
}

INSTANTIATE_TEST_SUITE_P(Casos, VentanaPropiaTrasPermisosRechazados,
                         ::testing::Values(RCasoVentanaPropia{"SinTocar", "True", 0, "True"},
                                           RCasoVentanaPropia{"Marcada", "False", 1, "True"},
                                           RCasoVentanaPropia{"MarcadaYDesmarcada", "True", 2, "False"}),
                         [](const auto &caso) { return std::string(caso.param.Nombre); });

TEST_F(GuardarOpciones, SinProgramaAceptadoNoHaySeccionDePrograma)
{
    RVentanaAbierta abierta = AbrirVentana({"CORTO", " ", "Velkor7"});
    abierta.Ventana->GuardarOpciones();
    EXPECT_EQ(Secciones(), (QStringList{"INIC", "ALIA_Velkor7"}));
}

TEST_F(GuardarOpciones, LaListaRecienteVaDetrasDeLasSeccionesQueYaHabia)
{
    // The recent list is placed ahead of the program section on purpose: the save has to move it
    // to the end, behind even the newly added QMOD_XGNNUEVO, while the other sections keep their
    // order.
    EscribirArchivo(fConfiguracion, R"(<prueba_startup_ventana>
  <INIC><QMOD Name="QMOD">XGNANTERIOR.qmod</QMOD></INIC>
  <MRUQMOD><K Name="0">XGNANTERIOR.qmod</K></MRUQMOD>
  <QMOD_XGNANTERIOR><PADI Name="PADI">a</PADI></QMOD_XGNANTERIOR>
  <ALIA_Velkor7><USUA Name="USUA">U</USUA></ALIA_Velkor7>
</prueba_startup_ventana>)");
    RVentanaAbierta abierta = AbrirVentana({"XGNNUEVO", " ", "Velkor7"});
    abierta.Ventana->GuardarOpciones();
    EXPECT_EQ(Secciones(), (QStringList{"INIC", "QMOD_XGNANTERIOR", "ALIA_Velkor7", "QMOD_XGNNUEVO", "MRUQMOD"}));
    TKXmlIniFile leido(fConfiguracion);
    QStringList claves;
    leido.ReadSection("MRUQMOD", claves);
    EXPECT_EQ(claves, (QStringList{"0", "1"}));
    // The earlier program moves from key 0 to key 1 when the new one is accepted.
    EXPECT_EQ(leido.ReadString("MRUQMOD", "1", ""), "XGNANTERIOR.qmod");
}

TEST_F(GuardarOpciones, EntradasBlancasOVaciasNoSeGuardanYLasClavesTienenHuecos)
{
    RVentanaAbierta abierta = AbrirVentana({" ", " ", "Velkor7"});
    TFrmArvelo &v = *abierta.Ventana;
    *v.FMRUQmod = QStringList{"XGNPRIMERO.qmod", "  ", " .qmod ", "XGNTERCERO.qmod"};
    v.GuardarOpciones();
    TKXmlIniFile leido(fConfiguracion);
    QStringList claves;
    leido.ReadSection("MRUQMOD", claves);
    EXPECT_EQ(claves, (QStringList{"0", "3"}));

    // A second window loads the file just saved, and the gap closes on reading: the entry under
    // key 3 becomes the second item.
    RVentanaAbierta otra = AbrirVentana({});
    EXPECT_EQ(*otra.Ventana->FMRUQmod, (QStringList{"XGNPRIMERO.qmod", "XGNTERCERO.qmod"}));
}

TEST_F(GuardarOpciones, CuarentaEntradasSeGuardanIgualesSiNoSeAceptaPrograma)
{
    QByteArray entradas;
    // All the elements are called K, so only the Name attribute tells them apart. Numbers are
    // padded to two digits, so i = 7 gives XGNPROG07.qmod.
    for (int i = 0; i < 40; ++i)
        entradas += "<K Name=\"" + QByteArray::number(i) + "\">XGNPROG" + QByteArray::number(i).rightJustified(2, '0') +
                    ".qmod</K>";
    EscribirArchivo(fConfiguracion, "<prueba_startup_ventana><MRUQMOD>" + entradas + "</MRUQMOD></prueba_startup_ventana>");
    // "CORTO" is not accepted as a program, so nothing joins the list and every entry should keep
    // its key.
    RVentanaAbierta abierta = AbrirVentana({"CORTO"});
    abierta.Ventana->GuardarOpciones();
    TKXmlIniFile leido(fConfiguracion);
    QStringList claves;
    leido.ReadSection("MRUQMOD", claves);
    // This has to be an ASSERT, since the loop below indexes claves up to 39.
    ASSERT_EQ(claves.size(), 40);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(claves[i], QString::number(i));
        EXPECT_EQ(leido.ReadString("MRUQMOD", claves[i], ""),
                  QStringLiteral("XGNPROG%1.qmod").arg(i, 2, 10, QLatin1Char('0')));
    }
}

TEST_F(GuardarOpciones, UnaListaVaciaNoDejaSeccion)
{
    // With a blank program and no earlier file the recent list stays empty, and the save must not
    // leave an empty section behind.
    RVentanaAbierta abierta = AbrirVentana({" ", " ", "Velkor7"});
    abierta.Ventana->GuardarOpciones();
    EXPECT_FALSE(Secciones().contains("MRUQMOD"));
}

// Options saved as they already stand in the file write nothing: the recent list that ends the file
// is not written anew. A new entry still reaches the file.
TEST_F(GuardarOpciones, UnasOpcionesSinCambiosNoReescribenElArchivo)
{
    RVentanaAbierta abierta = AbrirVentana({"XGNGUARDAR", "TCP", "Velkor7", "srv", "USR", "hola"});
    TFrmArvelo &v = *abierta.Ventana;
    v.GuardarOpciones();
    v.GuardarOpciones(); // the first save put the list before the alias section; this one puts it last
    const QByteArray guardado = LeerArchivo(fConfiguracion);
    // Two days back is far enough that any rewrite shows in the modification time, even one made
    // within the same clock tick as the previous save.
    const QDateTime antigua = QDateTime::currentDateTime().addDays(-2);
    {
        // Opening with ReadWrite leaves the contents in place, and setFileTime needs an open file.
        // The inner scope closes it before the next save.
        QFile archivo(fConfiguracion);
        ASSERT_TRUE(archivo.open(QIODevice::ReadWrite));
        ASSERT_TRUE(archivo.setFileTime(antigua, QFileDevice::FileModificationTime));
    }
    v.GuardarOpciones();
    EXPECT_EQ(QFileInfo(fConfiguracion).lastModified(), antigua);
    EXPECT_EQ(LeerArchivo(fConfiguracion), guardado);
    {
        // Read back from the file, the empty keys (SEEK, PADI) are the same too.
        RVentanaAbierta otra = AbrirVentana({"XGNGUARDAR", "TCP", "Velkor7", "srv", "USR", "hola"});
        otra.Ventana->GuardarOpciones();
        EXPECT_EQ(QFileInfo(fConfiguracion).lastModified(), antigua);
    }

    // XGNGUARDAR.qmod already holds key 0, so the appended entry is expected under key 1.
    v.FMRUQmod->append(QStringLiteral("XGNOTRO.qmod"));
    v.GuardarOpciones();
    EXPECT_NE(QFileInfo(fConfiguracion).lastModified(), antigua);
    EXPECT_EQ(TKXmlIniFile(fConfiguracion).ReadString("MRUQMOD", "1", ""), "XGNOTRO.qmod");
}
