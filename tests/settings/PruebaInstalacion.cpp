#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "comun/EArvelo.h"
#include "comun/ImprimirQt.h"
#include "settings/Instalacion.h"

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

void Escribir(const QString &ruta, const QByteArray &contenido)
{
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write(contenido);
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
    Escribir(ruta, "[Instalacion]\nPasswordDefecto=clave\n");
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
