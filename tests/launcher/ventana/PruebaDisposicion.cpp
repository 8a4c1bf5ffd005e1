/*
 * Opens the launcher's real window and compares what it shows and does with the design: positions,
 * texts, sizes, tab order, keys, menu and file dialog. Most tests share a fixture that opens a
 * fresh window, and they switch it between its fixed and its resizable mode before measuring,
 * since the mode decides which sizes it accepts. Geometry is checked against tables drawn for a
 * parent 844 wide, shifted or stretched by the extra width. Modal boxes are answered from inside
 * their own event loop, by a message catcher or a timer, because the click or key that opens them
 * does not return until they close. Taskbars are stood in for by test windows marked as docks,
 * which the tests destroy again so that later measurements do not count them.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QComboBox>
#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <limits>
#include <xcb/xcb.h>
#include <optional>
#include <vector>

#include "comun/Mensajes.h"
#include "comun/SuitePrueba.h"
#include "launcher/TBarraEstado.h"
#include "launcher/TCajaDesplazable.h"
#include "launcher/TComboAlias.h"
#include "launcher/TFrmArvelo.h"
#include "platform/Plataforma.h"
#include "settings/Instalacion.h"

namespace {
class TEntornoDisposicion : public ::testing::Environment
{
public:
    // GoogleTest runs this once before the first test, so the windows that the tests open are laid
    // out with the launcher's font.
    void SetUp() override
    {
        TSuitePrueba::Preparar();
        // The layout is looked at with the font the launcher ships and sets.
        TFrmArvelo::PrepararAplicacion();
    }
};
// Registered while statics are initialised, before the tests run. GoogleTest takes ownership of
// the object and deletes it, so it must not be deleted here.
const auto *const kEntorno = ::testing::AddGlobalTestEnvironment(new TEntornoDisposicion);

// The runs of inked columns inside a status-bar panel's frame, each as its first and last column:
// the letters of a text, where they stand apart.
std::vector<std::pair<int, int>> TintaDelPanel(const QImage &barra, int inicio, int ancho)
{
    std::vector<std::pair<int, int>> tramos;
    // The first column and the last three are left out, as are the top four rows and the bottom
    // two, so that the frame's lines do not count as ink. The last column looked at is inicio +
    // ancho - 4, which the margin check of the status-bar test relies on.
    for (int x = inicio + 1; x < inicio + ancho - 3; ++x) {
        bool tinta = false;
        for (int y = 4; y < barra.height() - 2 && !tinta; ++y)
            tinta = qGray(barra.pixel(x, y)) < 80;
        if (!tinta)
            continue;
        // A column next to the last run extends it, and a gap starts a new one: ink in columns 5,
        // 6 and 9 gives (5, 6) and (9, 9).
        if (!tramos.empty() && tramos.back().second == x - 1)
            tramos.back().second = x;
        else
            tramos.emplace_back(x, x);
    }
    return tramos;
}

// What happens to a control when its parent widens: it stays, moves with the right edge, or keeps
// its left edge and grows.
enum class EAncla { Izquierda, Derecha, Estira };

// One row of the design: the object name it is looked up by, the class it must be or derive from,
// and its place in the parent at the designed width.
struct RControl
{
    const char *Nombre;
    const char *Clase;
    const char *Texto; // null: not looked at
    QRect Diseno;      // an empty size: sized to its text, only the position is looked at
    EAncla Ancla;
};

// Places are for a panel 844 wide. The tests pass the difference to the real width, so 860 is
// checked with 16 and 1060 with 216.
const RControl kControlesOpciones[] = {
    {"Label1", "QLabel", "Programa", {8, 8, 0, 0}, EAncla::Izquierda},
    {"cbxQMOD", "QComboBox", nullptr, {8, 24, 313, 21}, EAncla::Estira},
    {"SpeedButton2", "QToolButton", nullptr, {320, 24, 23, 22}, EAncla::Derecha},
    {"Label3", "QLabel", "Alias", {352, 8, 0, 0}, EAncla::Derecha},
    {"CbxAlias", "TComboAlias", nullptr, {352, 24, 121, 21}, EAncla::Derecha},
    {"btnEditAlias", "QToolButton", "...", {472, 24, 23, 22}, EAncla::Derecha},
    {"Label5", "QLabel", "Usuario", {504, 8, 0, 0}, EAncla::Derecha},
    {"EdtUsuario", "QLineEdit", nullptr, {504, 24, 89, 21}, EAncla::Derecha},
    {"Label6", "QLabel", "Contraseña", {600, 8, 0, 0}, EAncla::Derecha},
    {"EdtPassword", "QLineEdit", nullptr, {600, 24, 89, 21}, EAncla::Derecha},
    {"Label7", "QLabel", "Empresa", {696, 8, 0, 0}, EAncla::Derecha},
    {"EdtCodEmpr", "QSpinBox", nullptr, {696, 24, 49, 22}, EAncla::Derecha},
    {"Label2", "QLabel", "Protocolo", {8, 48, 0, 0}, EAncla::Izquierda},
    {"cbxProtocolo", "QComboBox", nullptr, {8, 64, 57, 21}, EAncla::Izquierda},
    {"Label4", "QLabel", "Servidor", {72, 48, 0, 0}, EAncla::Izquierda},
    {"EdtServidor", "QLineEdit", nullptr, {72, 64, 153, 21}, EAncla::Izquierda},
    {"Label8", "QLabel", "Param. Adicionales", {232, 48, 0, 0}, EAncla::Izquierda},
    {"EdtParAdic", "QLineEdit", nullptr, {232, 64, 425, 21}, EAncla::Estira},
    {"btnOpts", "QToolButton", "Opciones", {664, 56, 81, 25}, EAncla::Derecha},
    {"Bevel1", "QFrame", nullptr, {752, 0, 17, 89}, EAncla::Derecha},
    {"BtnEjecutar", "QPushButton", "Ejecutar", {760, 16, 73, 25}, EAncla::Derecha},
    {"btnSalir", "QPushButton", "Salir", {760, 48, 73, 25}, EAncla::Derecha},
};

// Everything here is held on the left, so these places must stay the same whatever the width.
const RControl kControlesInfo[] = {
    {"Label9", "QLabel", "Programa:", {8, 0, 0, 0}, EAncla::Izquierda},
    {"LblCodProg", "QLabel", nullptr, {64, 0, 0, 0}, EAncla::Izquierda},
    {"Label17", "QLabel", "Versión:", {8, 16, 0, 0}, EAncla::Izquierda},
    {"LblVersion", "QLabel", nullptr, {64, 16, 0, 0}, EAncla::Izquierda},
    {"Label11", "QLabel", "Alias:", {184, 0, 0, 0}, EAncla::Izquierda},
    {"LblAlias", "QLabel", nullptr, {232, 0, 0, 0}, EAncla::Izquierda},
    {"Label15", "QLabel", "Usuario:", {184, 16, 0, 0}, EAncla::Izquierda},
    {"LblUser", "QLabel", nullptr, {232, 16, 0, 0}, EAncla::Izquierda},
    {"Label19", "QLabel", "Empresa:", {328, 0, 0, 0}, EAncla::Izquierda},
    {"LblCodEmpr", "QLabel", nullptr, {384, 0, 0, 0}, EAncla::Izquierda},
    {"Label13", "QLabel", "Par.Adic:", {328, 16, 0, 0}, EAncla::Izquierda},
    {"LblInfoAdic", "QLabel", nullptr, {384, 16, 0, 0}, EAncla::Izquierda},
};

// Labels and buttons have no common base with a text, hence the two casts. Other widgets give an
// empty string, so their rows in the tables must leave the text null.
QString TextoDe(const QObject *control)
{
    if (const auto *etiqueta = qobject_cast<const QLabel *>(control))
        return etiqueta->text();
    if (const auto *boton = qobject_cast<const QAbstractButton *>(control))
        return boton->text();
    return {};
}

// The rectangle a control of the table should have once its parent is wider than designed by delta.
QRect Esperado(const RControl &control, int delta)
{
    // With a delta of 216, BtnEjecutar moves from 760 to 976, and EdtParAdic stays at 232 but
    // widens from 425 to 641.
    QRect rect = control.Diseno;
    if (control.Ancla == EAncla::Derecha)
        rect.translate(delta, 0);
    else if (control.Ancla == EAncla::Estira)
        rect.setWidth(rect.width() + delta);
    return rect;
}

// Taking the array by reference keeps its length N, so the loop covers the whole table without a
// count being passed.
template <size_t N> void Comprobar(QWidget *padre, const RControl (&controles)[N], int delta)
{
    for (const RControl &control : controles) {
        SCOPED_TRACE(control.Nombre);
        // Only direct children are searched: a control moved into another container fails here
        // even if it looks the same on the screen.
        auto *widget = padre->findChild<QWidget *>(QLatin1String(control.Nombre), Qt::FindDirectChildrenOnly);
        // This leaves the helper at once, so the remaining rows go unchecked, but the calling test
        // carries on.
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->inherits(control.Clase)) << widget->metaObject()->className();
        if (control.Texto) {
            EXPECT_EQ(TextoDe(widget), QString::fromUtf8(control.Texto));
        }
        const QRect esperado = Esperado(control, delta);
        // A size with a zero side marks a control that takes its size from its text. That size
        // depends on the font, so only the corner is compared.
        if (control.Diseno.isEmpty()) {
            EXPECT_EQ(widget->pos(), esperado.topLeft());
        } else {
            EXPECT_EQ(widget->geometry(), esperado);
        }
    }
}

// Gives each test a window of its own, so that modes, texts and picks made by one test are not
// seen in the window of the next.
class Disposicion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TSuitePrueba::Preparar().NuevaCarpetaUsuario();
        fAbierta = AbrirVentana({});
        // A fatal failure here keeps the test body from running, which matters because V()
        // dereferences the window unchecked.
        ASSERT_TRUE(fAbierta.Ventana);
    }

    TFrmArvelo &V() { return *fAbierta.Ventana; }

    // Sets the display mode and waits until the window has taken the size it asks for.
    void MostrarEnVentana(bool mostrar)
    {
        // trigger() flips the option, so it is called only when the state differs. It also sends
        // the signal that a user's choice sends, which setting the check mark directly would not.
        if (V().MniShowFrmEmb->isChecked() != mostrar)
            V().MniShowFrmEmb->trigger();
        QCoreApplication::processEvents();
    }

    // The resize is confirmed by the window system later, hence the wait. The window must be in
    // its resizable mode first: while its size is fixed at 860 another width is never reached.
    void Ensanchar(int ancho)
    {
        V().resize(ancho, V().height());
        EXPECT_TRUE(QTest::qWaitFor([&] { return V().width() == ancho; }));
    }

    RVentanaAbierta fAbierta;
};

TEST_F(Disposicion, CadaControlConSuNombreClaseTextoYSitio)
{
    // The fixed mode gives a known size, so the rectangles below can be written as plain numbers.
    MostrarEnVentana(false);
    ASSERT_EQ(V().size(), QSize(860, 147));
    ASSERT_EQ(V().PnlOpts->geometry(), QRect(0, 0, 860, 89));
    Comprobar(V().PnlOpts, kControlesOpciones, 16);
    Comprobar(V().PnlInfoEjec, kControlesInfo, 16);
    // From top to bottom: 32 for the information panel, 96 for the hosting area and 19 for the
    // status bar make 147.
    EXPECT_EQ(V().SbMain->geometry(), QRect(0, 128, 860, 19));
    EXPECT_EQ(V().PnlClient->geometry(), QRect(0, 0, 860, 128));
    EXPECT_EQ(V().PnlInfoEjec->geometry(), QRect(0, 0, 860, 32));
    EXPECT_EQ(V().SbxFrmQMOD->geometry(), QRect(0, 32, 860, 96));
    // The button panel hugs the right edge: 860 - 89 = 771.
    EXPECT_EQ(V().PnlInfoBtn->geometry(), QRect(771, 0, 89, 32));
    EXPECT_EQ(V().Bevel2->geometry(), QRect(0, 0, 8, 32));
    EXPECT_EQ(V().Button3->geometry(), QRect(8, 3, 75, 25));
    EXPECT_EQ(V().Button3->text(), QStringLiteral("Salir"));
    EXPECT_EQ(V().LblOffset->geometry(), QRect(0, 0, 3, 13));
    EXPECT_EQ(V().PnlLoading->geometry(), QRect(3, 3, 185, 41));
    EXPECT_EQ(V().PnlLoading->text(), QStringLiteral("Cargando..."));
    EXPECT_TRUE(V().PnlLoading->isHidden());
    // The label's rectangle above is relative to the scrolled contents, not to the box around
    // them.
    EXPECT_EQ(V().LblOffset->parentWidget(), V().SbxFrmQMOD->Contenido());
    for (const char *nombre : {"SbMain", "PnlClient", "PnlInfoEjec", "PnlInfoBtn", "Bevel2", "Button3", "SbxFrmQMOD",
                               "LblOffset", "PnlLoading", "PnlOpts"})
        EXPECT_NE(V().findChild<QWidget *>(QLatin1String(nombre)), nullptr) << nombre;
}

TEST_F(Disposicion, AlEnsancharMueveLoAncladoALaDerechaYEstiraLoAnclado)
{
    // Needed before widening: in the other mode the maximum width is 860.
    MostrarEnVentana(true);
    Ensanchar(1060);
    EXPECT_EQ(V().PnlOpts->width(), 1060);
    Comprobar(V().PnlOpts, kControlesOpciones, 216);
    Comprobar(V().PnlInfoEjec, kControlesInfo, 216);
    // Still against the right edge: 1060 - 89 = 971.
    EXPECT_EQ(V().PnlInfoBtn->geometry(), QRect(971, 0, 89, 32));
    EXPECT_EQ(V().SbMain->geometry(), QRect(0, V().height() - 19, 1060, 19));
}

TEST_F(Disposicion, LaBarraDeEstadoReparteSusPanelesYSabeCualSePulsa)
{
    MostrarEnVentana(true);
    // Panel 4 takes the spare width. The others need 300 and 50 stay free at the right end, so a
    // bar of 860 leaves 510, and every further pixel goes to panel 4.
    const struct
    {
        int Ancho;
        int Panel4;
    } casos[] = {{860, 510}, {861, 511}, {1060, 710}};
    for (const auto &caso : casos) {
        Ensanchar(caso.Ancho);
        EXPECT_EQ(V().SbMain->Panels[4].Ancho, caso.Panel4);
        // Panels 0 to 3 take 50 + 80 + 0 + 70 = 200. Panel 5 follows panel 4 with 100 pixels, and
        // the free columns after it belong to no panel.
        const int finPanel4 = 200 + caso.Panel4;
        EXPECT_EQ(V().SbMain->PanelEn(finPanel4 - 1), 4);
        EXPECT_EQ(V().SbMain->PanelEn(finPanel4), 5);
        EXPECT_EQ(V().SbMain->PanelEn(finPanel4 + 100), -1);
    }
    const QStringList textos = {"ProcID", "", "Perm.", "", "", "Powered By Lumeria"};
    const int anchos[] = {50, 80, 0, 70};
    for (int panel = 0; panel < 6; ++panel) {
        // An empty entry means that the text is not checked, not that the panel must be empty.
        if (!textos[panel].isEmpty()) {
            EXPECT_EQ(V().SbMain->Texto(panel), textos[panel]);
        }
        if (panel < 4) {
            EXPECT_EQ(V().SbMain->Panels[static_cast<size_t>(panel)].Ancho, anchos[panel]);
        }
    }
    // The mask drops the vertical bits, which would otherwise make the comparison fail.
    EXPECT_EQ(V().SbMain->Panels[4].Alineacion & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(V().SbMain->Panels[1].Alineacion & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

// Panel texts are drawn whole inside their frames: every letter of the permission texts shows,
// and the centred text keeps a margin on both sides, where a text cut by its panel has none.
TEST_F(Disposicion, LosTextosDeLaBarraCabenEnSusPaneles)
{
    // The permission texts are judged by their number of separate runs of ink: a letter that is
    // cut off or touches its neighbour changes the count. For the centred text the letters may
    // touch, so its margins are measured instead.
    const struct
    {
        int Panel;
        const char *Texto;
        size_t Letras; // 0: not counted
    } casos[] = {{5, "Powered By Lumeria", 0}, {3, "DSSSSSSSSS", 10}, {3, "DSNSNSNSNS", 10}, {3, "DNNNNNNNNN", 10}};
    TBarraEstado *barra = V().SbMain;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Texto);
        barra->EstablecerTexto(caso.Panel, QString::fromLatin1(caso.Texto));
        // The panel starts where the widths of those before it end. Panel 3 starts at 50 + 80 + 0
        // = 130.
        int inicio = 0;
        for (int panel = 0; panel < caso.Panel; ++panel)
            inicio += barra->Panels[static_cast<size_t>(panel)].Ancho;
        const int ancho = barra->Panels[static_cast<size_t>(caso.Panel)].Ancho;
        const auto tramos = TintaDelPanel(barra->grab().toImage(), inicio, ancho);
        ASSERT_FALSE(tramos.empty());
        if (caso.Letras) {
            EXPECT_EQ(tramos.size(), caso.Letras);
        } else {
            // Both margins count blank columns within the range that TintaDelPanel looks at. In a
            // panel 100 wide that starts at 0, the range is 1 to 96, and ink from 5 to 92 leaves 4
            // on either side.
            const int izquierda = tramos.front().first - (inicio + 1);
            const int derecha = inicio + ancho - 4 - tramos.back().second;
            EXPECT_GE(izquierda, 1);
            EXPECT_GE(derecha, 1);
            // An odd number of spare columns cannot be split evenly, so a difference of one is
            // accepted.
            EXPECT_LE(std::abs(izquierda - derecha), 1);
        }
    }
}

// The icon the application sets comes at each size drawn for it, pixel for pixel the rendering
// in packaging/iconos/.
TEST(IconoAplicacion, TraeCadaTamanoComoSuDibujo)
{
    const QIcon icono = QApplication::windowIcon();
    const QList<QSize> esperados = {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
    EXPECT_EQ(icono.availableSizes(), esperados);
    for (const QSize &tamano : esperados) {
        // Both images are brought to one pixel format, so that the comparison is about the colours
        // and not about how they are stored.
        const QImage dibujo =
            QImage(QStringLiteral(ARVELO_DIR_FUENTES "/packaging/iconos/arvelo-%1.png").arg(tamano.width()))
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // A drawing that cannot be read gives an image of size 0 by 0 and stops the test here.
        ASSERT_EQ(dibujo.size(), tamano);
        EXPECT_EQ(icono.pixmap(tamano).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), dibujo)
            << tamano.width();
    }
}

TEST_F(Disposicion, OrdenDeTabulacion)
{
    QStringList orden;
    // The focus chain is a ring, so the walk ends when it comes back to its starting point.
    QWidget *actual = V().cbxQMOD;
    do {
        // The inner editors of combo and spin boxes hand their focus on to the box and would be
        // listed a second time. Widgets in the boxes' drop-down windows are in the chain too but
        // are not part of this window.
        if ((actual->focusPolicy() & Qt::TabFocus) && !actual->focusProxy() && actual->window() == &V())
            orden << actual->objectName();
        actual = actual->nextInFocusChain();
    } while (actual != V().cbxQMOD);
    EXPECT_EQ(orden.join(' ').toStdString(), "cbxQMOD CbxAlias EdtUsuario EdtPassword EdtCodEmpr cbxProtocolo "
                                             "EdtServidor EdtParAdic BtnEjecutar btnSalir Button3");
    // A newly opened window starts with the keyboard in the program box, the first in the order.
    EXPECT_EQ(V().focusWidget(), V().cbxQMOD);
}

TEST_F(Disposicion, CuatroEstadosDelTamano)
{
    // Down to the screen's bottom, where no taskbar is: the status bar stays on the screen.
    const int altoPantalla = QGuiApplication::primaryScreen()->geometry().height();
    // Worked out anew at each call, as the window may have moved. On a screen 1024 high with the
    // frame's top at 8 it gives 1016.
    const auto altoFormula = [&] { return altoPantalla - V().frameGeometry().top(); };

    // The four steps change one thing at a time: fixed with options, resizable with options,
    // resizable without them, and fixed without them. The later expectations depend on the state
    // that the earlier steps leave.
    MostrarEnVentana(false);
    EXPECT_EQ(V().frameGeometry().size(), QSize(860, 147));
    EXPECT_EQ(V().minimumSize(), QSize(860, 147));
    EXPECT_EQ(V().maximumSize(), QSize(860, 147));

    MostrarEnVentana(true);
    EXPECT_EQ(V().minimumSize(), QSize(860, 420));
    // This is Qt's largest widget size, which means that no maximum is set. The previous mode's
    // fixed maximum must be lifted, or the window could not grow.
    EXPECT_EQ(V().maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // On a low screen the minimum wins, and the window then reaches past the bottom edge.
    EXPECT_EQ(V().frameGeometry().height(), std::max(altoFormula(), 420));

    // Showing the run information hides the options panel, which lowers the minimum height from
    // 420 to 89.
    V().MostrarInfoEjecucion(QStringLiteral("XGNPRUEBA.qmod"), QStringLiteral("1.2.3.4"));
    EXPECT_TRUE(V().PnlOpts->isHidden());
    EXPECT_EQ(V().minimumSize(), QSize(860, 89));
    EXPECT_EQ(V().frameGeometry().height(), std::max(altoFormula(), 89));
    EXPECT_EQ(V().LblCodProg->text(), QStringLiteral("XGNPRUEBA.qmod"));
    EXPECT_EQ(V().LblVersion->text(), QStringLiteral("1.2.3.4"));

    MostrarEnVentana(false);
    EXPECT_EQ(V().frameGeometry().size(), QSize(860, 89));
    EXPECT_EQ(V().maximumSize(), QSize(860, 89));
}

// The captions show a caller's or the settings' text as it is, markup and all.
TEST_F(Disposicion, LasEtiquetasMuestranElTextoTalCual)
{
    // Read as rich text this would lose its tags and show a bold word, so the picture of the label
    // would differ.
    const QString marcado = QStringLiteral("<b>negrita</b> &amp; <i>x</i>");
    // The user and extra-parameter captions take their text from these boxes, which must be filled
    // before the information is shown.
    V().EdtUsuario->setText(marcado);
    V().EdtParAdic->setText(marcado);
    V().MostrarInfoEjecucion(marcado, marcado);
    for (QLabel *etiqueta : {V().LblCodProg, V().LblVersion, V().LblUser, V().LblInfoAdic}) {
        // The picture is taken before the label is forced to plain text. After that the label
        // shows what is expected, and the two pictures can be compared.
        const QImage mostrada = etiqueta->grab().toImage();
        etiqueta->setTextFormat(Qt::PlainText);
        etiqueta->setText(marcado);
        EXPECT_EQ(mostrada, etiqueta->grab().toImage()) << etiqueta->objectName().toStdString();
    }
}

// The display measures the bar in its own pixels: where the toolkit scales, the window stops at
// the bar all the same.
TEST_F(Disposicion, LaBarraDeTareasAcortaLaVentana)
{
    const QScreen *pantalla = QGuiApplication::primaryScreen();
    const struct
    {
        // One bar lies along the bottom and one along the right side. The thickness is the shorter
        // side, and it is taken off the window's height in both cases.
        QRect Barra;
        int Grosor;
    } casos[] = {{{0, 984, 1280, 40}, 40}, {{1218, 0, 62, 1024}, 62}};
    for (const auto &caso : casos) {
        const uint32_t barra = Plataforma::Actual().CrearVentanaPrueba(QStringLiteral("Barra"), caso.Barra, 0,
                                                                       QStringLiteral("DOCK"));
        EXPECT_EQ(V().GrosorBarraTareas(), caso.Grosor);
        // Leaving the mode and coming back makes the window work out its height again, now with
        // the bar in place.
        MostrarEnVentana(false);
        MostrarEnVentana(true);
        // Rounded up so that the window never covers part of the bar: 62 display pixels at a scale
        // of 1.5 are 41.3 and count as 42.
        const int grosor = static_cast<int>(std::ceil(caso.Grosor / pantalla->devicePixelRatio()));
        const int formula = pantalla->geometry().height() - grosor - V().frameGeometry().top();
        EXPECT_EQ(V().frameGeometry().height(), std::max(formula, 420));
        // Removed before the next case, which would otherwise find two docks.
        Plataforma::Actual().DestruirVentanaPrueba(barra);
    }
    EXPECT_EQ(V().GrosorBarraTareas(), 0);
}

TEST_F(Disposicion, CuentaLaPrimeraBarraDeTareasEnElOrdenDeApilado)
{
    // The windows are asked together and answered together: the answer must still be the first
    // dock from the bottom, past normal and utility windows.
    Plataforma &plataforma = Plataforma::Actual();
    // New windows are stacked on top, so this order is also the order from the bottom up. Barra1
    // comes before Barra2, and 30 is expected rather than 50. The narrow utility window must not
    // count as a bar.
    const std::vector<uint32_t> ventanas = {
        plataforma.CrearVentanaPrueba(QStringLiteral("Normal"), {0, 0, 300, 200}),
        plataforma.CrearVentanaPrueba(QStringLiteral("Util"), {0, 0, 20, 400}, 0, QStringLiteral("UTILITY")),
        plataforma.CrearVentanaPrueba(QStringLiteral("Barra1"), {0, 994, 1280, 30}, 0, QStringLiteral("DOCK")),
        plataforma.CrearVentanaPrueba(QStringLiteral("Normal2"), {0, 0, 300, 200}),
        plataforma.CrearVentanaPrueba(QStringLiteral("Barra2"), {1230, 0, 50, 1024}, 0, QStringLiteral("DOCK"))};
    EXPECT_EQ(V().GrosorBarraTareas(), 30);
    for (const uint32_t ventana : ventanas)
        plataforma.DestruirVentanaPrueba(ventana);
    EXPECT_EQ(V().GrosorBarraTareas(), 0);
}

// The taskbar's thickness is that of the whole rectangle it covers, its border included.
TEST_F(Disposicion, LaBarraDeTareasCuentaSuBorde)
{
    Plataforma &plataforma = Plataforma::Actual();
    const uint32_t barra =
        plataforma.CrearVentanaPrueba(QStringLiteral("Barra"), {0, 984, 1280, 30}, 0, QStringLiteral("DOCK"));
    xcb_connection_t *conexion = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const uint32_t borde = 5;
    // The border is added outside the window's own 1280 by 30.
    xcb_configure_window(conexion, barra, XCB_CONFIG_WINDOW_BORDER_WIDTH, &borde);
    // Asking for a reply sends the queued request and waits until the display has handled it.
    // Without this round trip the measurement below could still see the window without its border.
    // The reply itself is not needed and is freed at once.
    std::free(xcb_get_input_focus_reply(conexion, xcb_get_input_focus(conexion), nullptr));
    // The border counts on both sides: 30 + 2 * 5 = 40.
    EXPECT_EQ(V().GrosorBarraTareas(), 40);
    plataforma.DestruirVentanaPrueba(barra);
}

TEST_F(Disposicion, EnterPulsaEjecutarSoloMientrasSeVenLasOpciones)
{
    QSignalSpy pulsado(V().BtnEjecutar, &QPushButton::clicked);
    V().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&V()));
    int pulsaciones = 0;
    // The element type is spelled out because the boxes are of different classes, from which the
    // compiler could not deduce a common one.
    for (QWidget *caja : std::initializer_list<QWidget *>{V().EdtServidor, V().cbxQMOD, V().CbxAlias, V().EdtUsuario,
                                                          V().EdtPassword, V().EdtCodEmpr, V().EdtParAdic}) {
        caja->setFocus();
        // The key goes to the window and not to the box, so it takes the way of a real key press
        // through whichever control has the focus. No program is set, so each press ends in a
        // message, which is caught here.
        const QStringList mensajes = CapturarMensajes([&] { QTest::keyClick(V().windowHandle(), Qt::Key_Return); });
        // The spy counts from the start of the test, so the expected number grows by one for each
        // box.
        EXPECT_EQ(pulsado.count(), ++pulsaciones) << caja->objectName().toStdString();
        EXPECT_EQ(mensajes, QStringList{"Debe establecer un código de programa a ejecutar."});
    }

    // This hides the options and with them the button, so the same key must leave the count as it
    // was.
    V().MostrarInfoEjecucion(QString(), QString());
    CapturarMensajes([&] { QTest::keyClick(V().windowHandle(), Qt::Key_Return); });
    EXPECT_EQ(pulsado.count(), pulsaciones);
}

// Enter presses Ejecutar also while a box completes the typed start of an entry, and only alone:
// with Shift, Ctrl or Alt it is another key.
TEST_F(Disposicion, EnterSoloPulsaEjecutarTambienConLaCajaCompletando)
{
    QSignalSpy pulsado(V().BtnEjecutar, &QPushButton::clicked);
    const struct
    {
        QComboBox *Caja;
        QString Entrada, Tecleado;
    } casos[] = {{V().cbxQMOD, QStringLiteral("XGNRECIENTE.qmod"), QStringLiteral("XGNR")},
                 {V().CbxAlias, QStringLiteral("Zulu7"), QStringLiteral("Zu")}};
    int pulsaciones = 0;
    for (const auto &caso : casos) {
        // The message box of the last press took the window's activation with it.
        V().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&V()));
        {
            // The box is refilled without its signals, so that the launcher does not react to the
            // half-prepared states.
            const QSignalBlocker bloqueo(caso.Caja);
            caso.Caja->clear();
            caso.Caja->addItem(caso.Entrada);
            // Adding the first entry to an empty box also selects it. The text is cleared so that
            // what follows is really typed.
            caso.Caja->setEditText(QString());
        }
        caso.Caja->setFocus();
        // Typed letter by letter, because completion answers key presses and not a text that is
        // set.
        for (const QChar letra : caso.Tecleado)
            QTest::keyClick(V().windowHandle(), letra.toLatin1());
        ASSERT_EQ(caso.Caja->currentText(), caso.Entrada) << "the box completes what was typed";
        CapturarMensajes([&] { QTest::keyClick(V().windowHandle(), Qt::Key_Return); });
        EXPECT_EQ(pulsado.count(), ++pulsaciones) << caso.Entrada.toStdString();
    }
    V().EdtServidor->setFocus();
    // The count stays at the two plain presses from above. Messages are caught all the same, so
    // that an unwanted run fails the test instead of blocking it.
    for (const Qt::KeyboardModifier modificador : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier})
        CapturarMensajes([&] { QTest::keyClick(V().windowHandle(), Qt::Key_Return, modificador); });
    EXPECT_EQ(pulsado.count(), pulsaciones);
}

// Enter in an open list chooses the entry and closes the list, as anywhere else: it runs nothing.
TEST_F(Disposicion, EnterEnUnaListaAbiertaSoloEligeLaEntrada)
{
    QSignalSpy pulsado(V().BtnEjecutar, &QPushButton::clicked);
    V().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&V()));
    V().cbxQMOD->addItem(QStringLiteral("XGNRECIENTE.qmod"));
    // The alias list is read again as it drops down.
    TSuitePrueba::Preparar().EscribirAlias("[Velkor7]\nDriverID=SQLITE\nDataBase=/no/existe.db\n"
                                           "[Otro]\nDriverID=SQLITE\nDataBase=/no/existe.db\n");
    // The cast gives both entries the same type, which the list in the loop needs.
    for (QComboBox *caja : {V().cbxQMOD, static_cast<QComboBox *>(V().CbxAlias)}) {
        caja->setFocus();
        caja->showPopup();
        ASSERT_TRUE(caja->view()->isVisible()) << caja->objectName().toStdString();
        // The display gives the key to the list's own window, which holds the keyboard while open.
        QWindow *lista = caja->view()->window()->windowHandle();
        // An empty list of messages shows that nothing was run: with no usable program set,
        // pressing Ejecutar would have brought one up.
        const QStringList mensajes = CapturarMensajes([&] { QTest::keyClick(lista, Qt::Key_Return); });
        EXPECT_FALSE(caja->view()->isVisible());
        EXPECT_EQ(mensajes, QStringList());
    }
    EXPECT_EQ(pulsado.count(), 0);
}

TEST_F(Disposicion, SalirDelCuadroDeProgramaLoAcepta)
{
    V().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&V()));
    V().cbxQMOD->setFocus();
    V().cbxQMOD->setEditText(QStringLiteral("XGNPRUEBA"));
    // Its own list popping up is no exit.
    V().cbxQMOD->showPopup();
    // The focus returns from the list to the box here. The text must still lack its extension,
    // which shows that the entry has not been accepted yet.
    V().cbxQMOD->hidePopup();
    EXPECT_EQ(V().cbxQMOD->currentText(), QStringLiteral("XGNPRUEBA"));
    // Tab really leaves the box: the extension is added, and the title takes the name without it.
    QTest::keyClick(V().windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(V().focusWidget(), V().CbxAlias);
    EXPECT_EQ(V().cbxQMOD->currentText(), QStringLiteral("XGNPRUEBA.qmod"));
    EXPECT_EQ(V().windowTitle(), QStringLiteral("Ejecutar QMOD - [XGNPRUEBA]"));
}

TEST_F(Disposicion, ElMenuDeOpcionesSeAbreBajoSuBoton)
{
    // The third entry is the separator, which has a name but no text. Only the two options before
    // it can be checked.
    const QStringList nombres = {"MniShowFrmEmb", "MniCryptPassConn", "N2", "MniVerArchConfig"};
    const QStringList textos = {"Mostrar en esta ventana al ejecutar", "Cifrar contraseña", "",
                                "Ver archivos de configuración..."};
    const QList<QAction *> acciones = V().ppmOpts->actions();
    ASSERT_EQ(acciones.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(acciones[i]->objectName(), nombres[i]);
        EXPECT_EQ(acciones[i]->text(), textos[i]);
        EXPECT_EQ(acciones[i]->isCheckable(), i < 2);
    }
    EXPECT_TRUE(acciones[2]->isSeparator());
    EXPECT_EQ(V().ppmOpts->objectName(), QStringLiteral("ppmOpts"));

    QTest::mouseClick(V().btnOpts, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return V().ppmOpts->isVisible(); }));
    // The menu's top left corner meets the button's bottom left corner, both in screen
    // coordinates.
    EXPECT_EQ(V().ppmOpts->pos(), V().btnOpts->mapToGlobal(QPoint(0, V().btnOpts->height())));
    V().ppmOpts->hide();

    const bool antes = V().MniShowFrmEmb->isChecked();
    V().MniShowFrmEmb->trigger();
    EXPECT_NE(V().MniShowFrmEmb->isChecked(), antes);
}

TEST_F(Disposicion, EntradasComoSeDisenaron)
{
    EXPECT_EQ(V().EdtPassword->echoMode(), QLineEdit::Password);
    // The style hint is the code of the character drawn in place of each letter typed.
    EXPECT_EQ(V().EdtPassword->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, V().EdtPassword),
              '*');
    // no bounds of its own: any 32-bit company
    EXPECT_EQ(V().EdtCodEmpr->minimum(), std::numeric_limits<int>::min());
    EXPECT_EQ(V().EdtCodEmpr->maximum(), std::numeric_limits<int>::max());
    EXPECT_FALSE(V().cbxProtocolo->isEditable());
    EXPECT_EQ(V().cbxProtocolo->count(), 2);
    EXPECT_EQ(V().cbxProtocolo->itemText(0), QStringLiteral("DCOM"));
    EXPECT_EQ(V().cbxProtocolo->itemText(1), QStringLiteral("TCP"));
    EXPECT_TRUE(V().cbxQMOD->isEditable());
    EXPECT_TRUE(V().CbxAlias->isEditable());
    EXPECT_EQ(V().font().pixelSize(), 11);
    EXPECT_EQ(V().PnlLoading->font().pixelSize(), 13);
    EXPECT_TRUE(V().PnlLoading->font().bold());
    EXPECT_EQ(V().PnlLoading->palette().color(V().PnlLoading->backgroundRole()), QColor(Qt::white));
    EXPECT_EQ(V().SbxFrmQMOD->viewport()->backgroundRole(), QPalette::Dark);
}

TEST_F(Disposicion, CargandoSeCentraEnElAreaDeHospedaje)
{
    MostrarEnVentana(true);
    V().MostrarCargando();
    EXPECT_TRUE(V().PnlLoading->isVisible());
    // Half of the panel's 185 by 41, rounded down, is 92 and 20. In an area 860 wide the panel
    // starts at 430 - 92 = 338.
    EXPECT_EQ(V().PnlLoading->pos(), QPoint(V().SbxFrmQMOD->width() / 2 - 92, V().SbxFrmQMOD->height() / 2 - 20));
}

// What the file dialog showed: its name, title and filters, and its folder at each answer.
struct RDialogoVisto
{
    QString Nombre, Titulo, TipoCarpeta;
    // Carpetas gets one entry for each time the dialog is answered or cancelled, in order.
    QStringList Carpetas, Filtros;
};
// Answers the file dialog, typing each text into its name box as a person does (selectFile leaves
// the box alone while it has the focus) and accepting it; with none left, the dialog is cancelled.
// A dialog still open once its last answer was given fails the test instead of hanging it.
RDialogoVisto ContestarDialogo(QWidget *ventana, QStringList respuestas)
{
    RDialogoVisto visto;
    bool terminado = false; // the last answer is given, or the dialog cancelled
    // The click below does not return while the dialog is open, so the answers come from this
    // timer, which the dialog's own event loop keeps running.
    QTimer vigilante;
    vigilante.setInterval(10);
    QObject::connect(&vigilante, &QTimer::timeout, [&] {
        // Until the dialog is up there is no such widget, and the tick does nothing.
        auto *dialogo = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialogo)
            return;
        // The dialog has had its last answer and is still there. It is closed so that the click
        // can return and the test can go on.
        if (terminado) {
            ADD_FAILURE() << "the dialog stayed open after its answer";
            dialogo->reject();
            return;
        }
        visto.Nombre = dialogo->objectName();
        visto.Titulo = dialogo->windowTitle();
        visto.Filtros = dialogo->nameFilters();
        visto.Carpetas.append(dialogo->directory().absolutePath());
        visto.TipoCarpeta = dialogo->iconProvider()->type(QFileInfo(dialogo->directory().absolutePath()));
        // Decided before the answer is taken from the list. With two answers the first tick leaves
        // it false and the second sets it; with none it is set at once and the dialog is
        // cancelled.
        terminado = respuestas.size() <= 1;
        if (respuestas.isEmpty()) {
            dialogo->reject();
            return;
        }
        // This is the name that Qt's own dialog gives to its name box, so a dialog drawn by the
        // platform would not be found this way.
        auto *nombre = dialogo->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nombre, nullptr);
        nombre->setText(respuestas.takeFirst());
        // Called by name because the dialog's accept is not public. It goes through the dialog's
        // own handling of the name, which may open a folder instead of closing.
        QMetaObject::invokeMethod(dialogo, "accept");
    });
    vigilante.start();
    // Returns once the dialog has closed. The timer's function uses the locals above by reference,
    // which is sound because the timer ends with this function.
    QTest::mouseClick(ventana, Qt::LeftButton);
    return visto;
}

TEST_F(Disposicion, ElSelectorPoneLaRutaCompletaYCancelarNoCambiaNada)
{
    const QString raiz = QDir(Instalacion().RaizVelkor).absolutePath();
    const QString modulo = raiz + QStringLiteral("/Otros/ZNmPrueba.qmod");
    QDir().mkpath(raiz + QStringLiteral("/Otros"));
    // Opening for writing creates an empty file, so the picked name belongs to a file that exists.
    QFile(modulo).open(QIODevice::WriteOnly);

    const RDialogoVisto visto = ContestarDialogo(V().SpeedButton2, {modulo});
    EXPECT_EQ(visto.Nombre, QStringLiteral("OpenDialog1"));
    EXPECT_EQ(visto.Titulo, QStringLiteral("Abrir QMOD"));
    EXPECT_EQ(visto.Carpetas, QStringList{raiz});
    EXPECT_EQ(visto.Filtros, QStringList{"Archivos QMOD (*.qmod)"});
    EXPECT_EQ(visto.TipoCarpeta, QStringLiteral("Carpeta")) << "the list's kind of a folder";
    EXPECT_EQ(V().cbxQMOD->currentText(), modulo);

    // The folder is set anew each time, and cancelling keeps the first pick.
    EXPECT_EQ(ContestarDialogo(V().SpeedButton2, {}).Carpetas, QStringList{raiz});
    // The cancelled dialog must leave the earlier pick in the box, neither emptied nor replaced.
    EXPECT_EQ(V().cbxQMOD->currentText(), modulo);
}

// A folder's name typed in the dialog opens that folder, whatever the working folder; a name with
// no extension that names no file gets ".qmod", one that names a file is taken as it is.
TEST_F(Disposicion, ElSelectorAbreLaCarpetaEscritaYDaLaExtension)
{
    const QString raiz = QDir(Instalacion().RaizVelkor).absolutePath();
    QDir().mkpath(raiz + QStringLiteral("/Otros"));
    QFile(raiz + QStringLiteral("/Otros/LEEME")).open(QIODevice::WriteOnly);
    // If both were the same folder, the test could not tell a name resolved against the dialog's
    // folder from one resolved against the working folder.
    ASSERT_NE(QDir::currentPath(), raiz);

    // The first answer only changes the folder and leaves the dialog open, so the second is given
    // inside Otros.
    const RDialogoVisto visto = ContestarDialogo(V().SpeedButton2, {QStringLiteral("Otros"), QStringLiteral("ZNmNuevo")});
    EXPECT_EQ(visto.Carpetas, (QStringList{raiz, raiz + QStringLiteral("/Otros")}));
    EXPECT_EQ(V().cbxQMOD->currentText(), raiz + QStringLiteral("/Otros/ZNmNuevo.qmod"));

    // A relative path works from the root folder again, although the last dialog ended in Otros.
    ContestarDialogo(V().SpeedButton2, {QStringLiteral("Otros/LEEME")});
    EXPECT_EQ(V().cbxQMOD->currentText(), raiz + QStringLiteral("/Otros/LEEME"));
}

TEST(DisposicionSalir, AmbosBotonesSalirCierranLaVentana)
{
    // Closing ends the use of a window, so each button gets a window of its own instead of the
    // shared fixture's.
    for (const char *nombre : {"btnSalir", "Button3"}) {
        TSuitePrueba::Preparar().NuevaCarpetaUsuario();
        RVentanaAbierta abierta = AbrirVentana({});
        auto *boton = abierta.Ventana->findChild<QPushButton *>(QLatin1String(nombre));
        ASSERT_NE(boton, nullptr);
        boton->click();
        EXPECT_FALSE(abierta.Ventana->isVisible()) << nombre;
    }
}

} // namespace

// A panel's text is fitted again once its text, its width or the bar's font changes: the bar
// then paints as a new bar with the same panels does.
TEST(BarraEstado, TrasCadaCambioPintaComoUnaNueva)
{
    const QString largo = QStringLiteral("Un texto algo más ancho que su panel");
    TBarraEstado barra;
    barra.resize(400, 20);
    // Inside its frame and margins the text has six pixels less than the panel: 92 % of its width.
    const int estrecho = QFontMetrics(barra.font()).horizontalAdvance(largo) * 92 / 100 + 6;
    // The first panel starts with a text that fits, so the long one set later has to be fitted
    // anew.
    barra.Panels = {{QStringLiteral("corto"), estrecho}, {QStringLiteral("fijo"), 80, Qt::AlignHCenter}};
    // The new bar has nothing left over from earlier texts or widths. If the old bar kept an
    // outdated fit, the two pictures would differ.
    const auto comoNueva = [&] {
        TBarraEstado nueva;
        nueva.resize(barra.size());
        nueva.setFont(barra.font());
        nueva.Panels = barra.Panels;
        return nueva.grab().toImage() == barra.grab().toImage();
    };
    EXPECT_TRUE(comoNueva());
    barra.EstablecerTexto(0, largo);
    EXPECT_TRUE(comoNueva()) << "a text that must be narrowed";
    // For a text 200 wide the panel was 184 + 6 = 190. Doubled to 380 it has room for the whole
    // text, so the narrowing must be undone.
    barra.EstablecerAncho(0, estrecho * 2);
    EXPECT_TRUE(comoNueva()) << "a width where it fits";
    QFont mayor = barra.font();
    mayor.setPointSizeF(mayor.pointSizeF() * 1.5);
    barra.setFont(mayor);
    EXPECT_TRUE(comoNueva()) << "a larger font";
}
