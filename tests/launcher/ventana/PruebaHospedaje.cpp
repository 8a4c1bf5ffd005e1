#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "comun/SuitePrueba.h"
#include "comun/Xdotool.h"
#include "launcher/TCajaDesplazable.h"
#include "launcher/TFrmArvelo.h"
#include "platform/Plataforma.h"

namespace {
class TEntornoHospedaje : public ::testing::Environment
{
public:
    void SetUp() override { TSuitePrueba::Preparar(); }
};
const auto *const kEntorno = ::testing::AddGlobalTestEnvironment(new TEntornoHospedaje);

// The room the launcher told the module, as a module's CambiarTamano export receives it, with the
// hosting area's width and client size at the time of the call.
struct RLlamada
{
    int32_t Alto, Ancho;
    int AnchoCaja = 0;
    QSize Cliente;
};
std::vector<RLlamada> gLlamadas;
TCajaDesplazable *gArea = nullptr;
void CambiarTamanoDePrueba(int32_t alto, int32_t ancho)
{
    gLlamadas.push_back({alto, ancho, gArea->width(), gArea->viewport()->size()});
}

// The call told the room of the area as it was then.
void EsperarSitioDelArea(const RLlamada &llamada)
{
    EXPECT_EQ(llamada.Ancho, llamada.Cliente.width() - 16);
    EXPECT_EQ(llamada.Alto, llamada.Cliente.height() - 16);
}

// Bare windows of another connection that stand for module windows; gone at the end of the test.
class TVentanasPrueba
{
public:
    ~TVentanasPrueba()
    {
        for (const uint32_t ventana : fVentanas)
            Plataforma::Actual().DestruirVentanaPrueba(ventana);
    }

    uint32_t Crear(const char *clase, uint32_t duenio = 0, const char *tipo = "", QSize tamano = {300, 200})
    {
        fVentanas.push_back(Plataforma::Actual().CrearVentanaPrueba(QString::fromUtf8(clase), QRect(QPoint(500, 300), tamano),
                                                                    duenio, QString::fromLatin1(tipo)));
        return fVentanas.back();
    }

private:
    std::vector<uint32_t> fVentanas;
};

class Hospedaje : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TSuitePrueba::Preparar().NuevaCarpetaUsuario();
        gLlamadas.clear();
        fAbierta = AbrirVentana({});
        ASSERT_TRUE(fAbierta.Ventana);
        // The keyboard tests want the window active, as the user's is: shown is not yet active on
        // a busy machine.
        V().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&V()));
        gArea = V().SbxFrmQMOD;
        if (!V().MniShowFrmEmb->isChecked())
            V().MniShowFrmEmb->trigger();
        V().FPrCambiarTamano = &CambiarTamanoDePrueba;
        V().MostrarInfoEjecucion(QStringLiteral("ZNmPrueba.qmod"), QStringLiteral("1.0.0.0"));
        V().cbxQMOD->setEditText(QStringLiteral("/opt/velkor/GGen/bin1/ZNmPrueba.qmod"));
    }

    TFrmArvelo &V() { return *fAbierta.Ventana; }
    uint32_t IdContenido() { return static_cast<uint32_t>(V().SbxFrmQMOD->Contenido()->winId()); }
    std::optional<QPoint> PosicionEnArea(uint32_t ventana)
    {
        return Plataforma::Actual().PosicionEnAntecesor(ventana, IdContenido());
    }
    RVentanaAbierta fAbierta;
};

TEST_F(Hospedaje, LaBusquedaTomaLaUltimaVentanaAceptable)
{
    const struct
    {
        std::vector<const char *> Clases; // created in this order; "*" marks owned, "+" tool windows
        int Tomada;                       // index of the hosted one, -1 for none
    } casos[] = {
        {{"TFrmNmPrueba"}, 0},
        {{"TFRMNMPRUEBA"}, 0},
        {{"TFrmNmPruebaDos"}, 0},
        {{"TFrmNmPrueb"}, -1},
        {{"*TFrmNmPrueba"}, -1},
        {{"+TFrmNmPrueba"}, -1},
        {{"TFrmNmPrueba", "TFrmNmPruebaDos"}, 1},
        {{"TFrmNmPruebaDos", "TFrmNmPrueb", "+TFrmNmPrueba"}, 0},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Clases.front());
        SetUp();
        TVentanasPrueba ventanas;
        std::vector<uint32_t> ids;
        for (const char *clase : caso.Clases) {
            const bool propia = clase[0] == '*';
            const bool herramienta = clase[0] == '+';
            ids.push_back(ventanas.Crear(clase + (propia || herramienta), propia ? static_cast<uint32_t>(V().winId()) : 0,
                                         herramienta ? "UTILITY" : ""));
        }
        V().MostrarFormulario(0);
        EXPECT_EQ(V().ClaseFormBuscada, QStringLiteral("TFrmNmPrueba"));
        EXPECT_EQ(V().HdlFrmModulo, caso.Tomada < 0 ? 0u : ids[static_cast<size_t>(caso.Tomada)]);
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(PosicionEnArea(ids[i]).has_value(), static_cast<int>(i) == caso.Tomada) << i;
    }
}

// A program code beyond ASCII: the module's window class, written in UTF-8 as the toolkits and C
// sources write it, names the program as the launcher reads it.
TEST_F(Hospedaje, LaBusquedaLeeLaClaseEnUtf8)
{
    V().cbxQMOD->setEditText(QStringLiteral("/opt/velkor/GGen/bin1/ZÑandú€.qmod"));
    TVentanasPrueba ventanas;
    const uint32_t modulo = ventanas.Crear("TFrmÑandú€");
    V().MostrarFormulario(0);
    EXPECT_EQ(V().ClaseFormBuscada, QStringLiteral("TFrmÑandú€"));
    EXPECT_EQ(V().HdlFrmModulo, modulo);
}

TEST_F(Hospedaje, UnaVentanaDadaSeTomaSinBuscar)
{
    TVentanasPrueba ventanas;
    const uint32_t otra = ventanas.Crear("OtraClase", 0, "", {500, 300});
    const uint32_t aceptable = ventanas.Crear("TFrmNmPrueba");
    V().MostrarFormulario(otra);
    EXPECT_EQ(V().HdlFrmModulo, otra);
    EXPECT_TRUE(V().ClaseFormBuscada.isEmpty());
    EXPECT_FALSE(PosicionEnArea(aceptable));
    EXPECT_EQ(PosicionEnArea(otra), QPoint(8, 8));
    EXPECT_EQ(V().RectFrmModulo, (RRectangulo{0, 0, 500, 300}));
}

// The display measures a window of another connection in its own pixels, the launcher lays it out
// in the toolkit's: where the toolkit scales, the window is as wide in the area as on the display.
TEST_F(Hospedaje, UnaVentanaDeOtraConexionSeMideEnPixelesDelLanzador)
{
    const auto logicos = [&](int pixeles) { return static_cast<int>(std::ceil(pixeles / V().devicePixelRatio())); };
    TVentanasPrueba ventanas;
    const uint32_t modulo = ventanas.Crear("TFrmNmPrueba", 0, "", {2001, 301});
    V().MostrarFormulario(0);
    ASSERT_EQ(V().HdlFrmModulo, modulo);
    EXPECT_EQ(V().RectFrmModulo, (RRectangulo{0, 0, logicos(2001), logicos(301)}));
    ASSERT_FALSE(gLlamadas.empty());
    // Wider than the area: the module is told its own width plus the margins.
    EXPECT_EQ(gLlamadas.back().Ancho, logicos(2001) + 16);
}

TEST_F(Hospedaje, UnaVentanaDeOtraConexionQuedaEnElAreaYTomaElTeclado)
{
    TVentanasPrueba ventanas;
    const uint32_t modulo = ventanas.Crear("TFrmNmPrueba", 0, "", {1200, 400});
    V().MostrarFormulario(0);
    ASSERT_EQ(V().HdlFrmModulo, modulo);
    EXPECT_EQ(PosicionEnArea(modulo), QPoint(8, 8));
    EXPECT_EQ(Plataforma::Actual().VentanaConFoco(), modulo);
    ASSERT_FALSE(gLlamadas.empty());
    // Wider than the area: the module keeps its width plus the margins.
    EXPECT_EQ(gLlamadas.back().Ancho, 1216);
    EXPECT_EQ(V().LblOffset->pos(), QPoint(1240, gLlamadas.back().Alto + 16));
    // The window takes the room it was told, once the toolkit has passed the container's size on.
    const QSize sitio(1216, gLlamadas.back().Alto);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Plataforma::Actual().TamanoCliente(modulo) == sitio; }));
    // The marker sets how far the area scrolls.
    EXPECT_GE(V().SbxFrmQMOD->Contenido()->width(), 1243);

    Plataforma::Actual().EnfocarVentana(static_cast<uint32_t>(V().winId()));
    ASSERT_NE(Plataforma::Actual().VentanaConFoco(), modulo);
    const QPoint dentro = V().SbxFrmQMOD->Contenido()->mapTo(&V(), QPoint(20, 20));
    QTest::mouseClick(V().windowHandle(), Qt::LeftButton, {}, dentro);
    EXPECT_EQ(Plataforma::Actual().VentanaConFoco(), modulo);
}

// A press on a control of the launcher gives that control the keyboard, also while a window of
// another connection is hosted: the launcher's window takes the focus as the press comes, and the
// hosted window does not get it back.
TEST_F(Hospedaje, UnaPulsacionEnUnControlDelLanzadorLeDaElTeclado)
{
    TVentanasPrueba ventanas;
    const uint32_t modulo = ventanas.Crear("TFrmNmPrueba");
    V().MostrarFormulario(0);
    ASSERT_EQ(V().HdlFrmModulo, modulo);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Plataforma::Actual().VentanaConFoco() == modulo; }));
    QTest::qWait(300); // the hosting's own focus events are handled
    // Pressed, then let go away from it: "Salir" is not clicked.
    LlevarPuntero(Centro(V().Button3));
    Xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return V().Button3->hasFocus(); }));
    LlevarPuntero(Centro(V().Button3) + QPoint(0, 200));
    Xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QTest::qWait(200); // what the display sent meanwhile is handled
    EXPECT_NE(Plataforma::Actual().VentanaConFoco(), modulo);
    // Off the hosted window: a key goes to the window under the pointer when the focus is on one
    // that holds it.
    LlevarPuntero(Centro(V().LblCodProg));
    Xdotool({QStringLiteral("key"), QStringLiteral("a")});
    EXPECT_EQ(Plataforma::Actual().TeclasRecibidas(modulo), 0);
    EXPECT_TRUE(V().Button3->hasFocus());
}

// Re-parenting leaves a hidden window hidden: the one the search finds, and a widget of the process.
TEST_F(Hospedaje, UnaVentanaOcultaSigueOcultaAlHospedarse)
{
    TVentanasPrueba ventanas;
    const uint32_t modulo = ventanas.Crear("TFrmNmPrueba");
    Plataforma::Actual().OcultarVentanaPrueba(modulo);
    ASSERT_FALSE(Plataforma::Actual().VentanaMostrada(modulo));
    V().MostrarFormulario(0);
    EXPECT_EQ(V().HdlFrmModulo, modulo);
    QTest::qWait(50);
    EXPECT_FALSE(Plataforma::Actual().VentanaMostrada(modulo));
    EXPECT_EQ(V().RectFrmModulo, (RRectangulo{0, 0, 300, 200}));
    // The module shows it later, as a module that shows its form after VlmLoadDll: it is seen in the area.
    Plataforma::Actual().MostrarVentanaPrueba(modulo);
    const uint32_t contenido = static_cast<uint32_t>(V().SbxFrmQMOD->Contenido()->winId());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Plataforma::Actual().PosicionEnAntecesor(modulo, contenido) == QPoint(8, 8); }))
        << "the window lies in the area, 8 px inside";

    SetUp();
    auto *propio = new QWidget;
    propio->resize(200, 100);
    const auto id = static_cast<uint32_t>(propio->winId());
    V().MostrarFormulario(id);
    EXPECT_EQ(propio->parentWidget(), V().SbxFrmQMOD->Contenido());
    EXPECT_TRUE(propio->isHidden());
    EXPECT_FALSE(Plataforma::Actual().VentanaMostrada(id));
}

TEST_F(Hospedaje, UnWidgetDelProcesoSeReubicaYRecibeLasTeclas)
{
    auto *modulo = new QWidget;
    auto *disposicion = new QVBoxLayout(modulo);
    disposicion->addWidget(new QLabel(QStringLiteral("Módulo")));
    auto *entrada = new QLineEdit;
    disposicion->addWidget(entrada);
    modulo->resize(400, 250);
    modulo->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(modulo));
    const auto id = static_cast<uint32_t>(modulo->winId());

    V().MostrarFormulario(id);
    EXPECT_EQ(modulo->parentWidget(), V().SbxFrmQMOD->Contenido());
    EXPECT_FALSE(modulo->isWindow());
    EXPECT_TRUE(modulo->isVisible());
    EXPECT_EQ(modulo->pos(), QPoint(8, 8));
    // It keeps the look it had as a window, not the hosting area's.
    EXPECT_TRUE(modulo->autoFillBackground());
    EXPECT_EQ(modulo->backgroundRole(), QPalette::Window);
    EXPECT_EQ(modulo->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
    EXPECT_EQ(V().RectFrmModulo, (RRectangulo{0, 0, 400, 250}));
    EXPECT_EQ(QApplication::focusWidget(), entrada);

    V().Button3->setFocus();
    QTest::mouseClick(entrada, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), entrada);
    for (const char tecla : {'a', 'b', 'c'})
        QTest::keyClick(V().windowHandle(), tecla);
    EXPECT_EQ(entrada->text(), QStringLiteral("abc"));

    // A click on the empty part of the area hands the keyboard back to the module.
    V().Button3->setFocus();
    const QPoint vacio = V().SbxFrmQMOD->Contenido()->mapTo(&V(), QPoint(2, 2));
    QTest::mouseClick(V().windowHandle(), Qt::LeftButton, {}, vacio);
    EXPECT_EQ(QApplication::focusWidget(), entrada);
}

// The hosted window belongs to the module: however it grows, the marker alone sets the scroll range.
// Hosting brings the launcher forward when another window had been activated, and the module
// takes the keys; when it is active already it stays so.
TEST_F(Hospedaje, HospedarTraeLaVentanaAlFrente)
{
    for (const bool otraActiva : {true, false}) {
        SCOPED_TRACE(otraActiva ? "another window active" : "the launcher active");
        SetUp();
        QWidget otra;
        otra.resize(200, 100);
        otra.show();
        QWidget *activa = otraActiva ? &otra : static_cast<QWidget *>(&V());
        activa->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(activa));
        auto *modulo = new QLineEdit;
        modulo->show();
        V().MostrarFormulario(static_cast<uint32_t>(modulo->winId()));
        EXPECT_TRUE(QTest::qWaitForWindowActive(&V()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == modulo; }));
    }
}

TEST_F(Hospedaje, LaVentanaHospedadaNoEnsanchaElRango)
{
    auto *modulo = new QWidget;
    modulo->resize(300, 200);
    modulo->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(modulo));
    V().MostrarFormulario(static_cast<uint32_t>(modulo->winId()));
    ASSERT_TRUE(modulo->isVisible());
    const QSize contenido = V().SbxFrmQMOD->Contenido()->size();
    const Qt::ScrollBarPolicy barra = V().SbxFrmQMOD->horizontalScrollBarPolicy();
    modulo->resize(3000, 2000);
    QTest::qWait(50);
    EXPECT_EQ(V().SbxFrmQMOD->Contenido()->size(), contenido);
    EXPECT_EQ(V().SbxFrmQMOD->horizontalScrollBarPolicy(), barra);
}

TEST_F(Hospedaje, CadaCambioDeTamanoDelAreaReubicaYAvisaAlModulo)
{
    TVentanasPrueba ventanas;
    const uint32_t modulo = ventanas.Crear("TFrmNmPrueba", 0, "", {300, 200});
    V().MostrarFormulario(0);
    const int anchoAntes = V().SbxFrmQMOD->width();
    V().resize(V().width() + 150, V().height());
    EXPECT_TRUE(QTest::qWaitFor([&] { return gLlamadas.back().AnchoCaja == anchoAntes + 150; }));
    EsperarSitioDelArea(gLlamadas.back());
    EXPECT_EQ(PosicionEnArea(modulo), QPoint(8, 8));
    EXPECT_EQ(V().LblOffset->pos(), QPoint(gLlamadas.back().Ancho + 24, gLlamadas.back().Alto + 16));
}

TEST_F(Hospedaje, UnModuloQueCambiaElTamanoDesdeDentroNoRompeNada)
{
    // The module's CambiarTamano makes the window wider: the size change is handled inside the
    // launcher's own message handling and the last call tells the final room.
    static TFrmArvelo *ventana = nullptr;
    ventana = &V();
    V().FPrCambiarTamano = [](int32_t alto, int32_t ancho) {
        CambiarTamanoDePrueba(alto, ancho);
        if (gLlamadas.size() == 1)
            ventana->resize(ventana->width() + 100, ventana->height());
    };
    gLlamadas.clear();
    V().SbxFrmQMODResize();
    EXPECT_TRUE(QTest::qWaitFor([&] { return gLlamadas.back().AnchoCaja == gLlamadas.front().AnchoCaja + 100; }));
    EsperarSitioDelArea(gLlamadas.back());
}

TEST_F(Hospedaje, ConLaOpcionApagadaElTamanoCapturadoManda)
{
    TVentanasPrueba ventanas;
    V().MniShowFrmEmb->trigger();
    ASSERT_FALSE(V().MniShowFrmEmb->isChecked());
    V().FFrmHandle = ventanas.Crear("TFrmNmPrueba", 0, "", {500, 300});
    const QPoint marcador = V().LblOffset->pos();
    int32_t alto = 0, ancho = 0;
    V().CalcularAreaModulo(V().SbxFrmQMOD, alto, ancho);
    // Measured in the launcher's pixels, as the area is: the display's are smaller where the
    // toolkit scales.
    const QSize capturado = QSize(500, 300) / V().devicePixelRatio();
    EXPECT_EQ(V().RectFrmModulo, (RRectangulo{0, 0, capturado.width(), capturado.height()}));
    const QSize cliente = V().SbxFrmQMOD->viewport()->size();
    EXPECT_EQ(alto, cliente.height() - 16 < capturado.height() ? capturado.height() + 16 : cliente.height() - 16);
    EXPECT_EQ(ancho, cliente.width() - 16 < capturado.width() ? capturado.width() + 16 : cliente.width() - 16);
    EXPECT_EQ(V().LblOffset->pos(), marcador);
}

} // namespace
