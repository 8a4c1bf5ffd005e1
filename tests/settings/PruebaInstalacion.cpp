#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "comun/EArvelo.h"
#include "comun/Entorno.h"
#include "comun/ImprimirQt.h"
#include "settings/Instalacion.h"
#include "settings/TextoArchivo.h"

namespace {
// The message LeerInstalacion fails with; empty when it reads the file.
QString FalloAlLeer(const QString &ruta)
{
    try {
        // An exception of another type is not caught here and fails the test that made the call.
        LeerInstalacion(ruta);
    } catch (const EArvelo &error) {
        return error.Mensaje();
    }
    return {};
}
} // namespace

TEST(Instalacion, UnArchivoQueFaltaSeNombraConSuRuta)
{
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("etc/arvelo/instalacion.ini"));
    EXPECT_EQ(FalloAlLeer(ruta), QStringLiteral("Falta el archivo de instalación \"%1\".").arg(ruta));
    // A folder where the file should be is no file either.
    EXPECT_EQ(FalloAlLeer(carpeta.path()), QStringLiteral("Falta el archivo de instalación \"%1\".").arg(carpeta.path()));
}

TEST(Instalacion, UnArchivoSinClaveObligatoriaNombraLaClave)
{
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("instalacion.ini"));
    // PasswordDefecto is given, so the reading gets past it and the message names FraseCifrado.
    EscribirArchivo(ruta, "[Instalacion]\nPasswordDefecto=clave\n");
    EXPECT_EQ(FalloAlLeer(ruta),
              QStringLiteral("Falta el valor \"FraseCifrado\" en la sección [Instalacion] del archivo de instalación \"%1\".")
                  .arg(ruta));
}

TEST(Instalacion, ElArchivoQueSeEntregaSeLeeEntero)
{
    const RInstalacion instalacion = LeerInstalacion(QStringLiteral(ARVELO_DIR_FUENTES "/config/instalacion.ini"));
    EXPECT_EQ(instalacion.UsuarioDefecto, QStringLiteral("VEL_DESA"));
    EXPECT_EQ(instalacion.EmpresaDefecto, 9);
    EXPECT_EQ(instalacion.RaizVelkor, QStringLiteral("/opt/velkor/"));
    EXPECT_EQ(instalacion.SegundosConexion, 15);
}

TEST(Instalacion, LoQueNoEsUnArchivoRegularDentroDelLimiteSeNombraComoIlegible)
{
    QTemporaryDir carpeta;
    const QByteArray valores = "[Instalacion]\nPasswordDefecto=clave\nFraseCifrado=frase\n";
    const QString regular = carpeta.filePath(QStringLiteral("regular.ini"));
    EscribirArchivo(regular, valores);
    EXPECT_EQ(LeerInstalacion(regular).FraseCifrado, QStringLiteral("frase"));

    const QString fifo = carpeta.filePath(QStringLiteral("fifo.ini"));
    CrearFifo(fifo);
    const QString grande = carpeta.filePath(QStringLiteral("grande.ini"));
    CrearArchivoDisperso(grande, valores, kTamanoMaximoArchivo + 1);
    for (const QString &ruta : {fifo, grande})
        EXPECT_EQ(FalloAlLeer(ruta), QStringLiteral("No se puede leer el archivo de instalación \"%1\": no es un "
                                                    "archivo regular legible de hasta 64 MiB.")
                                         .arg(ruta));
}

// A limit past what the servers take in milliseconds would wrap around in them: every connection
// would then fail (a negative statement limit) or be cut at once. It is the longest one instead.
// A value that is no whole number of seconds names itself: a negative one lifted every limit, a
// misspelt one gave 15 without a word.
TEST(Instalacion, LosSegundosDeConexionSonUnNumeroEnteroYElMasLargoLosLimita)
{
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("instalacion.ini"));
    const QString noEsNumero =
        QStringLiteral("El valor \"SegundosConexion\" de la sección [Instalacion] del archivo de instalación \"%1\" no es "
                       "un número entero de segundos (0: sin límite).")
            .arg(ruta);
    const struct
    {
        QByteArray Texto;
        int Segundos;    // when it reads
        bool Rechazado;
    } casos[] = {{"15", 15, false},
                 {" 7 ", 7, false},
                 {"", 15, false},
                 {"0", 0, false},
                 {"2147481", kSegundosConexionMaximos, false},
                 {"2147484", kSegundosConexionMaximos, false},
                 {"4294968", kSegundosConexionMaximos, false},
                 {"99999999999999999999", kSegundosConexionMaximos, false},
                 {"-3", 0, true},
                 {"4s", 0, true},
                 {"abc", 0, true},
                 {"0x10", 0, true}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Texto.constData());
        EscribirArchivo(ruta, "[Instalacion]\nPasswordDefecto=clave\nFraseCifrado=frase\nSegundosConexion=" + caso.Texto + "\n");
        if (caso.Rechazado)
            EXPECT_EQ(FalloAlLeer(ruta), noEsNumero);
        else
            EXPECT_EQ(LeerInstalacion(ruta).SegundosConexion, caso.Segundos);
    }
}
