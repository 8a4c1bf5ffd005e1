#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <array>
#include <cstdio>
#include <exception>

#include "launcher/TFrmArvelo.h"
#include "platform/Plataforma.h"
#include "settings/Instalacion.h"
#include "startup/ParametrosLanzamiento.h"
#include "velkor/version.h"

VELKOR_VERSION(ARVELO_VERSION_1, ARVELO_VERSION_2, ARVELO_VERSION_3, ARVELO_VERSION_4);

namespace {
// Off unless the installation asks for them; an installation file that cannot be read asks for nothing.
bool VolcadosMemoriaPedidos()
{
    try {
        return Instalacion().VolcadosMemoria;
    } catch (const std::exception &) {
        return false;
    }
}

// Start-up has filled the window: its first showing has returned.
bool ventanaLista = false;

// As a close from the window manager, which start-up and a message box on the screen hold back:
// start-up fills the window after its warnings, the handler that showed a box goes on once it is
// answered, and only then is there a whole set of choices to save. Start-up also lets events
// through while it sizes the window, and a close from in there would be undone by the showing.
void CerrarCuandoSePueda(TFrmArvelo &ventana)
{
    if (!ventanaLista || QApplication::activeModalWidget()) {
        QTimer::singleShot(100, &ventana, [&ventana] { CerrarCuandoSePueda(ventana); });
        return;
    }
    ventana.close();
}

// Without a display nothing can be shown: a failure of this last save only goes to the error output.
// Before start-up has filled the window, or with a message box up, the handler at work has not
// finished: what the window holds then is not the user's to save.
void GuardarSinPantalla(TFrmArvelo &ventana)
{
    if (!ventanaLista || QApplication::activeModalWidget())
        return;
    try {
        ventana.GuardarOpciones();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
    } catch (...) {
    }
}
// Without a display the toolkit ends the process with a text in English and an abort: the user
// is told in Spanish, and the process ends as a plain failure. Its other messages go on as before.
QtMessageHandler gMensajesQt = nullptr;

void SinPantallaQueAbrir(QtMsgType tipo, const QMessageLogContext &contexto, const QString &texto)
{
    if (tipo != QtFatalMsg) {
        gMensajesQt(tipo, contexto, texto);
        return;
    }
    const QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
    const QByteArray pantalla = qgetenv("DISPLAY");
    if (!plataforma.isEmpty() && plataforma != "xcb")
        std::fprintf(stderr, "No se puede iniciar el sistema de ventanas \"%s\".\n", plataforma.constData());
    else
        std::fprintf(stderr, "No se puede abrir la pantalla \"%s\".\n", pantalla.constData());
    std::_Exit(1);
}
} // namespace

int main(int argc, char **argv)
{
    Plataforma &plataforma = Plataforma::Actual();
    if (!VolcadosMemoriaPedidos())
        plataforma.DesactivarVolcadosMemoria();
    // The launch parameters are the launcher's own: the toolkit sees the program path alone, so
    // no parameter is ever taken as one of its options.
    const QStringList parametros = ParametrosLanzamiento(argc, argv);
    OcultarPassword(argc, argv);
    // The window system is the launcher's choice unless the user names a platform.
    QByteArray opcionPlataforma = "-platform";
    QByteArray plugin = plataforma.PluginVentanas();
    std::array<char *, 4> argumentosQt = {argv[0], opcionPlataforma.data(), plugin.data(), nullptr};
    int argcQt = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? 3 : 1;
    gMensajesQt = qInstallMessageHandler(SinPantallaQueAbrir);
    QApplication aplicacion(argcQt, argumentosQt.data());
    qInstallMessageHandler(gMensajesQt);
    // Another window system shows nothing the launcher can host, and a message box there would
    // wait for an answer no one can give.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "El sistema de ventanas no es X11.\n");
        return 1;
    }
    TFrmArvelo::PrepararAplicacion();

    TFrmArvelo FrmArvelo(parametros);
    if (!FrmArvelo.HdlVlmParams)
        return 1; // without the parameters library the launcher must not touch the settings
    // Ending the session or the service closes the window as the user would: save, unload.
    plataforma.AlPedirseFin([&FrmArvelo] { CerrarCuandoSePueda(FrmArvelo); });
    plataforma.AlPerderseLaPantalla([&FrmArvelo] { GuardarSinPantalla(FrmArvelo); });
    FrmArvelo.show();
    ventanaLista = true;
    const int salida = aplicacion.exec();
    plataforma.AlPerderseLaPantalla({}); // the window goes from here on
    return salida;
}
