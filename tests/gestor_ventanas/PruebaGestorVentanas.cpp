#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "comun/SuitePrueba.h"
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

    // The outer height that reaches down to the bottom of the screen, where no taskbar is.
    int AltoFormula()
    {
        const int alto = QGuiApplication::primaryScreen()->geometry().height() - V().mapToGlobal(QPoint(0, 0)).y() + 24;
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
} // namespace
