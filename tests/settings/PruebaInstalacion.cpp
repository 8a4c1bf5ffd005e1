#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "comun/EArvelo.h"
#include "comun/Entorno.h"
#include "settings/Instalacion.h"
#include "settings/TextoArchivo.h"

TEST(Instalacion, LoQueNoEsUnArchivoRegularDentroDelLimiteSeLeeComoUnArchivoIlegible)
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
    for (const QString &ruta : {fifo, grande}) {
        try {
            LeerInstalacion(ruta);
            ADD_FAILURE() << "read " << ruta.toStdString();
        } catch (const EArvelo &error) {
            EXPECT_EQ(error.Mensaje(), QStringLiteral("Falta el valor \"PasswordDefecto\" en la sección [Instalacion] del "
                                                      "archivo de instalación \"%1\".")
                                           .arg(ruta));
        }
    }
}
