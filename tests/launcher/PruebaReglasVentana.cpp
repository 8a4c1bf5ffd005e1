/*
 * Checks the launcher's layout and name-matching rules as plain functions, with no window opened.
 * The tests feed tables of inputs to one rule at a time and compare the results with fixed
 * numbers, so a changed margin or limit shows up as the row that breaks. No state passes from one
 * test to another, and their order does not matter.
 */
#include <gtest/gtest.h>

#include "launcher/AreaModulo.h"
#include "launcher/TBarraEstado.h"
#include "launcher/TDisposicionAnclada.h"

namespace {

// The widths add up to 800, so the panels start at 0, 50, 130, 130, 200 and 700. Panels 2 and 3
// share a start because panel 2 has no width.
std::vector<RPanelEstado> PanelesDiseno()
{
    return {{"ProcID", 50}, {"", 80}, {"Perm.", 0}, {"DSSSSSSSSS", 70}, {"", 500}, {"Powered By Lumeria", 100}};
}

TEST(PanelEnPosicion, CadaPuntoCaeEnElPanelQueLoCubre)
{
    // A panel covers its first column but not the one after its last: 49 is still panel 0 and 50
    // is panel 1. Left of 0 and from 800 on the answer is -1.
    const struct
    {
        int X;
        int Panel;
    } casos[] = {{0, 0},   {49, 0},  {50, 1},  {129, 1}, {130, 3}, // panel 2 is zero wide: never hit
                 {199, 3}, {200, 4}, {699, 4}, {700, 5}, {799, 5}, {800, -1}, {5000, -1}, {-1, -1}};
    for (const auto &caso : casos)
        EXPECT_EQ(PanelEnPosicion(PanelesDiseno(), caso.X), caso.Panel) << "x = " << caso.X;
}

TEST(RectAnclado, SigueALosBordesAnclados)
{
    // The parent grows by 200. A control held on the right moves by that much, 760 to 960, and one
    // held on both sides keeps its left edge and widens, 313 to 513.
    const QSize diseno(844, 89);
    const QSize ancho(1044, 89);
    const struct
    {
        QRect Diseno;
        Qt::Edges Anclas;
        QRect Esperado;
    } casos[] = {
        {{8, 64, 57, 21}, Qt::LeftEdge | Qt::TopEdge, {8, 64, 57, 21}},
        {{760, 16, 73, 25}, Qt::TopEdge | Qt::RightEdge, {960, 16, 73, 25}},
        {{8, 24, 313, 21}, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge, {8, 24, 513, 21}},
        {{0, 0, 844, 89}, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge, {0, 0, 1044, 89}},
    };
    for (const auto &caso : casos)
        EXPECT_EQ(RectAnclado(caso.Diseno, caso.Anclas, diseno, ancho), caso.Esperado);
    // Growing in height moves what is anchored to the bottom only.
    EXPECT_EQ(RectAnclado({0, 89, 844, 19}, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge, {844, 108}, {860, 400}),
              QRect(0, 381, 860, 19));
    // Held on four sides, the control takes both growths: 844 + 16 = 860 wide and 57 + (381 - 89)
    // = 349 high.
    EXPECT_EQ(RectAnclado({0, 32, 844, 57}, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge, {844, 89},
                          {860, 381}),
              QRect(0, 32, 860, 349));
}

TEST(CalcularArea, ElModuloTieneSuSitioYElMarcadorLoSigue)
{
    // Each side is the larger of the client's less 16 and the module's plus 16: for 1000 against
    // 700 that is 984, for 1000 against 1200 it is 1216. The marker lies 24 right of and 16 below
    // that size, and exists only when the module is shown in the window.
    const struct
    {
        QSize Cliente;
        RRectangulo Rect;
        bool MostrarEnVentana;
        int32_t Alto, Ancho;
        std::optional<QPoint> Marcador;
    } casos[] = {
        {{1000, 600}, {0, 0, 700, 400}, true, 584, 984, QPoint(1008, 600)},
        {{1000, 600}, {0, 0, 1200, 400}, true, 584, 1216, QPoint(1240, 600)},
        {{844, 5}, {0, 0, 500, 300}, false, 316, 828, std::nullopt},
        {{10, 5}, {}, false, 16, 16, std::nullopt},
        {{844, 300}, {}, true, 284, 828, QPoint(852, 300)},
    };
    for (const auto &caso : casos) {
        const RAreaModulo area = CalcularArea(caso.Cliente, caso.Rect, caso.MostrarEnVentana);
        EXPECT_EQ(area.Alto, caso.Alto);
        EXPECT_EQ(area.Ancho, caso.Ancho);
        EXPECT_EQ(area.Marcador, caso.Marcador);
    }
}

TEST(ClaseFormulario, PrefijoDeLaClaseDelFormularioDelModulo)
{
    // The folder, the extension and the first letter go, and "TFrm" goes in front. A ".qmod"
    // inside the name is dropped too, in either letter case: "AB.qmodX.qmod" leaves "ABX" and so
    // "TFrmBX".
    const struct
    {
        const char *Programa;
        const char *Clase;
    } casos[] = {
        {"ZNmPrueba.qmod", "TFrmNmPrueba"},
        {"/opt/velkor/GGen/bin1/ZNmPrueba.qmod", "TFrmNmPrueba"},
        {"AB.qmodX.qmod", "TFrmBX"},
        {"AB.QMODx.qmod", "TFrmBx"},
        {"ZNmPrueba", "TFrmNmPrueba"},
        {"/carpeta.con.puntos/ZNm.x", "TFrmNm"},
    };
    for (const auto &caso : casos)
        EXPECT_EQ(ClaseFormulario(QString::fromUtf8(caso.Programa)), QString::fromUtf8(caso.Clase)) << caso.Programa;
}

TEST(ComienzaCon, MayusculasAsciiYPrefijoAlComienzo)
{
    const struct
    {
        const char *Nombre;
        bool Resultado;
    } casos[] = {
        {"TFrmNmPrueba", true}, {"TFRMNMPRUEBA", true},  {"tfrmnmprueba", true},  {"TFrmNmPruebaDos", true},
        {"TFrmNmPrueb", false}, {"XTFrmNmPrueba", false}, {"", false},
    };
    for (const auto &caso : casos)
        EXPECT_EQ(ComienzaCon(QString::fromUtf8(caso.Nombre), QStringLiteral("TFrmNmPrueba")), caso.Resultado)
            << caso.Nombre;
    // Only "a" to "z" change letter case.
    EXPECT_FALSE(ComienzaCon(QStringLiteral("TFrmÑ"), QStringLiteral("TFrmñ")));
    // The accented letter is the same on both sides here, so just the ASCII letters need folding.
    EXPECT_TRUE(ComienzaCon(QStringLiteral("TFrmÑ"), QStringLiteral("TFRMÑ")));
}

TEST(LimitesVentana, CuatroEstados)
{
    // A maximum of 0 by 0 stands for no limit. Without the module in the window, minimum and
    // maximum are equal, which fixes the size.
    const struct
    {
        bool MostrarEnVentana, OpcionesVisibles;
        QSize Minimo, Maximo;
    } casos[] = {
        {true, true, {860, 420}, {0, 0}},
        {true, false, {860, 89}, {0, 0}},
        {false, true, {860, 147}, {860, 147}},
        {false, false, {860, 89}, {860, 89}},
    };
    for (const auto &caso : casos) {
        const RLimitesVentana limites = LimitesVentana(caso.MostrarEnVentana, caso.OpcionesVisibles);
        EXPECT_EQ(limites.Minimo, caso.Minimo);
        EXPECT_EQ(limites.Maximo, caso.Maximo);
    }
}

TEST(AltoHastaBarraTareas, LlegaALaBarraYNuncaBajaDelMinimo)
{
    // A frame of 24 pixels above the client area, with the bar along the bottom and along a side.
    EXPECT_EQ(AltoHastaBarraTareas(1080, 40, 31, 24, 420), 1033);
    // The outer top is 31 - 24 = 7, so 1080 - 62 - 7 = 1011 is left.
    EXPECT_EQ(AltoHastaBarraTareas(1080, 62, 31, 24, 420), 1011);
    // No frame and no bar: the window's bottom is the screen's.
    EXPECT_EQ(AltoHastaBarraTareas(1080, 0, 8, 0, 420), 1072);
    // Just 400 - 40 - 7 = 353 would be left, so the minimum of 420 wins.
    EXPECT_EQ(AltoHastaBarraTareas(400, 40, 31, 24, 420), 420);
}

} // namespace
