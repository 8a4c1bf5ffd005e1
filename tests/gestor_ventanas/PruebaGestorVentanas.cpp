#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "comun/SuitePrueba.h"
#include "comun/Xdotool.h"
#include "launcher/Hospedaje.h"
#include "launcher/TCajaDesplazable.h"
#include "launcher/TFrmArvelo.h"
#include "platform/Plataforma.h"

// Run by con_openbox.sh: the display has a window manager that frames every window.
namespace {
class TEntornoGestor : public ::testing::Environment
{
public:
    void SetUp() override { TSuitePrueba::Preparar(); }
};
const auto *const kEntorno = ::testing::AddGlobalTestEnvironment(new TEntornoGestor);

// A window property as the window manager left it, read by xprop as any client would.
QString Propiedad(uint32_t ventana, const char *nombre)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(ventana), QString::fromLatin1(nombre)});
    xprop.waitForFinished();
    return QString::fromLocal8Bit(xprop.readAllStandardOutput());
}

// The manager has taken the window in: it tells the client how wide its frame is.
bool Enmarcada(uint32_t ventana) { return Propiedad(ventana, "_NET_FRAME_EXTENTS").contains(QLatin1Char('=')); }

class GestorVentanas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TSuitePrueba::Preparar().NuevaCarpetaUsuario();
        fAbierta = AbrirVentana({});
        ASSERT_TRUE(fAbierta.Ventana);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enmarcada(Id()); }));
    }

    TFrmArvelo &V() { return *fAbierta.Ventana; }
    uint32_t Id() { return static_cast<uint32_t>(V().winId()); }

    void MostrarEnVentana(bool mostrar)
    {
        if (V().MniShowFrmEmb->isChecked() != mostrar)
            V().MniShowFrmEmb->trigger();
    }

    // The outer height that reaches down to the bottom of the screen, where no taskbar is: the
    // frame's bottom edge is the screen's.
    int AltoFormula()
    {
        const int alto = QGuiApplication::primaryScreen()->geometry().height() - Exterior().top();
        return std::max(alto, V().PnlOpts->isHidden() ? 89 : 420);
    }

    // The outer size as the window system has it now; the widget's copy lags behind the frame.
    QRect Exterior() { return V().windowHandle()->frameGeometry(); }
    bool ExteriorEs(QSize tamano) { return Exterior().size() == tamano; }

    RVentanaAbierta fAbierta;
};

TEST_F(GestorVentanas, ElMarcoQuedaDondeSeDiseno)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return Exterior().topLeft() == QPoint(8, 8); }))
        << Exterior().x() << "," << Exterior().y();
}

TEST_F(GestorVentanas, ElMarcoNoCuentaComoBarraDeTareas) { EXPECT_EQ(V().GrosorBarraTareas(), 0); }

TEST_F(GestorVentanas, AlMostrarseLaAlturaExteriorSigueLaFormula)
{
    ASSERT_TRUE(V().MniShowFrmEmb->isChecked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Exterior().height() == AltoFormula(); }))
        << Exterior().height() << " " << AltoFormula();
    EXPECT_NE(Exterior().size(), V().size()) << "sin marco";
}

TEST_F(GestorVentanas, SinMostrarEnVentanaElExteriorEsFijo)
{
    MostrarEnVentana(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ExteriorEs({860, 147}); })) << Exterior().width() << "x" << Exterior().height();
    EXPECT_EQ(V().minimumSize(), V().maximumSize());
    // Openbox offers no resizing for a window whose size hints fix it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Propiedad(Id(), "_NET_WM_ALLOWED_ACTIONS").contains("RESIZE"); }));

    V().MostrarInfoEjecucion(QStringLiteral("ZNmPrueba.qmod"), QStringLiteral("1.0.0.0"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ExteriorEs({860, 89}); })) << Exterior().width() << "x" << Exterior().height();
}

TEST_F(GestorVentanas, ConMostrarEnVentanaLaAlturaSigueLaFormula)
{
    MostrarEnVentana(false);
    MostrarEnVentana(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Exterior().height() == AltoFormula(); }))
        << Exterior().height() << " " << AltoFormula();
    EXPECT_TRUE(Propiedad(Id(), "_NET_WM_ALLOWED_ACTIONS").contains("RESIZE"));

    V().MostrarInfoEjecucion(QStringLiteral("ZNmPrueba.qmod"), QStringLiteral("1.0.0.0"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Exterior().height() == AltoFormula(); }))
        << Exterior().height() << " " << AltoFormula();
}

// Maximised by the window manager, which gives the window another frame, the window stays
// maximised, and goes back to its size when restored.
TEST_F(GestorVentanas, MaximizadaSigueMaximizadaYVuelveASuTamano)
{
    MostrarEnVentana(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Exterior().height() == AltoFormula(); }));
    const QRect antes = Exterior();
    V().showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Propiedad(Id(), "_NET_WM_STATE").contains("MAXIMIZED_VERT"); }));
    ASSERT_TRUE(Plataforma::Actual().EsperarGestorVentanas(5000));
    QTest::qWait(200); // the launcher's answer to the new frame, and the manager's to that
    EXPECT_TRUE(Propiedad(Id(), "_NET_WM_STATE").contains("MAXIMIZED_VERT")) << "still maximised";
    EXPECT_TRUE(V().isMaximized());
    V().showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Exterior() == antes; }))
        << Exterior().x() << "," << Exterior().y() << " " << Exterior().width() << "x" << Exterior().height();
}

TEST_F(GestorVentanas, LaVentanaDelModuloEnmarcadaSeEncuentraYSeHospeda)
{
    const uint32_t modulo = Plataforma::Actual().CrearVentanaPrueba(QStringLiteral("TFrmNmPrueba"), {500, 300, 300, 200});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enmarcada(modulo); }));
    MostrarEnVentana(true);
    V().MostrarInfoEjecucion(QStringLiteral("ZNmPrueba.qmod"), QStringLiteral("1.0.0.0"));
    V().cbxQMOD->setEditText(QStringLiteral("/opt/velkor/GGen/bin1/ZNmPrueba.qmod"));

    V().MostrarFormulario(0);
    EXPECT_EQ(V().HdlFrmModulo, modulo);
    const uint32_t area = static_cast<uint32_t>(V().SbxFrmQMOD->Contenido()->winId());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Plataforma::Actual().PosicionEnAntecesor(modulo, area) == QPoint(8, 8); }));
    fAbierta.Ventana.reset();
    Plataforma::Actual().DestruirVentanaPrueba(modulo);
}

struct RCasoTeclado
{
    const char *Nombre;
    // The user activates another window and then clicks in the middle of the module's one.
    bool VolverConClic;
};

void PrintTo(const RCasoTeclado &caso, std::ostream *salida) { *salida << caso.Nombre; }

class TecladoHospedado : public GestorVentanas, public ::testing::WithParamInterface<RCasoTeclado>
{
protected:
    void TearDown() override
    {
        fAbierta.Ventana.reset();
        for (const uint32_t ventana : fVentanas)
            Plataforma::Actual().DestruirVentanaPrueba(ventana);
    }

    uint32_t CrearVentana(const char *clase, const QRect &geometria)
    {
        fVentanas.push_back(Plataforma::Actual().CrearVentanaPrueba(QString::fromLatin1(clase), geometria));
        return fVentanas.back();
    }

    // A window of another connection, found and hosted as the module's.
    uint32_t Hospedar()
    {
        const uint32_t modulo = CrearVentana("TFrmNmPrueba", {500, 300, 300, 200});
        if (!QTest::qWaitFor([&] { return Enmarcada(modulo); }))
            return 0;
        MostrarEnVentana(true);
        V().MostrarInfoEjecucion(QStringLiteral("ZNmPrueba.qmod"), QStringLiteral("1.0.0.0"));
        V().cbxQMOD->setEditText(QStringLiteral("/opt/velkor/GGen/bin1/ZNmPrueba.qmod"));
        V().MostrarFormulario(0);
        return V().HdlFrmModulo == modulo ? modulo : 0;
    }

    void ActivarOtra()
    {
        const uint32_t otra = CrearVentana("TFrmOtra", {1000, 700, 200, 150});
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enmarcada(otra); }));
        Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(otra)});
    }

    // The window the manager has made the active one, as it tells every client on the root.
    bool EsLaActiva()
    {
        const uint32_t raiz = Plataforma::Actual().Antecesores(Id()).back();
        return Propiedad(raiz, "_NET_ACTIVE_WINDOW").trimmed().endsWith(QStringLiteral("0x%1").arg(Id(), 0, 16));
    }

    std::vector<uint32_t> fVentanas;
};

// A window of another connection keeps the keyboard the manager gives the launcher's frame.
TEST_P(TecladoHospedado, VaAlModuloConElPunteroFuera)
{
    const uint32_t modulo = Hospedar();
    ASSERT_TRUE(modulo);
    if (GetParam().VolverConClic) {
        ActivarOtra();
        LlevarPuntero(Centro(WidgetHospedado(V().SbxFrmQMOD, modulo)));
        Xdotool({QStringLiteral("click"), QStringLiteral("1")});
        ASSERT_TRUE(QTest::qWaitFor([&] { return EsLaActiva(); }));
    }
    LlevarPuntero(Centro(V().LblCodProg));
    // The manager has answered the launcher's activation, or the click, by now.
    ASSERT_TRUE(Plataforma::Actual().EsperarGestorVentanas(5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Plataforma::Actual().VentanaConFoco() == modulo; }))
        << "foco en " << Plataforma::Actual().VentanaConFoco() << ", marco " << Id();
    const int antes = Plataforma::Actual().TeclasRecibidas(modulo);
    Xdotool({QStringLiteral("key"), QStringLiteral("a")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return Plataforma::Actual().TeclasRecibidas(modulo) > antes; }));
}

// The user moved to one of the launcher's controls: activating the launcher again leaves the
// keyboard there.
TEST_F(TecladoHospedado, UnControlDelLanzadorConservaElTeclado)
{
    ASSERT_TRUE(Hospedar());
    V().Button3->setFocus(Qt::TabFocusReason);
    ActivarOtra();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !V().isActiveWindow(); }));
    Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(Id())});
    ASSERT_TRUE(QTest::qWaitFor([&] { return V().isActiveWindow(); }));
    EXPECT_EQ(Plataforma::Actual().VentanaConFoco(), Id());
    EXPECT_TRUE(V().Button3->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(Momentos, TecladoHospedado,
                         ::testing::Values(RCasoTeclado{"AlHospedarse", false}, RCasoTeclado{"TrasClicDeVuelta", true}),
                         [](const auto &caso) { return std::string(caso.param.Nombre); });
} // namespace
