/*
 * Opens the launcher window with different parameters, settings files and alias files, then checks
 * its boxes, status bar, title and messages. Before each test, Arranque writes the alias file
 * again and takes a new settings path, so choices saved by one test do not reach another.
 * AbrirVentana starts the window and hands back the messages it raised; Estado copies the controls
 * into a plain record, which EsperarEstado compares. The order of precedence under test is
 * parameter, then saved setting, then default.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QLineEdit>
#include <QSpinBox>

#include "comun/Entorno.h"
#include "comun/EventosPorControl.h"
#include "comun/ImprimirQt.h"
#include "comun/SuitePrueba.h"
#include "launcher/TBarraEstado.h"
#include "launcher/TComboAlias.h"
#include "launcher/TFrmArvelo.h"
#include "settings/Instalacion.h"
#include "startup/InfoArchivo.h"

namespace {
class TEntornoArranque : public ::testing::Environment
{
public:
    void SetUp() override { TSuitePrueba::Preparar(); }
};
// The variable exists so that the registration runs during static initialisation, before the tests
// start. googletest owns the environment from then on, so nothing here may delete it.
const auto *const kEntorno = ::testing::AddGlobalTestEnvironment(new TEntornoArranque);

// Velkor7 is the alias kPorDefecto expects and Pruebas the one kConfiguracionGuardada names, so
// renaming a section here means changing those too.
const QByteArray kAliasDePrueba = "[Velkor7]\nDriverID=SQLITE\nDataBase=/no/existe.db\n"
                                  "[Pruebas]\nDriverID=PG\nServer=localhost\nDataBase=velkor\n";

class Arranque : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Written again for each test because some of them replace the alias file or delete it.
        TSuitePrueba::Preparar().EscribirAlias(kAliasDePrueba);
        fConfiguracion = TSuitePrueba::Preparar().NuevaCarpetaUsuario();
    }

    // Has to be called before AbrirVentana, since the tests expect the saved values in the window
    // as soon as it opens.
    void EscribirConfiguracion(const QByteArray &xml) { EscribirArchivo(fConfiguracion, xml); }

    QString fConfiguracion;
};

// Filled by position, in Estado as well as in the expected values, so a member that is added or
// moved has to be moved in all of them. Two neighbours of the same type, such as Usuario and
// Password, would swap without a compile error.
struct REstadoVentana
{
    QString Programa, Protocolo, Alias, Servidor, Usuario, Password;
    int Empresa;
    QString Permisos, ParAdic;
    bool MostrarEnVentana;
    QString Titulo;
};

REstadoVentana Estado(const TFrmArvelo &v)
{
    // The permissions have no box of their own and are read from panel 3 of the status bar.
    return {v.cbxQMOD->currentText(), v.cbxProtocolo->currentText(), v.CbxAlias->currentText(),
            v.EdtServidor->text(),    v.EdtUsuario->text(),          v.EdtPassword->text(),
            v.EdtCodEmpr->value(),    v.SbMain->Texto(3),            v.EdtParAdic->text(),
            v.MniShowFrmEmb->isChecked(), v.windowTitle()};
}

// Fields are compared one by one with checks that do not stop, so a failure names each field that
// differs instead of only saying that the records do.
void EsperarEstado(const REstadoVentana &real, const REstadoVentana &esperado)
{
    EXPECT_EQ(real.Programa, esperado.Programa);
    EXPECT_EQ(real.Protocolo, esperado.Protocolo);
    EXPECT_EQ(real.Alias, esperado.Alias);
    EXPECT_EQ(real.Servidor, esperado.Servidor);
    EXPECT_EQ(real.Usuario, esperado.Usuario);
    EXPECT_EQ(real.Password, esperado.Password);
    EXPECT_EQ(real.Empresa, esperado.Empresa);
    EXPECT_EQ(real.Permisos, esperado.Permisos);
    EXPECT_EQ(real.ParAdic, esperado.ParAdic);
    EXPECT_EQ(real.MostrarEnVentana, esperado.MostrarEnVentana);
    EXPECT_EQ(real.Titulo, esperado.Titulo);
}

// The company 9 and the permissions "DSSSSSSSSS" are the two halves of what parameter 7 carries as
// one text. With no program, the title has no name in brackets.
const REstadoVentana kPorDefecto{"",          "DCOM",       "Velkor7", "localhost", "VEL_DESA", "mirtolanze", 9,
                                 "DSSSSSSSSS", "",          true,      "Ejecutar QMOD"};

// Saved choices sit at three levels: INIC for the window, one element per program and one per
// alias. The program and alias named in INIC pick the other two, so XGNGUARDA.qmod leads to
// QMOD_XGNGUARDA and Pruebas to ALIA_Pruebas. The values differ from those of kPorDefecto, which
// lets a test tell where each one came from.
const QByteArray kConfiguracionGuardada = R"(<prueba_startup_ventana>
  <INIC>
    <QMOD Name="QMOD">XGNGUARDA.qmod</QMOD>
    <PROT Name="PROT">TCP</PROT>
    <ALIA Name="ALIA">Pruebas</ALIA>
    <SERV Name="SERV">servidor-guardado</SERV>
    <SAPP Name="SAPP">False</SAPP>
    <SEEK Name="SEEK">/opt/buscador</SEEK>
  </INIC>
  <QMOD_XGNGUARDA>
    <PADI Name="PADI">adicional-guardado</PADI>
  </QMOD_XGNGUARDA>
  <ALIA_Pruebas>
    <USUA Name="USUA">GUARDADO</USUA>
    <CIFR Name="CIFR">False</CIFR>
    <PASS Name="PASS">clave-en-claro</PASS>
    <EMPR Name="EMPR">12</EMPR>
    <CCAC Name="CCAC">True</CCAC>
  </ALIA_Pruebas>
</prueba_startup_ventana>
)";
} // namespace

// An alias name that holds a NUL reaches the message box whole, the rest of the message after it.
TEST_F(Arranque, UnAliasConNulSeNombraEnteroEnElMensaje)
{
    // The literal macro takes its size from the array, so the NUL and what follows it are kept.
    // The section has a server and a database but no DriverID, which is what raises the message.
    TSuitePrueba::Preparar().EscribirAlias(QByteArrayLiteral("[V\0k]\nServer=s\nDataBase=d\n"));
    RVentanaAbierta abierta = AbrirVentana({});
    EXPECT_EQ(abierta.Mensajes, QStringList{QStringLiteral("Error al cargar la información de conexiones.\n\r"
                                                           "El alias 'V") + QChar(0) + QStringLiteral("k' no posee "
                                                           "información del Driver.\n\rVerifique su configuración.")});
}

TEST_F(Arranque, SinParametrosNiConfiguracionTomaLosValoresPorDefecto)
{
    RVentanaAbierta abierta = AbrirVentana({});
    EXPECT_TRUE(abierta.Mensajes.isEmpty()) << abierta.Mensajes.join(" | ").toStdString();
    EsperarEstado(Estado(*abierta.Ventana), kPorDefecto);
    EXPECT_TRUE(abierta.Ventana->FPathBuscador.isEmpty());
    EXPECT_FALSE(abierta.Ventana->MniCryptPassConn->isChecked());
}

TEST_F(Arranque, LaConfiguracionGuardadaPrecedeALosValoresPorDefecto)
{
    EscribirConfiguracion(kConfiguracionGuardada);
    RVentanaAbierta abierta = AbrirVentana({});
    // The file holds no permissions, so these keep their default while the other fields change.
    // The title shows the program without its extension.
    EsperarEstado(Estado(*abierta.Ventana),
                  {"XGNGUARDA.qmod", "TCP", "Pruebas", "servidor-guardado", "GUARDADO", "clave-en-claro", 12,
                   "DSSSSSSSSS", "adicional-guardado", false, "Ejecutar QMOD - [XGNGUARDA]"});
    EXPECT_EQ(abierta.Ventana->FPathBuscador, "/opt/buscador");
    EXPECT_TRUE(abierta.Ventana->MniCryptPassConn->isChecked());
}

TEST_F(Arranque, LosParametrosPrecedenALaConfiguracion)
{
    EscribirConfiguracion(kConfiguracionGuardada);
    // The program gains its ".qmod", "dcom" is matched whatever its case, and "0009ASNSNNSSSS"
    // splits into company 9 and the ten letters. None of the eight parameters sets the option to
    // show the module in the window, so the saved False still holds.
    RVentanaAbierta abierta =
        AbrirVentana({"XGNPARAMETRO", "dcom", "Velkor7", "srv-param", "USUPARAM", "clave-param", "0009ASNSNNSSSS",
                      "adicional-param"});
    EsperarEstado(Estado(*abierta.Ventana),
                  {"XGNPARAMETRO.qmod", "DCOM", "Velkor7", "srv-param", "USUPARAM", "clave-param", 9, "ASNSNNSSSS",
                   "adicional-param", false, "Ejecutar QMOD - [XGNPARAMETRO]"});
    EXPECT_EQ(abierta.Mensajes, QStringList());
}

// Texts longer than the toolkit's default limit of a box (32767 characters) are kept whole, as
// given and as saved: the next start reads them back whole.
TEST_F(Arranque, LosTextosLargosSeConservanEnterosAlDarseYAlGuardarse)
{
    const QString largo = QString(40000, QLatin1Char('a'));
    const REstadoVentana esperado{"XGNLARGO.qmod", "TCP", "Pruebas", "s" + largo, "USULARGO", "c" + largo, 9,
                                  "DSSSSSSSSS", "ini=" + largo + ";fin=1", true, "Ejecutar QMOD - [XGNLARGO]"};
    {
        // The inner block destroys this window before the second one opens, so the texts can reach
        // the second only through the settings file.
        RVentanaAbierta abierta = AbrirVentana({"XGNLARGO", "TCP", "Pruebas", esperado.Servidor, esperado.Usuario,
                                                esperado.Password, "9DSSSSSSSSS", esperado.ParAdic});
        EsperarEstado(Estado(*abierta.Ventana), esperado);
        abierta.Ventana->GuardarOpciones();
    }
    // No parameters this time: each long text has to come from what GuardarOpciones wrote.
    RVentanaAbierta reabierta = AbrirVentana({});
    EsperarEstado(Estado(*reabierta.Ventana), esperado);
}

// The lists open on the entry the box shows, and the arrow keys go on from it: the alias stored,
// also once its list is filled again at a drop-down, and no recent program for a text of none.
TEST_F(Arranque, LasListasSiguenAlTextoQueMuestran)
{
    QByteArray configuracion = kConfiguracionGuardada;
    // The closing tag is part of the searched text, so only the program's value changes and the
    // element QMOD_XGNGUARDA keeps its name.
    configuracion.replace("XGNGUARDA.qmod</QMOD>", "abc</QMOD>");
    configuracion.replace("</prueba_startup_ventana>", "  <MRUQMOD>\n    <_0 Name=\"0\">XGNRECIENTE0.qmod</_0>\n"
                                                         "    <_1 Name=\"1\">XGNRECIENTE1.qmod</_1>\n  </MRUQMOD>\n"
                                                         "</prueba_startup_ventana>");
    EscribirConfiguracion(configuracion);
    RVentanaAbierta abierta = AbrirVentana({});
    TFrmArvelo &v = *abierta.Ventana;
    EXPECT_EQ(v.CbxAlias->currentIndex(), v.CbxAlias->findText(QStringLiteral("Pruebas")));
    // Opening the list fills it again, which could lose the current entry; index and text are
    // therefore checked once more afterwards.
    v.CbxAlias->showPopup();
    v.CbxAlias->hidePopup();
    EXPECT_EQ(v.CbxAlias->currentIndex(), v.CbxAlias->findText(QStringLiteral("Pruebas")));
    EXPECT_EQ(v.CbxAlias->currentText(), QStringLiteral("Pruebas"));

    ASSERT_EQ(v.cbxQMOD->count(), 2);
    EXPECT_EQ(v.cbxQMOD->currentText(), QStringLiteral("abc.qmod"));
    v.cbxQMOD->setFocus();
    QTest::keyClick(v.cbxQMOD, Qt::Key_Down);
    // Down from no selection lands on the first entry. Had the box silently selected entry 0 for
    // "abc.qmod", the key would have gone on to XGNRECIENTE1.qmod.
    EXPECT_EQ(v.cbxQMOD->currentText(), QStringLiteral("XGNRECIENTE0.qmod"));
}

TEST_F(Arranque, LosParametrosEnBlancoSeSaltanYLosDemasConservanSuPosicion)
{
    EscribirConfiguracion(kConfiguracionGuardada);
    // Four blanks hold positions 1 to 4, so the text lands on the user, the fifth. The alias stays
    // Pruebas, and its saved password and company stay with it.
    RVentanaAbierta abierta = AbrirVentana({" ", " ", " ", " ", "SOLOUSUARIO"});
    REstadoVentana esperado{"XGNGUARDA.qmod", "TCP", "Pruebas", "servidor-guardado", "SOLOUSUARIO", "clave-en-claro", 12,
                            "DSSSSSSSSS", "adicional-guardado", false, "Ejecutar QMOD - [XGNGUARDA]"};
    EsperarEstado(Estado(*abierta.Ventana), esperado);
}

struct CasoProtocolo
{
    QStringList parametros;
    QByteArray prot; // stored INIC/PROT, empty for none
    QString seleccionado;
    QStringList mensajes;
};

// Arranque already derives from the googletest base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class Protocolo : public Arranque, public ::testing::WithParamInterface<CasoProtocolo>
{
};

TEST_P(Protocolo, DelParametroOLaConfiguracionYLoDesconocidoAvisa)
{
    // Null and empty differ here: QByteArray() writes no settings file at all, while
    // QByteArray("") writes one whose PROT is empty.
    const CasoProtocolo caso = GetParam();
    if (!caso.prot.isNull())
        EscribirConfiguracion("<prueba_startup_ventana><INIC><PROT Name=\"PROT\">" + caso.prot +
                              "</PROT></INIC></prueba_startup_ventana>");
    RVentanaAbierta abierta = AbrirVentana(caso.parametros);
    EXPECT_EQ(abierta.Ventana->cbxProtocolo->currentText(), caso.seleccionado);
    EXPECT_EQ(abierta.Mensajes, caso.mensajes);
}

// An unknown protocol falls back to DCOM and is quoted in the message, with an apostrophe inside
// it doubled: O'Hara appears as 'O''Hara'. A stored empty text counts as unknown and warns,
// whereas nothing stored gives DCOM without a message.
INSTANTIATE_TEST_SUITE_P(
    Casos, Protocolo,
    ::testing::Values(CasoProtocolo{{" ", "tcp"}, QByteArray(), "TCP", {}},
                      CasoProtocolo{{" ", "IPX"}, QByteArray(), "DCOM", {"Protocolo 'IPX' no soportado. Se usará DCOM"}},
                      CasoProtocolo{{" ", "O'Hara"}, QByteArray(), "DCOM",
                                    {"Protocolo 'O''Hara' no soportado. Se usará DCOM"}},
                      CasoProtocolo{{}, QByteArray(""), "DCOM", {"Protocolo '' no soportado. Se usará DCOM"}},
                      // shown as the text it is: markup is not read, nor its image loaded
                      CasoProtocolo{{" ", "<b>IPX</b><img src=\"no-existe.png\">"}, QByteArray(), "DCOM",
                                    {"Protocolo '<b>IPX</b><img src=\"no-existe.png\">' no soportado. Se usará DCOM"}}),
    // named by the protocol given, as a parameter or else as stored
    [](const auto &info) { return NombreDeCaso(info.param.parametros.value(1, QString::fromUtf8(info.param.prot))); });

// The company goes to the module as a number and ten letters: in ASCII digits whatever the
// desk's language, which may write its numbers in digits of its own.
TEST_F(Arranque, LaEmpresaSeEscribeEnCifrasAsciiEnCualquierIdioma)
{
    const QLocale anterior;
    // The default locale belongs to the whole process; the guard puts it back on any way out, so
    // later tests do not run in Persian.
    const auto restaurar = qScopeGuard([&] { QLocale::setDefault(anterior); });
    // Both locales write numbers in digits other than 0 to 9 by default, so a box that followed
    // the locale would not show "12".
    for (const QLocale &idioma : {QLocale(QLocale::Arabic, QLocale::Egypt), QLocale(QLocale::Persian, QLocale::Iran)}) {
        QLocale::setDefault(idioma);
        RVentanaAbierta abierta = AbrirVentana({" ", " ", " ", " ", " ", " ", "12DSSSSSSSSS"});
        EXPECT_EQ(abierta.Ventana->EdtCodEmpr->text(), QStringLiteral("12")) << idioma.name().toStdString();
        EXPECT_EQ(abierta.Ventana->EdtCodEmpr->value(), 12);
    }
}

TEST_F(Arranque, EmpresaDemasiadoGrandeDaUnoYPermisosRechazadosCortanElArranque)
{
    // The number does not fit an int, so the company becomes 1 and nothing is taken off the text.
    // The permissions then begin with "9", which is no user type.
    RVentanaAbierta abierta = AbrirVentana({"XGNPRUEBA", " ", " ", " ", " ", " ", "99999999999DSSSSSSSSS", "adic"});
    EXPECT_EQ(abierta.Ventana->EdtCodEmpr->value(), 1);
    EXPECT_EQ(abierta.Mensajes,
              QStringList{"Error al establecer los permisos. Error: Tipo de usuario no válido."});
    // the steps after the permissions did not run
    EXPECT_NE(abierta.Ventana->EdtParAdic->text(), "adic");
    EXPECT_EQ(abierta.Ventana->SbMain->Texto(3), "DSSSSSSSSS");
}

// The company box has no bounds of its own: the module gets the company given, past 16 bits too.
TEST_F(Arranque, UnaEmpresaDeMasDeDieciseisBitsQuedaEntera)
{
    // As a signed 16-bit number 40000 would wrap to -25536; 2147483647 is the largest value an int
    // holds.
    for (const char *empresa : {"40000", "2147483647"}) {
        RVentanaAbierta abierta = AbrirVentana({" ", " ", " ", " ", " ", " ", QString::fromLatin1(empresa) + "DSSSSSSSSS"});
        EXPECT_EQ(abierta.Ventana->EdtCodEmpr->text(), QString::fromLatin1(empresa));
        EXPECT_TRUE(abierta.Mensajes.isEmpty()) << abierta.Mensajes.join(u'\n').toStdString();
    }
}

TEST_F(Arranque, LaEmpresaSeLeeAunqueLosPermisosDeDetrasSeRechacen)
{
    // "ACSSNNSSSS" has a user type where a yes/no permission goes: refused whole, nothing stored.
    RVentanaAbierta abierta = AbrirVentana({" ", " ", " ", " ", " ", " ", "0009ACSSNNSSSS"});
    EXPECT_EQ(abierta.Ventana->EdtCodEmpr->value(), 9);
    EXPECT_EQ(abierta.Mensajes, QStringList{"Error al establecer los permisos. Error: Tipo de permiso no válido."});
    EXPECT_EQ(abierta.Ventana->fPermEjec, RPermEjec{});
}

TEST_F(Arranque, UnaEmpresaSinPermisosDetrasSeRechaza)
{
    // The digit uses up the whole text, which leaves an empty string where ten letters are
    // required. The company still becomes 5 instead of the default 9, so the number is applied
    // before the letters are checked.
    RVentanaAbierta abierta = AbrirVentana({" ", " ", " ", " ", " ", " ", "5"});
    EXPECT_EQ(abierta.Ventana->EdtCodEmpr->value(), 5);
    EXPECT_EQ(abierta.Mensajes,
              QStringList{"Error al establecer los permisos. Error: La cadena debe contener 10 caracteres."});
}

TEST_F(Arranque, LosProgramasRecientesSeCarganAunqueNoHayaPrograma)
{
    EscribirConfiguracion(R"(<prueba_startup_ventana>
  <MRUQMOD>
    <K Name="0">XGNUNOUNO.qmod</K>
    <K Name="3">XGNTRESTRES.qmod</K>
    <K Name="1">XGNUNOUNO.qmod</K>
  </MRUQMOD>
</prueba_startup_ventana>)");
    RVentanaAbierta abierta = AbrirVentana({});
    // The list follows the order of the elements in the file, not the number in Name: sorting 0,
    // 3, 1 would put XGNTRESTRES.qmod last. The repeated program is kept as well.
    EXPECT_EQ(*abierta.Ventana->FMRUQmod, (QStringList{"XGNUNOUNO.qmod", "XGNTRESTRES.qmod", "XGNUNOUNO.qmod"}));
    EXPECT_EQ(abierta.Ventana->cbxQMOD->count(), 3);
    // With no program saved the box stays empty and does not take the first recent one.
    EXPECT_EQ(abierta.Ventana->cbxQMOD->currentText(), "");
}

TEST_F(Arranque, LaBarraMuestraElProcesoYElNombreDelLanzador)
{
    RVentanaAbierta abierta = AbrirVentana({});
    EXPECT_EQ(abierta.Ventana->SbMain->Texto(1), QString::number(QCoreApplication::applicationPid()));
    // The running process is the test program, so the bar is expected to show that file's version
    // and date, worked out here with the same functions.
    const QString ejecutable = QCoreApplication::applicationFilePath();
    EXPECT_EQ(abierta.Ventana->SbMain->Texto(4),
              QStringLiteral("prueba_startup_ventana - %1 - %2").arg(VersionArchivo(ejecutable), FechaArchivo(ejecutable)));
}

TEST(VersionLanzador, ElEjecutableLlevaLaVersionDelProyecto)
{
    // Reads the built launcher file itself, without opening a window, so that file has to be in
    // the binaries folder.
    EXPECT_EQ(VersionArchivo(CarpetaBinarios() + QStringLiteral("/Arvelo")), "1.0.0.0");
}

TEST_F(Arranque, ElFocoEmpiezaEnLaCajaDelPrograma)
{
    RVentanaAbierta abierta = AbrirVentana({});
    TFrmArvelo &v = *abierta.Ventana;
    v.activateWindow();
    // Without an active window focusWidget can return null, so the focus is looked at only after
    // the wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    QWidget *enfocado = QApplication::focusWidget();
    ASSERT_TRUE(enfocado);
    // An editable combo box has an inner text box, so a focused descendant counts as the combo box
    // too.
    EXPECT_TRUE(enfocado == v.cbxQMOD || v.cbxQMOD->isAncestorOf(enfocado)) << enfocado->objectName().toStdString();
}

// The first showing fills and sizes the window before the toolkit lays it out: each control is
// laid out once, for the size the window shows with.
TEST_F(Arranque, AlMostrarseCadaControlSeDisponeUnaVez)
{
    // Built here and not through AbrirVentana, because the event filter has to be in place between
    // construction and the first show.
    TFrmArvelo v({});
    TEventosPorControl tamanos(v, QEvent::Resize);
    qApp->installEventFilter(&tamanos);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    // Leaves time for a late second layout, which would otherwise arrive after the counting and go
    // unseen.
    QTest::qWait(50);
    qApp->removeEventFilter(&tamanos);
    ASSERT_GT(v.height(), 147);
    EXPECT_EQ(tamanos.Veces[&v], 1);
    // The window and its client panel must be sized exactly once; for the rest one is the upper
    // limit, as a control whose size does not change gets no resize event.
    EXPECT_EQ(tamanos.Veces[v.PnlClient], 1);
    for (const auto &[control, veces] : tamanos.Veces)
        EXPECT_LE(veces, 1) << qPrintable(control->objectName()) << " " << control->metaObject()->className();
}

// An old INI file is imported at start-up into a settings folder whose disk is full: the save
// fails and the file stays. Once a save works, the file goes to its backup, so that the next start
// does not import it again over the choices made since.
TEST_F(Arranque, UnIniImportadoQueNoSePudoGuardarSeRespaldaConElPrimerGuardadoQueFunciona)
{
    TDiscoPequeno disco;
    // Montar gives a reason when the small disk cannot be set up; the test is then skipped, not
    // failed.
    if (const std::optional<std::string> motivo = disco.Montar())
        GTEST_SKIP() << *motivo;
    const QString base = QFileInfo(fConfiguracion).completeBaseName();
    const QString carpeta = disco.Ruta() + QStringLiteral("/Sartaven/") + base + QLatin1Char('/');
    const QString ini = carpeta + base + QStringLiteral(".ini");
    EscribirArchivo(ini, "[INIC]\nSERV=viejo\n");
    // The window has to find its settings folder on the small disk, so this comes before it is
    // opened. The disk is filled only after the INI file is written, or that write would have no
    // room.
    qputenv("LOCALAPPDATA", QFile::encodeName(disco.Ruta()));
    disco.Llenar();

    RVentanaAbierta abierta = AbrirVentana({});
    ASSERT_EQ(abierta.Mensajes.size(), 1);
    EXPECT_TRUE(abierta.Mensajes[0].startsWith(QStringLiteral("No se puede crear el archivo"))) << abierta.Mensajes[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(ini)) << "nothing is on disk yet";
    // Removing the filler frees the space that lets the next save succeed.
    ASSERT_TRUE(QFile::remove(disco.Ruta() + QStringLiteral("/relleno")));
    // Differs from the imported "viejo", so the last check can tell the saved choice from a second
    // import of the old file.
    abierta.Ventana->EdtServidor->setText(QStringLiteral("nuevo"));
    abierta.Ventana->GuardarOpciones();
    EXPECT_FALSE(QFileInfo::exists(ini));
    EXPECT_EQ(QDir(carpeta).entryList({base + QStringLiteral(".ini.*.bck")}, QDir::Files).size(), 1);
    abierta.Ventana->close();
    // The first window is gone before the second start, which can therefore know only what is on
    // disk.
    abierta.Ventana.reset();

    const RVentanaAbierta otra = AbrirVentana({});
    EXPECT_EQ(otra.Ventana->EdtServidor->text(), QStringLiteral("nuevo"));
}

// Another user may put a pipe or a device where the launcher looks for its files: the start-up
// goes on as with files that cannot be read.
TEST_F(Arranque, TuberiasYDispositivosEnLugarDeLosArchivosNoDetienenElArranque)
{
    const QString base = QFileInfo(fConfiguracion).completeBaseName();
    const QString compartido = Instalacion().CarpetaCompartida + base + QStringLiteral(".ini");
    const QString delUsuario = QFileInfo(fConfiguracion).path() + QLatin1Char('/') + base + QStringLiteral(".ini");
    const QString alias = TSuitePrueba::Preparar().ArchivoAlias();
    // A pipe left behind would block the next test's writing of the alias file.
    const auto limpieza = qScopeGuard([&] {
        QFile::remove(alias);
        QFile::remove(compartido);
    });
    CrearFifo(fConfiguracion);
    QDir().mkpath(Instalacion().CarpetaCompartida);
    // Creating a link fails when the name is already taken, so a file left there has to go first.
    QFile::remove(compartido);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), compartido));
    CrearFifo(delUsuario);
    // SetUp wrote a regular alias file at this path, and a pipe cannot be created over an existing
    // name.
    QFile::remove(alias);
    CrearFifo(alias);

    RVentanaAbierta abierta = AbrirVentana({});

    // An alias file that cannot be read ends up as a list with no aliases: one message, and the
    // start goes on.
    EXPECT_EQ(abierta.Mensajes, QStringList{QStringLiteral("Error al cargar la información de conexiones.\n\r"
                                                           "No se hallaron alias de conexión.\n\r"
                                                           "Verifique su configuración.")});
    // The alias box shows Velkor7 although no alias was read, so that default does not come from
    // the alias list.
    EsperarEstado(Estado(*abierta.Ventana), kPorDefecto);
    // Importing an INI file moves it to a backup, so both entries still being in place shows that
    // neither was taken for an imported one. The link is tested as a link because exists() would
    // look at its target.
    EXPECT_TRUE(QFileInfo(compartido).isSymLink() && QFileInfo(delUsuario).exists()) << "no candidate was moved";
}
