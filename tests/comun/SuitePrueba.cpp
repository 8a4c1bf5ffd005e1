/*
 * Sets up one installation for the whole process, with its own settings file, root and user
 * folder, and opens the launcher window against it. Preparar builds it on the first call, so it
 * must come before any code that reads the variables set here.
 */
#include "comun/SuitePrueba.h"

#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include "comun/Entorno.h"
#include "comun/Mensajes.h"
#include "launcher/TFrmArvelo.h"

TSuitePrueba &TSuitePrueba::Preparar()
{
    static TSuitePrueba suite;
    return suite;
}

TSuitePrueba::TSuitePrueba()
{
    QByteArray instalacion = LeerArchivo(CarpetaBinarios() + QStringLiteral("/instalacion.ini"));
    // Both replacements need the exact text in the build's file; without a match the original path
    // stays.
    instalacion.replace("RaizVelkor=/opt/velkor", "RaizVelkor=" + QFile::encodeName(Raiz()));
    instalacion.replace("CarpetaCompartida=/mnt/k/Arvelo/",
                        "CarpetaCompartida=" + QFile::encodeName(fCarpeta.path() + QStringLiteral("/compartida/")));
    const QString ruta = fCarpeta.path() + QStringLiteral("/instalacion.ini");
    EscribirArchivo(ruta, instalacion);
    qputenv("ARVELO_INSTALACION", QFile::encodeName(ruta));
    NuevaCarpetaUsuario();
}

QString TSuitePrueba::Raiz() const { return fCarpeta.path() + QStringLiteral("/velkor/"); }

QString TSuitePrueba::ArchivoAlias() const { return Raiz() + QStringLiteral("Version/Conexiones.ini"); }

void TSuitePrueba::EscribirAlias(const QByteArray &contenido) const { EscribirArchivo(ArchivoAlias(), contenido); }

QString TSuitePrueba::NuevaCarpetaUsuario()
{
    // Replacing the pointer deletes the previous folder, so paths returned earlier no longer
    // exist.
    fUsuario = std::make_unique<QTemporaryDir>();
    qputenv("LOCALAPPDATA", QFile::encodeName(fUsuario->path()));
    return ArchivoConfiguracion();
}

QString TSuitePrueba::ArchivoConfiguracion() const
{
    // The folder and the file both take the program's name without its last suffix: "a.b.exe"
    // gives "a.b/a.b.xml".
    const QString base = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return fUsuario->path() + QStringLiteral("/Sartaven/") + base + QLatin1Char('/') + base + QStringLiteral(".xml");
}

RVentanaAbierta AbrirVentana(const QStringList &parametros)
{
    RVentanaAbierta abierta;
    // The constructor and show run inside the capture, since a modal box opened there would block
    // until answered. Messages that appear after the window is exposed aren't collected.
    abierta.Mensajes = CapturarMensajes([&] {
        abierta.Ventana = std::make_unique<TFrmArvelo>(parametros);
        abierta.Ventana->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(abierta.Ventana.get())) << "the launcher window was never shown";
    });
    return abierta;
}
