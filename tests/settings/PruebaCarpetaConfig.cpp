/*
 * Checks which folder CarpetaConfig returns for given values of LOCALAPPDATA, XDG_DATA_HOME and
 * HOME, and that the folders it creates are open to their user alone. The environment belongs to
 * the whole process, so the fixture saves the three variables before a test and restores them
 * after it. One test runs this same program again as a child, with ARVELO_CARPETA_PRUEBA naming a
 * folder that both processes look at.
 */
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

#include "settings/CarpetaConfig.h"

namespace {
const char *const kVariables[] = {"LOCALAPPDATA", "XDG_DATA_HOME", "HOME"};

// Sets the three variables for one case and puts back what the test program had.
class CarpetaDeAjustes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *variable : kVariables)
            fGuardadas.push_back(qEnvironmentVariableIsSet(variable) ? std::optional(qgetenv(variable)) : std::nullopt);
    }
    void TearDown() override
    {
        // fGuardadas has one entry per variable in the order of kVariables, so one index pairs a
        // name with its old value.
        for (size_t i = 0; i < std::size(kVariables); ++i)
            Poner(kVariables[i], fGuardadas[i]);
    }
    static void Poner(const char *variable, const std::optional<QByteArray> &valor)
    {
        if (valor)
            qputenv(variable, *valor);
        else
            qunsetenv(variable);
    }

    QTemporaryDir carpeta;

private:
    std::vector<std::optional<QByteArray>> fGuardadas;
};
} // namespace

TEST_F(CarpetaDeAjustes, TomaLaPrimeraCarpetaDeDatosNoBlancaYLaCrea)
{
    const QByteArray base = QFile::encodeName(carpeta.path());
    const struct
    {
        // The first usable folder wins, in the order local, xdg, home. A blank value such as " \t"
        // is passed over and so is the relative "datos", yet "/sin recortar " keeps its final
        // space. HOME gets /.local/share added, and a final slash is not doubled.
        std::optional<QByteArray> local, xdg, home;
        QString esperada;
    } casos[] = {
        {base + "/local", base + "/xdg", base + "/casa", carpeta.path() + "/local/Sartaven/prueba_settings/"},
        {base + "/con barra/", std::nullopt, std::nullopt, carpeta.path() + "/con barra/Sartaven/prueba_settings/"},
        {base + "/sin recortar ", std::nullopt, std::nullopt, carpeta.path() + "/sin recortar /Sartaven/prueba_settings/"},
        {QByteArray(" \t"), base + "/xdg", base + "/casa", carpeta.path() + "/xdg/Sartaven/prueba_settings/"},
        {std::nullopt, std::nullopt, base + "/casa", carpeta.path() + "/casa/.local/share/Sartaven/prueba_settings/"},
        {QByteArray(), QByteArray("  "), base + "/casa/", carpeta.path() + "/casa/.local/share/Sartaven/prueba_settings/"},
        {std::nullopt, QByteArray("datos"), base + "/casa", carpeta.path() + "/casa/.local/share/Sartaven/prueba_settings/"},
    };
    for (const auto &caso : casos) {
        Poner("LOCALAPPDATA", caso.local);
        Poner("XDG_DATA_HOME", caso.xdg);
        Poner("HOME", caso.home);
        EXPECT_EQ(CarpetaConfig(), caso.esperada);
        EXPECT_TRUE(QDir(caso.esperada).exists()) << caso.esperada.toStdString();
    }
}

// The child that the next test starts under umask 000 runs only this case.
TEST_F(CarpetaDeAjustes, LasCarpetasQueCreaSonSoloDelUsuario)
{
    const QFile::Permissions soloUsuario = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                                           | QFile::WriteUser | QFile::ExeUser;
    // In the child this is a folder of the parent, which outlives the child and can still be
    // looked at afterwards.
    const QString datos = qEnvironmentVariable("ARVELO_CARPETA_PRUEBA", carpeta.path() + QStringLiteral("/datos"));
    Poner("LOCALAPPDATA", QFile::encodeName(datos));
    const QString creada = CarpetaConfig();
    for (const QString &carpetaCreada : {datos, datos + QStringLiteral("/Sartaven"), creada})
        EXPECT_EQ(QFile::permissions(carpetaCreada), soloUsuario) << carpetaCreada.toStdString();
}

TEST_F(CarpetaDeAjustes, LasCarpetasQueCreaSonSoloDelUsuarioTambienConUmaskCero)
{
    if (qEnvironmentVariableIsSet("ARVELO_CARPETA_PRUEBA"))
        GTEST_SKIP() << "inside the child";
    QProcess hijo;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("ARVELO_CARPETA_PRUEBA"), carpeta.path() + QStringLiteral("/umask0"));
    hijo.setProcessEnvironment(entorno);
    // sh takes the argument after the script as $0, here the path of this program; exec runs it in
    // place of the shell, with the mask of 000 inherited.
    hijo.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("umask 000 && exec \"$0\" --gtest_filter=CarpetaDeAjustes.LasCarpetasQueCreaSonSoloDelUsuario"),
                                           QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(hijo.waitForFinished(60000));
    EXPECT_EQ(hijo.exitCode(), 0) << hijo.readAll().toStdString();
    // A filter that matches no test can also exit with 0, so the folder is the proof that the case
    // ran.
    EXPECT_TRUE(QDir(carpeta.path() + QStringLiteral("/umask0/Sartaven")).exists());
}

TEST_F(CarpetaDeAjustes, SinNingunaCarpetaDeDatosEsLaDelEjecutable)
{
    Poner("LOCALAPPDATA", QByteArray(" "));
    Poner("XDG_DATA_HOME", std::nullopt);
    Poner("HOME", QByteArray("\t"));
    EXPECT_EQ(CarpetaConfig(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}
