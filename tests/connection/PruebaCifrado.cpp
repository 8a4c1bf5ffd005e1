#include <QRegularExpression>
#include <gtest/gtest.h>

#include "comun/EArvelo.h"
#include "launcher/TFrmArvelo.h"

namespace {
const QString kFrase = QStringLiteral("MXTRVBLQZAS");

// The text of a failure to decipher, or empty when it deciphered.
QString FalloAlDescifrar(const QString &texto, const QString &frase)
{
    // Catches ESistema alone; an exception of another type escapes and fails the test.
    try {
        TFrmArvelo::DescifrarTexto(texto, frase);
    } catch (const ESistema &error) {
        return error.Mensaje();
    }
    return {};
}
} // namespace

TEST(Cifrado, RespuestasConocidas)
{
    // Fixed answers pin the format. A change made alike in both functions would pass the round
    // trip below but fail here.
    EXPECT_EQ(TFrmArvelo::CifrarTexto(QStringLiteral("hola"), kFrase), QStringLiteral("dH4gEr9f11BQswNzugEZ0w=="));
    EXPECT_EQ(TFrmArvelo::CifrarTexto(QStringLiteral("12345678"), kFrase),
              QStringLiteral("RR5XrSLeLCFJ+o1smNlp9YRM1T4Dk62QTxaOipj2hMA="));
    EXPECT_EQ(TFrmArvelo::DescifrarTexto(QStringLiteral("dH4gEr9f11BQswNzugEZ0w=="), kFrase), QStringLiteral("hola"));
}

TEST(Cifrado, VacioQuedaVacioAunConTextoQueNoSeDescifraria)
{
    // Empty text skips the cipher both ways; with padding it would otherwise become a whole block.
    EXPECT_TRUE(TFrmArvelo::CifrarTexto(QString(), kFrase).isEmpty());
    EXPECT_TRUE(TFrmArvelo::DescifrarTexto(QString(), kFrase).isEmpty());
}

TEST(Cifrado, LargoDelTextoCifrado)
{
    // 24 Base64 characters ending in "==" are 6 * 3 - 2 = 16 bytes, a single block.
    const QString uno = TFrmArvelo::CifrarTexto(QStringLiteral("x"), kFrase);
    EXPECT_EQ(uno.size(), 24);
    EXPECT_TRUE(uno.endsWith(QLatin1String("==")));
    // 44 characters are 32 bytes: eight characters of two bytes fill one 16-byte block, and the
    // padding then needs a second.
    EXPECT_EQ(TFrmArvelo::CifrarTexto(QStringLiteral("abcdefgh"), kFrase).size(), 44);
    // Long enough to show that the Base64 text is not wrapped into lines.
    EXPECT_FALSE(TFrmArvelo::CifrarTexto(QString(200, QLatin1Char('z')), kFrase).contains(QLatin1Char('\n')));
}

TEST(Cifrado, IdaYVuelta)
{
    // Covers a character that takes two UTF-16 units, a text longer than two blocks (17 * 2 = 34
    // bytes) and blanks at the ends, which must not be trimmed.
    const QString textos[] = {
        QStringLiteral("a"), QStringLiteral("contraseña"), QStringLiteral("Пароль €"),
        QStringLiteral("鍵🔑 fuera del plano básico"), QString(17, QLatin1Char('q')), QStringLiteral(" \t blancos "),
    };
    for (const QString &texto : textos) {
        const QString cifrado = TFrmArvelo::CifrarTexto(texto, kFrase);
        EXPECT_NE(cifrado, texto);
        EXPECT_EQ(cifrado, TFrmArvelo::CifrarTexto(texto, kFrase));
        EXPECT_EQ(TFrmArvelo::DescifrarTexto(cifrado, kFrase), texto);
    }
}

TEST(Cifrado, LaFraseCambiaElResultado)
{
    EXPECT_NE(TFrmArvelo::CifrarTexto(QStringLiteral("hola"), QStringLiteral("OTRA")),
              TFrmArvelo::CifrarTexto(QStringLiteral("hola"), kFrase));
}

TEST(Cifrado, DecodificaSoloGruposEnterosDeCuatro)
{
    // A shorter group at the end is left out before deciphering.
    EXPECT_EQ(TFrmArvelo::DescifrarTexto(QStringLiteral("dH4gEr9f11BQswNzugEZ0w==ab"), kFrase), QStringLiteral("hola"));
}

TEST(Cifrado, TextoQueNoSeDescifraFallaConErrorDeSistema)
{
    const QString cifrado = TFrmArvelo::CifrarTexto(QStringLiteral("contraseña larga"), kFrase);
    // A change in the last block spoils the padding; one further in front only garbles the text.
    QString danado = cifrado;
    danado[cifrado.size() - 3] = danado[cifrado.size() - 3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    const std::pair<QString, QString> casos[] = {
        {cifrado, QStringLiteral("OTRA FRASE")},
        {danado, kFrase},
        {cifrado.left(cifrado.size() - 4), kFrase}, // not a whole number of blocks
        {QStringLiteral("AAAA"), kFrase},
    };
    // In Spanish, as everything the user reads.
    const QRegularExpression forma(QStringLiteral("^System Error\\.  Code: [1-9][0-9]*\\.\\r\\nDatos no válidos\\.$"));
    for (const auto &[texto, frase] : casos) {
        const QString mensaje = FalloAlDescifrar(texto, frase);
        EXPECT_TRUE(forma.match(mensaje).hasMatch()) << texto.toStdString() << " -> " << mensaje.toStdString();
    }
}
