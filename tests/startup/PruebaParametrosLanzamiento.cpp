/*
 * Checks how command-line arguments become launch parameters: which take up a position, how their
 * bytes are decoded, which count as given, how a leading number is split off and how the password
 * is covered in argv. Leer supplies the program path that argv starts with, so the tests list only
 * the arguments after it. Positions are counted alike when reading and when hiding: an empty
 * argument is skipped, a blank one keeps its place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comun/ImprimirQt.h"
#include "startup/ParametrosLanzamiento.h"

namespace {
QStringList Leer(std::vector<const char *> argumentos)
{
    // ParametrosLanzamiento leaves the first entry out of its result, so without this line the
    // first argument of each test would be lost.
    argumentos.insert(argumentos.begin(), "/opt/arvelo/bin/Arvelo");
    return ParametrosLanzamiento(static_cast<int>(argumentos.size()), argumentos.data());
}
} // namespace

TEST(ParametrosLanzamiento, UnArgumentoVacioNoOcupaPosicion)
{
    const QStringList parametros = Leer({"", "", "", "", "USUARIO"});
    ASSERT_EQ(parametros.size(), 1);
    EXPECT_EQ(parametros[0], "USUARIO"); // read as the program, position 1
}

TEST(ParametrosLanzamiento, UnArgumentoEnBlancoOcupaPosicionSinContarComoDado)
{
    const QStringList parametros = Leer({" ", " ", " ", " ", "USUARIO"});
    ASSERT_EQ(parametros.size(), 5);
    EXPECT_EQ(parametros[4], "USUARIO");
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(ParametroDado(parametros[i]));
    EXPECT_TRUE(ParametroDado(parametros[4]));
}

TEST(ParametrosLanzamiento, DadosSinRecortarYOpcionesDelToolkitSinInterpretar)
{
    const QStringList parametros = Leer({" XGNPRUEB ", "-platform", "-style=fusion", "ñandú"});
    EXPECT_EQ(parametros, (QStringList{" XGNPRUEB ", "-platform", "-style=fusion", "ñandú"}));
}

// UTF-8 is read as UTF-8; any other bytes as the ANSI code page of the suite's desks, each letter
// kept; a U+FEFF at the start is part of the text.
TEST(ParametrosLanzamiento, LosBytesQueNoSonUtf8SeLeenEnLaPaginaAnsi)
{
    // Hexadecimal escapes take as many digits as follow, so the "a" after F1 is written \x61 and
    // "clave" stands in a literal of its own; otherwise "a" and "c" would be read as digits.
    const struct
    {
        const char *bytes;
        const char16_t *texto;
    } casos[] = {{"Mu\xC3\xB1oz", u"Muñoz"},
                 {"Mu\xF1oz", u"Muñoz"},
                 {"contrase\xF1\x61 \x80", u"contraseña €"},
                 {"\xEF\xBB\xBF" "clave", u"\uFEFFclave"}};
    for (const auto &caso : casos)
        EXPECT_EQ(Leer({caso.bytes}), QStringList{QStringView(caso.texto).toString()}) << caso.bytes;
}

TEST(ParametroDado, LosCaracteresDeControlCuentanComoBlancos)
{
    EXPECT_FALSE(ParametroDado(QString()));
    EXPECT_FALSE(ParametroDado(QStringLiteral("\t\r\n ")));
    EXPECT_FALSE(ParametroDado(QString(QChar(1))));
    EXPECT_TRUE(ParametroDado(QStringLiteral(" x ")));
}

struct CasoNumeroInicial
{
    const char *texto;
    int numero;
    // Counted from 1, just after the last digit: "12D..." gives 3, and "5" gives 2, past the end.
    // A 1 means that no number was taken.
    int posicion;
};

class NumeroInicial : public ::testing::TestWithParam<CasoNumeroInicial>
{
};

TEST_P(NumeroInicial, DaElNumeroYLaPosicionSiguiente)
{
    const CasoNumeroInicial caso = GetParam();
    // A value no row expects, so a call that leaves the position unset fails.
    int posicion = -7;
    EXPECT_EQ(LeerNumeroInicial(QString::fromUtf8(caso.texto), posicion), caso.numero);
    EXPECT_EQ(posicion, caso.posicion);
}

// Text without a usable number gives 1 and position 1: empty, a leading blank or sign, or a value
// over the int range, where 2147483647 still passes and 2147483648 does not. Leading zeros count
// as digits, so "0009A..." gives 9 and position 5.
INSTANTIATE_TEST_SUITE_P(
    Casos, NumeroInicial,
    ::testing::Values(CasoNumeroInicial{"12DSSSSSSSSS", 12, 3}, CasoNumeroInicial{"DSSSSSSSSS", 1, 1},
                      CasoNumeroInicial{"0009ACSSNNSSSS", 9, 5}, CasoNumeroInicial{"5", 5, 2},
                      CasoNumeroInicial{"99999999999DSSSSSSSSS", 1, 1}, CasoNumeroInicial{"2147483647X", 2147483647, 11},
                      CasoNumeroInicial{"2147483648X", 1, 1}, CasoNumeroInicial{" 12DSSSSSSSSS", 1, 1},
                      CasoNumeroInicial{"", 1, 1}, CasoNumeroInicial{"-3DSSSSSSSSS", 1, 1}),
    [](const auto &info) { return NombreDeCaso(QString::fromUtf8(info.param.texto)); });

TEST(OcultarPassword, SoloSeTapaElSextoParametroContandoPosicionesComoAlLeer)
{
    // In the second row the password is the eighth argument but the sixth position, as two empty
    // ones are skipped. The mask is as long as the text, so a single blank becomes a single "x".
    const struct
    {
        std::vector<std::string> argumentos;
        std::vector<std::string> despues;
    } casos[] = {
        {{"P", "TCP", "A", "S", "U", "clave", "9DSSSSSSSSS", "x=1"}, {"P", "TCP", "A", "S", "U", "xxxxx", "9DSSSSSSSSS", "x=1"}},
        {{"", "P", "", "TCP", "A", "S", "U", "clave"}, {"", "P", "", "TCP", "A", "S", "U", "xxxxx"}},
        {{"P", " ", " ", " ", " ", " "}, {"P", " ", " ", " ", " ", "x"}},
        {{"P", "TCP", "A", "S", "U"}, {"P", "TCP", "A", "S", "U"}},
    };
    for (const auto &caso : casos) {
        std::vector<std::string> memoria = caso.argumentos;
        // Done before the pointers are taken: inserting moves the strings, and pointers taken
        // earlier would dangle.
        memoria.insert(memoria.begin(), "/opt/arvelo/bin/Arvelo");
        std::vector<char *> argv;
        for (std::string &argumento : memoria)
            argv.push_back(argumento.data());
        OcultarPassword(static_cast<int>(argv.size()), argv.data());
        const std::vector<std::string> ahora(argv.begin() + 1, argv.end()); // what the memory now holds
        EXPECT_EQ(ahora, caso.despues);
    }
}
