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
TEST(Instalacion, UnLimiteDeConexionDemasiadoLargoEsElMasLargo)
{
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("instalacion.ini"));
    const std::vector<std::pair<QByteArray, int>> casos = {{"15", 15},
                                                           {"0", 0},
                                                           {"-3", -3},
                                                           {"2147481", kSegundosConexionMaximos},
                                                           {"2147484", kSegundosConexionMaximos},
                                                           {"4294968", kSegundosConexionMaximos}};
    for (const auto &[texto, esperado] : casos) {
        EscribirArchivo(ruta, "[Instalacion]\nPasswordDefecto=clave\nFraseCifrado=frase\nSegundosConexion=" + texto + "\n");
        EXPECT_EQ(LeerInstalacion(ruta).SegundosConexion, esperado) << texto.constData();
    }
}
