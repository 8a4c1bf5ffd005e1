/*
 * Pins down how a typed program path is split, titled, completed, validated and resolved to a
 * folder, and how the recent list is reordered. Most tests are tables of input and expected text,
 * with odd dots, blanks and letter case chosen to separate rules that agree on ordinary names.
 * CarpetaModulo and ActualizarRecientes change their argument in place, so their tests check the
 * variable after the call.
 */
#include <gtest/gtest.h>

#include "comun/ImprimirQt.h"
#include "modules/TextoPrograma.h"
#include "settings/Instalacion.h"

namespace {
struct RPartes
{
    QString programa, carpeta, archivo, extension, base, area;
};

void PrintTo(const RPartes &caso, std::ostream *salida) { *salida << '"' << caso.programa.toStdString() << '"'; }

class PartesPrograma : public testing::TestWithParam<RPartes>
{
};

TEST_P(PartesPrograma, CarpetaArchivoExtensionBaseYArea)
{
    const RPartes &caso = GetParam();
    EXPECT_EQ(ParteCarpeta(caso.programa), caso.carpeta);
    EXPECT_EQ(ParteArchivo(caso.programa), caso.archivo);
    EXPECT_EQ(ExtensionPrograma(caso.programa), caso.extension);
    EXPECT_EQ(NombreBase(caso.programa), caso.base);
    EXPECT_EQ(CodigoArea(caso.programa), caso.area);
}

// The extension starts at the last dot of the file name, so a dot in the folder does not count and
// neither does a leading one. The area is the second and third characters of the base name in
// uppercase, whatever they are: "AB.qmodX" gives "B." and ".qmod" gives "QM". A path ending in a
// slash has only a folder.
INSTANTIATE_TEST_SUITE_P(
    Casos, PartesPrograma,
    testing::Values(RPartes{"XGNPRUEB", "", "XGNPRUEB", "", "XGNPRUEB", "GN"},
                    RPartes{"/dir/XNOPRUEB.QMOD", "/dir/", "XNOPRUEB.QMOD", ".QMOD", "XNOPRUEB", "NO"},
                    RPartes{"AB.qmodX.qmod", "", "AB.qmodX.qmod", ".qmod", "AB.qmodX", "B."},
                    RPartes{".qmod", "", ".qmod", "", ".qmod", "QM"},
                    RPartes{"/a.b/xnoprueb", "/a.b/", "xnoprueb", "", "xnoprueb", "NO"},
                    RPartes{"mods/", "mods/", "", "", "", ""}),
    [](const auto &info) { return NombreDeCaso(info.param.programa); });

TEST(TituloPrograma, NombraElArchivoSinSuExtension)
{
    // The title removes the extension wherever it occurs in the file name, unlike NombreBase:
    // "AB.qmodX.qmod" becomes "ABX", not "AB.qmodX". The name ".qmod" has no extension, so it
    // stays whole, and blank text gives the title without brackets.
    const std::pair<QString, QString> casos[] = {
        {"", "Ejecutar QMOD"},
        {" \t ", "Ejecutar QMOD"},
        {"/dir/XNOPRUEB.QMOD", "Ejecutar QMOD - [XNOPRUEB]"},
        {"AB.qmodX.qmod", "Ejecutar QMOD - [ABX]"},
        {"XGNPRUEB", "Ejecutar QMOD - [XGNPRUEB]"},
        {".qmod", "Ejecutar QMOD - [.qmod]"},
    };
    for (const auto &[programa, titulo] : casos)
        EXPECT_EQ(TituloPrograma(programa), titulo) << programa.toStdString();
}

TEST(ConExtensionQmod, AnadeQmodSoloSiNoApareceEnNingunaParte)
{
    // The search ignores case and covers the whole path, so ".Qmod" in a folder name is enough to
    // leave the text unchanged.
    const std::pair<QString, QString> casos[] = {
        {"XGNPRUEB", "XGNPRUEB.qmod"},
        {"XGNPRUEB.qmo", "XGNPRUEB.qmo.qmod"},
        {"XGNPRUEB.QmOd", "XGNPRUEB.QmOd"},
        {"/x.Qmod/XGNPRUEB", "/x.Qmod/XGNPRUEB"},
        {"XGNPRUEB.qmodX", "XGNPRUEB.qmodX"},
    };
    for (const auto &[programa, normalizado] : casos)
        EXPECT_EQ(ConExtensionQmod(programa), normalizado) << programa.toStdString();
}

TEST(EsProgramaAceptable, PideUnNombreBaseDeOchoCaracteres)
{
    // Eight is a minimum, since nine characters pass. Folder and extension do not count towards
    // it, nor do outer blanks: "  XGNPRU  " is ten characters long but only six once trimmed.
    const std::pair<QString, bool> casos[] = {
        {"XGNPRUEB", true},          {"XGNPRUEBA.qmod", true},   {"/dir/ABCDEFGH", true},
        {"XGNPRUE", false},          {"XGNPRUE.qmod", false},    {"/carpeta/larga/XGNPRUE.qmod", false},
        {"  XGNPRU  .qmod", false},  {"", false},                {"   ", false},
    };
    for (const auto &[programa, aceptable] : casos)
        EXPECT_EQ(EsProgramaAceptable(programa), aceptable) << programa.toStdString();
}

TEST(CarpetaModulo, EligeLaCarpetaPorLaParteDeCarpetaOElArea)
{
    const QString raiz = Instalacion().RaizVelkor;
    // A folder in the text wins over the area, even one made of a blank and a slash, which is kept
    // untrimmed. Without a folder, GN leads to GGen/bin1/ and NO to GArh/NO/bin1/, in either
    // letter case.
    const std::tuple<QString, QString, QString> casos[] = {
        {"XGNPRUEB.qmod", "XGNPRUEB.qmod", raiz + "GGen/bin1/"},
        {"xgnprueb.qmod", "xgnprueb.qmod", raiz + "GGen/bin1/"},
        {"xnoprueb.qmod", "xnoprueb.qmod", raiz + "GArh/NO/bin1/"},
        {"/srv/mods/XNOPRUEB.qmod", "XNOPRUEB.qmod", "/srv/mods/"},
        {"mods/XGNPRUEB.qmod", "XGNPRUEB.qmod", "mods/"},
        {" /XNOPRUEB.qmod", "XNOPRUEB.qmod", " /"},
    };
    for (const auto &[programa, archivo, carpeta] : casos) {
        // CarpetaModulo strips the folder from its argument, so it needs a modifiable copy of the
        // const table entry.
        QString texto = programa;
        EXPECT_EQ(CarpetaModulo(texto), carpeta) << programa.toStdString();
        EXPECT_EQ(texto, archivo) << programa.toStdString();
    }
}

// Builds distinct names from XGNPRU00.qmod upwards; the number in a name is its starting index,
// which shows which entries were dropped.
QStringList Numerados(int cuantos)
{
    QStringList lista;
    for (int i = 0; i < cuantos; ++i)
        lista.append(QStringLiteral("XGNPRU%1.qmod").arg(i, 2, 10, QLatin1Char('0')));
    return lista;
}

TEST(ActualizarRecientes, ElProgramaTreintaYUnoEchaAlMasAntiguo)
{
    // The entries run from 00 to 29; the new one makes 31, so 29 falls off and 28 ends the list.
    QStringList recientes = Numerados(30);
    ActualizarRecientes(recientes, "XGNNUEVO.qmod");
    ASSERT_EQ(recientes.size(), 30);
    EXPECT_EQ(recientes.first(), "XGNNUEVO.qmod");
    EXPECT_EQ(recientes.last(), "XGNPRU28.qmod");
}

TEST(ActualizarRecientes, UnoYaListadoEnOtraLetraSubeComoEstaba)
{
    // The match ignores case, and the spelling already in the list is the one that moves up, not
    // the one passed in.
    QStringList recientes = {"XGNPRUEA.qmod", "xnoprueb.qmod", "XGNPRUEC.qmod"};
    ActualizarRecientes(recientes, "XNOPRUEB.QMOD");
    EXPECT_EQ(recientes, QStringList({"xnoprueb.qmod", "XGNPRUEA.qmod", "XGNPRUEC.qmod"}));
}

TEST(ActualizarRecientes, ConservaLosDuplicadosLeidosYSoloSubeElPrimero)
{
    // Both later entries match when case is ignored. The first of them moves to the front and the
    // other keeps its place, so duplicates are not merged.
    QStringList recientes = {"XGNPRUEB.qmod", "XNOPRUEB.qmod", "xnoprueb.qmod"};
    ActualizarRecientes(recientes, "xnoPRUEB.qmod");
    EXPECT_EQ(recientes, QStringList({"XNOPRUEB.qmod", "XGNPRUEB.qmod", "xnoprueb.qmod"}));
}

TEST(ActualizarRecientes, UnaListaLeidaDeMasDeTreintaSeRecortaAlActualizar)
{
    // Moving 34 to the front leaves 00 to 33 behind it; the cut to 30 keeps 00 to 28 of those.
    QStringList recientes = Numerados(35);
    ActualizarRecientes(recientes, "XGNPRU34.qmod");
    ASSERT_EQ(recientes.size(), 30);
    EXPECT_EQ(recientes.first(), "XGNPRU34.qmod");
    EXPECT_EQ(recientes.last(), "XGNPRU28.qmod");
}
} // namespace
