#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "comun/BasesPrueba.h"
#include "comun/Entorno.h"
#include "comun/Mensajes.h"
#include "comun/SuitePrueba.h"
#include "launcher/Hospedaje.h"
#include "launcher/TCajaDesplazable.h"
#include "launcher/TFrmArvelo.h"
#include "settings/TKXmlIniFile.h"

// A module that misbehaves, and a close whose save keeps failing.
namespace {
class TEntornoRobustez : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const QString modulos = TSuitePrueba::Preparar().Raiz() + QStringLiteral("GGen/bin1/");
        QDir().mkpath(modulos);
        for (const QString &modulo : {QStringLiteral("XGNPRUEBA.qmod"), QStringLiteral("XGNREBELDE.qmod")})
            QFile::copy(CarpetaBinarios() + QLatin1Char('/') + modulo, modulos + modulo);
    }
};
// Registration has to happen before RUN_ALL_TESTS, so it hangs on the initialization of a
// namespace constant. GoogleTest takes ownership of the object and deletes it.
const auto *const kEntorno = ::testing::AddGlobalTestEnvironment(new TEntornoRobustez);

// CerrarRespondiendo tells the question from other messages by this exact text; a different
// wording would be answered with OK like the rest.
const QString kPregunta = QStringLiteral("¿Desea salir sin guardar las opciones?");

class Robustez : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TSuitePrueba &suite = TSuitePrueba::Preparar();
        fConfiguracion = suite.NuevaCarpetaUsuario();
        fSqlite.CrearTablaSesiones();
        suite.EscribirAlias("[Demo]\n" + fSqlite.LineasAlias().toUtf8());
        fRegistro = fCarpeta.filePath(QStringLiteral("registro.txt"));
        // The variable belongs to the whole process, so it must be set before a module runs, and
        // TearDown removes it to keep this path from reaching later tests.
        qputenv("ARVELO_REGISTRO_MODULO", QFile::encodeName(fRegistro));
        QDir::setCurrent(fCarpeta.path());
    }
    void TearDown() override { qunsetenv("ARVELO_REGISTRO_MODULO"); }

    // The names of the logged calls, oldest first: the part of each line before its first tab, or
    // the whole line if it has none.
    QStringList Llamadas() const
    {
        QStringList nombres;
        for (const QString &linea : QString::fromUtf8(LeerArchivo(fRegistro)).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            nombres.append(linea.section(QLatin1Char('\t'), 0, 0));
        return nombres;
    }

    static QStringList Pulsar(TFrmArvelo &ventana)
    {
        return CapturarMensajes([&] { QTest::mouseClick(ventana.BtnEjecutar, Qt::LeftButton); });
    }

    QTemporaryDir fCarpeta;
    TBaseSqlite fSqlite;
    QString fConfiguracion;
    QString fRegistro;
};

// ---- A module that hands back one of the launcher's own windows ----

class VentanaDelLanzador : public Robustez, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(VentanaDelLanzador, NiSeHospedaNiSeDestruyeYSigue)
{
    // The blanks hold the places of unused arguments, so that the parameter arrives as the eighth
    // one and selects what the module hands back.
    RVentanaAbierta abierta = AbrirVentana({"XGNREBELDE", " ", "Demo", " ", " ", " ", " ", GetParam()});
    TFrmArvelo &v = *abierta.Ventana;
    ASSERT_TRUE(abierta.Mensajes.isEmpty()) << abierta.Mensajes.join('|').toStdString();
    EXPECT_EQ(Pulsar(v), QStringList());
    EXPECT_NE(v.HdlModulo, nullptr) << "the run went on";
    EXPECT_TRUE(v.PnlOpts->isHidden());
    EXPECT_EQ(v.HdlFrmModulo, 0u);
    EXPECT_EQ(v.FFrmHandle, 0u) << "nothing of it is measured or destroyed";
    // The children can include plain objects such as layouts; the cast gives null for those and
    // they pass.
    for (QObject *hijo : v.SbxFrmQMOD->Contenido()->children()) {
        const auto *control = qobject_cast<QWidget *>(hijo);
        EXPECT_FALSE(control && EsVentanaHospedada(control));
    }
    EXPECT_TRUE(v.isAncestorOf(v.PnlClient) && v.isWindow());
    // Taken before the close, so that the later lookup by id proves that the same native window is
    // still there and was not created anew.
    const uint32_t aplicacion = v.IdVentanaAplicacion();

    bool cerrada = false;
    EXPECT_TRUE(CapturarMensajes([&] { cerrada = v.close(); }).isEmpty());
    EXPECT_TRUE(cerrada);
    EXPECT_EQ(v.HdlModulo, nullptr);
    EXPECT_EQ(Llamadas().last(), "VlmUnLoadDll");
    // Without this check the next comparison would also pass with two null pointers, as find gives
    // null for an id it does not know.
    ASSERT_TRUE(v.FVentanaAplicacion);
    EXPECT_EQ(QWidget::find(aplicacion), v.FVentanaAplicacion.get()) << "the application window outlives the module";
}

INSTANTIATE_TEST_SUITE_P(Casos, VentanaDelLanzador,
                         ::testing::Values("principal", "descendiente", "antecesor", "aplicacion", "hijo-aplicacion",
                                           "nativa-en-aplicacion", "menu"),
                         [](const auto &caso) { return QString::fromLatin1(caso.param).remove('-').toStdString(); });

// A module whose window is no widget but a window of a class of its own is hosted as a window of
// another connection would be, and that window is destroyed before its library goes: the events
// that follow the closing would run its code.
TEST_F(Robustez, UnaVentanaDelModuloQueNoEsWidgetSeDestruyeAntesQueSuBiblioteca)
{
    RVentanaAbierta abierta = AbrirVentana({"XGNREBELDE", " ", "Demo", " ", " ", " ", " ", "ventana-q"});
    TFrmArvelo &v = *abierta.Ventana;
    EXPECT_EQ(Pulsar(v), QStringList());
    EXPECT_NE(v.HdlFrmModulo, 0u) << "hosted";
    bool cerrada = false;
    EXPECT_TRUE(CapturarMensajes([&] { cerrada = v.close(); }).isEmpty());
    EXPECT_TRUE(cerrada);
    EXPECT_EQ(v.HdlModulo, nullptr);
    const QWindowList ventanas = QGuiApplication::allWindows();
    EXPECT_TRUE(std::none_of(ventanas.begin(), ventanas.end(), [](const QWindow *ventana) {
        return ventana->objectName() == QStringLiteral("VentanaRebelde");
    }));
    QTest::qWait(100);
}

// ---- A close that comes while the module's code runs ----

// A module that lets events through while it takes its room: a close asked for then waits until
// the module's call is over, since the closing frees the library the call returns into.
TEST_F(Robustez, UnCierreDuranteElCambioDeTamanoEsperaAQueTermine)
{
    RVentanaAbierta abierta = AbrirVentana({"XGNREBELDE", " ", "Demo", " ", " ", " ", " ", "bombear-tamano"});
    TFrmArvelo &v = *abierta.Ventana;
    EXPECT_EQ(Pulsar(v), QStringList());
    ASSERT_NE(v.HdlFrmModulo, 0u) << "hosted";
    QTimer::singleShot(0, &v, [&v] { v.close(); });
    v.resize(v.width() + 50, v.height());
    EXPECT_TRUE(v.isVisible()) << "the close waits for the module";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !v.isVisible(); }));
    EXPECT_EQ(v.HdlModulo, nullptr);
    const QStringList llamadas = Llamadas();
    EXPECT_EQ(llamadas.mid(llamadas.size() - 2), (QStringList{"FinCambiarTamano", "VlmUnLoadDll"}));
}

// A close while a press on the module's button runs: the Salir button or the window manager's
// close during the loop the press runs, or the press closing the window itself. The close waits
// for the press to end, since the unloading frees the library the press returns into.
struct CasoCierreEnPulsacion
{
    const char *nombre;
    const char *conducta;
    void (*cerrar)(TFrmArvelo &ventana); // during the press's loop; none: the press closes
};

void PrintTo(const CasoCierreEnPulsacion &caso, std::ostream *salida) { *salida << caso.nombre; }

class CierreEnPulsacion : public Robustez, public ::testing::WithParamInterface<CasoCierreEnPulsacion>
{
};

// Runs the step from inside a loop of its own, as the application's loop runs the user's presses,
// until the window is no longer shown.
void EnElBuclePrincipal(const TFrmArvelo &ventana, const std::function<void()> &paso)
{
    QEventLoop principal;
    QTimer::singleShot(0, &principal, paso);
    QTimer vigilante;
    QObject::connect(&vigilante, &QTimer::timeout, &principal, [&] {
        if (!ventana.isVisible())
            principal.quit();
    });
    vigilante.start(10);
    QTimer::singleShot(20000, &principal, &QEventLoop::quit);
    principal.exec();
}

TEST_P(CierreEnPulsacion, EsperaASuFinYDescargaUnaVez)
{
    const CasoCierreEnPulsacion &caso = GetParam();
    RVentanaAbierta abierta = AbrirVentana({"XGNREBELDE", " ", "Demo", "srv-pulsado", " ", " ", " ", caso.conducta});
    TFrmArvelo &v = *abierta.Ventana;
    EXPECT_EQ(Pulsar(v), QStringList());
    auto *boton = v.findChild<QPushButton *>(QStringLiteral("BotonRebelde"));
    ASSERT_TRUE(boton) << "hosted";
    EnElBuclePrincipal(v, [&] {
        if (caso.cerrar)
            QTimer::singleShot(100, &v, [&] { caso.cerrar(v); });
        QTest::mouseClick(boton, Qt::LeftButton);
    });
    EXPECT_FALSE(v.isVisible());
    EXPECT_EQ(v.HdlModulo, nullptr);
    const QStringList llamadas = Llamadas();
    EXPECT_EQ(llamadas.filter(QStringLiteral("VlmUnLoadDll")).size(), 1);
    EXPECT_EQ(llamadas.mid(llamadas.size() - 2), (QStringList{"FinPulsacion", "VlmUnLoadDll"}));
    EXPECT_EQ(TKXmlIniFile(fConfiguracion).ReadString("INIC", "SERV", ""), "srv-pulsado");
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CierreEnPulsacion,
    ::testing::Values(
        CasoCierreEnPulsacion{"Salir", "bucle-anidado",
                              [](TFrmArvelo &ventana) { QTest::mouseClick(ventana.btnSalir, Qt::LeftButton); }},
        // As the window manager's close reaches the window: on its native window.
        CasoCierreEnPulsacion{"Gestor", "bucle-anidado",
                              [](TFrmArvelo &ventana) {
                                  QCloseEvent cierre;
                                  QCoreApplication::sendEvent(ventana.windowHandle(), &cierre);
                              }},
        // A press that lets events through itself runs no loop the toolkit counts.
        CasoCierreEnPulsacion{"SalirBombeando", "bombear-pulsacion",
                              [](TFrmArvelo &ventana) { QTest::mouseClick(ventana.btnSalir, Qt::LeftButton); }},
        CasoCierreEnPulsacion{"PropiaDelModulo", "cerrar-ventana", nullptr}),
    [](const auto &caso) { return std::string(caso.param.nombre); });

// ---- A module that throws what is no standard exception, or one of its own ----

struct CasoLanzamiento
{
    const char *conducta;
    QStringList mensajesEjecutar;
    // True for the cases that throw while unloading: their run succeeds, and the exception comes
    // only when the window closes.
    bool cargadoTrasEjecutar;
};

// GoogleTest finds this overload through the argument's type and names the case in its output
// instead of dumping the bytes of the struct.
void PrintTo(const CasoLanzamiento &caso, std::ostream *salida) { *salida << caso.conducta; }

class ModuloQueLanza : public Robustez, public ::testing::WithParamInterface<CasoLanzamiento>
{
};

// Whether a window of the class that XGNREBELDE shows without handing it back still lives.
bool VivaLaSuelta()
{
    const QWidgetList controles = QApplication::allWidgets();
    return std::any_of(controles.begin(), controles.end(),
                       [](const QWidget *control) { return control->objectName() == QStringLiteral("FrmRebelde"); });
}

TEST_P(ModuloQueLanza, LoTrataComoUnErrorMasYCierra)
{
    const CasoLanzamiento &caso = GetParam();
    RVentanaAbierta abierta = AbrirVentana({"XGNREBELDE", " ", "Demo", " ", " ", " ", " ", caso.conducta});
    TFrmArvelo &v = *abierta.Ventana;
    EXPECT_EQ(Pulsar(v), caso.mensajesEjecutar);
    EXPECT_EQ(v.HdlModulo != nullptr, caso.cargadoTrasEjecutar);
    EXPECT_TRUE(v.BtnEjecutar->isEnabled());
    // A window the module showed and kept goes before its library: its next event, as its
    // timer's, would crash.
    QTest::qWait(50);
    EXPECT_FALSE(VivaLaSuelta());

    bool cerrada = false;
    EXPECT_TRUE(CapturarMensajes([&] { cerrada = v.close(); }).isEmpty());
    EXPECT_TRUE(cerrada);
    EXPECT_EQ(v.HdlModulo, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ModuloQueLanza,
    ::testing::Values(CasoLanzamiento{"lanzar-carga", {"Error desconocido en VlmLoadDll del módulo."}, false},
                      CasoLanzamiento{"lanzar-tamano", {"Error desconocido en CambiarTamano del módulo."}, false},
                      CasoLanzamiento{"lanzar-descarga", {}, true},
                      // The module's own exception type goes with the library that the failed run unloads.
                      CasoLanzamiento{"propia-carga", {"Fallo propio del módulo."}, false},
                      CasoLanzamiento{"propia-tamano", {"Fallo propio del módulo."}, false},
                      CasoLanzamiento{"propia-descarga", {}, true},
                      // A window of the module's own class that the launcher was not told of.
                      CasoLanzamiento{"suelta-carga", {"Error desconocido en VlmLoadDll del módulo."}, false},
                      CasoLanzamiento{"suelta-tamano", {"Error desconocido en CambiarTamano del módulo."}, false},
                      // One of a Qt class, whose timer runs code of the module's.
                      CasoLanzamiento{"conectada-carga", {"Error desconocido en VlmLoadDll del módulo."}, false}),
    [](const auto &caso) {
        std::string nombre = caso.param.conducta;
        std::replace(nombre.begin(), nombre.end(), '-', '_');
        return nombre;
    });

// ---- A close whose save keeps failing ----

// Closes the window, answering the question with the given button and every other message with
// OK; gives the texts shown, and for the question also which button was its default.
QStringList CerrarRespondiendo(TFrmArvelo &ventana, QMessageBox::StandardButton respuesta, bool &cerrada,
                               QMessageBox::StandardButton &porDefecto)
{
    QStringList textos;
    QTimer vigilante;
    vigilante.setInterval(20);
    // A modal box keeps close() from returning, but its own event loop still runs timers, so this
    // handler can answer from inside the call. Ticks that find no message box do nothing, and
    // successive boxes are handled one by one.
    QObject::connect(&vigilante, &QTimer::timeout, [&] {
        auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!caja)
            return;
        textos.append(caja->text());
        if (caja->text() != kPregunta) {
            caja->done(QMessageBox::Ok);
            return;
        }
        porDefecto = caja->standardButton(caja->defaultButton());
        // The given answer must be one of the buttons of the question, because button() returns
        // null for any other.
        caja->button(respuesta)->click();
    });
    vigilante.start();
    cerrada = ventana.close();
    return textos;
}

TEST_F(Robustez, ConElGuardadoFallandoPreguntaSiSalirSinGuardar)
{
    RVentanaAbierta abierta = AbrirVentana({"XGNPRUEBA", " ", "Demo", "srv-1"});
    TFrmArvelo &v = *abierta.Ventana;
    ASSERT_EQ(Pulsar(v), QStringList());
    ASSERT_NE(v.HdlModulo, nullptr);
    // A folder with the name of the settings file makes the save fail. Unlike removed write
    // permission, it also stops a user with full rights.
    ASSERT_TRUE(QFile::remove(fConfiguracion));
    ASSERT_TRUE(QDir().mkdir(fConfiguracion));
    const QString error = QStringLiteral("No se puede crear el archivo \"%1\".").arg(fConfiguracion);

    bool cerrada = true;
    QMessageBox::StandardButton porDefecto = QMessageBox::NoButton;
    QStringList mensajes = CerrarRespondiendo(v, QMessageBox::No, cerrada, porDefecto);
    ASSERT_EQ(mensajes.size(), 2) << mensajes.join('|').toStdString();
    // Only the beginning is compared; what follows the file name in the message is left open.
    EXPECT_TRUE(mensajes[0].startsWith(error)) << mensajes[0].toStdString();
    EXPECT_EQ(mensajes[1], kPregunta);
    EXPECT_EQ(porDefecto, QMessageBox::No);
    EXPECT_FALSE(cerrada);
    EXPECT_TRUE(v.isVisible());
    EXPECT_NE(v.HdlModulo, nullptr) << "nothing else of the close ran";
    EXPECT_EQ(Llamadas().filter("VlmUnLoadDll"), QStringList());

    // The folder is still in the way, so the same window fails to save again and asks again; this
    // time the answer lets the close go on.
    mensajes = CerrarRespondiendo(v, QMessageBox::Yes, cerrada, porDefecto);
    ASSERT_EQ(mensajes.size(), 2) << mensajes.join('|').toStdString();
    EXPECT_TRUE(mensajes[0].startsWith(error));
    EXPECT_EQ(mensajes[1], kPregunta);
    EXPECT_TRUE(cerrada);
    EXPECT_FALSE(v.isVisible());
    EXPECT_EQ(v.HdlModulo, nullptr) << "the module is unloaded as at any close";
    EXPECT_EQ(Llamadas().last(), "VlmUnLoadDll");
    EXPECT_TRUE(QFileInfo(fConfiguracion).isDir()) << "nothing was saved";
}
} // namespace
