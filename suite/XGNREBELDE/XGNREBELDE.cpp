#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRasterWindow>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <stdexcept>
#include <type_traits>
#include <xcb/xcb.h>

#include <velkor/qmod.h>

#include "comun/RegistroModulo.h"

// Argument 8 is one word:
//   principal     returns the launcher's main window
//   descendiente  returns a window inside the launcher's main window
//   antecesor     returns the root window, an ancestor of the main window
//   aplicacion    returns argument 1, the launcher's application window
//   hijo-aplicacion  returns a window of its own made inside the application window
//   nativa-en-aplicacion  returns a window of its own placed inside the application window's
//                 native window only, not made a child widget of it
//   lanzar-carga, lanzar-tamano, lanzar-descarga  throw 42 from VlmLoadDll, CambiarTamano or
//                 VlmUnLoadDll; the other two behave
//   propia-carga, propia-tamano, propia-descarga  the same with an exception type of the module's
//                 own, derived from std::runtime_error, whose text is "Fallo propio del módulo"
//   suelta-carga, suelta-tamano  show a window of a class of the module's own, hand back none (0)
//                 and throw 42 from VlmLoadDll or CambiarTamano
//   conectada-carga  the same with a window of a Qt class whose timer runs code of the module's
//   hija-nativa   returns a window of its own that holds a control with a native window of its own
//   menu          returns the launcher's options menu, a window it had before the module
//   ventana-q     returns a window of a class of its own that is no widget (a QWindow)
//   bombear-tamano  lets pending events through in CambiarTamano, and records its end
//   bucle-anidado  returns a button of its own whose press runs an event loop of its own for 1.5 s,
//                 and records the loop's start and the press's end
//   bombear-pulsacion  the same as bucle-anidado, but the press lets events through itself for
//                 1.5 s, with no loop of its own
//   cerrar-ventana  returns a button of its own whose press closes the window it lies in, and
//                 records the press's end
// Anything else returns a small window of its own. Every call is recorded as XGNPRUEBA does.
namespace {
QString conducta;
QPointer<QWidget> propia;
QPointer<QWindow> extranjera;

// Its type information and destructor live in this library only.
struct EFalloPropio : std::runtime_error
{
    EFalloPropio() : std::runtime_error("Fallo propio del módulo") {}
};

// Its code, the painting and the destructor among it, lives in this library.
class TFrmRebelde : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::darkMagenta); }
};

// A window of the module's own class that is no widget: its painting lives in this library too.
class TVentanaRebelde : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkCyan); }
};

// Whether the behaviour asks this export to throw.
bool Lanza(const char *exportacion)
{
    return conducta == QLatin1String("lanzar-") + QLatin1String(exportacion) ||
           conducta == QLatin1String("propia-") + QLatin1String(exportacion) ||
           conducta == QLatin1String("suelta-") + QLatin1String(exportacion) ||
           conducta == QLatin1String("conectada-") + QLatin1String(exportacion);
}

// Whether the behaviour shows a window that the launcher is not told of.
bool Suelta() { return conducta.startsWith(QLatin1String("suelta-")) || conducta.startsWith(QLatin1String("conectada-")); }

void MostrarSuelta()
{
    QWidget *ventana = nullptr;
    if (conducta.startsWith(QLatin1String("conectada-"))) {
        auto *etiqueta = new QLabel(QStringLiteral("XGNREBELDE"));
        auto *reloj = new QTimer(etiqueta);
        QObject::connect(reloj, &QTimer::timeout, etiqueta, [etiqueta] { etiqueta->setText(etiqueta->text()); });
        reloj->start(10);
        ventana = etiqueta;
    } else {
        ventana = new TFrmRebelde;
    }
    ventana->setObjectName(QStringLiteral("FrmRebelde"));
    ventana->resize(160, 90);
    ventana->show();
}

[[noreturn]] void Lanzar()
{
    if (conducta.startsWith(QLatin1String("propia-")))
        throw EFalloPropio();
    throw 42;
}

// The launcher's main window, found among the process's top-level widgets by its class.
QWidget *VentanaPrincipal()
{
    for (QWidget *ventana : QApplication::topLevelWidgets())
        if (ventana->inherits("TFrmArvelo"))
            return ventana;
    return nullptr;
}

uint32_t Raiz()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return xcb_setup_roots_iterator(xcb_get_setup(x11->connection())).data->root;
}

uint32_t VentanaPropia()
{
    propia = new QLabel(QStringLiteral("XGNREBELDE"));
    propia->resize(200, 100);
    propia->show();
    return static_cast<uint32_t>(propia->winId());
}

// The press runs in this library: a close that unloaded it from in there would return into nothing.
void AlPulsar(QPushButton *boton)
{
    if (conducta == QLatin1String("bucle-anidado")) {
        Registrar({QStringLiteral("InicioBucle")});
        QEventLoop bucle;
        QTimer::singleShot(1500, &bucle, &QEventLoop::quit);
        bucle.exec();
    } else if (conducta == QLatin1String("bombear-pulsacion")) {
        Registrar({QStringLiteral("InicioBucle")});
        QElapsedTimer reloj;
        reloj.start();
        while (reloj.elapsed() < 1500) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
    } else {
        boton->window()->close();
    }
    Registrar({QStringLiteral("FinPulsacion")});
}

uint32_t BotonPropio()
{
    auto *boton = new QPushButton(QStringLiteral("XGNREBELDE"));
    boton->setObjectName(QStringLiteral("BotonRebelde"));
    QObject::connect(boton, &QPushButton::clicked, boton, [boton] { AlPulsar(boton); });
    propia = boton;
    propia->resize(200, 100);
    propia->show();
    return static_cast<uint32_t>(propia->winId());
}

uint32_t VentanaDevuelta(uint32_t ventanaAplicacion)
{
    if (conducta == QLatin1String("bucle-anidado") || conducta == QLatin1String("bombear-pulsacion")
        || conducta == QLatin1String("cerrar-ventana"))
        return BotonPropio();
    if (conducta == QLatin1String("aplicacion"))
        return ventanaAplicacion;
    if (conducta == QLatin1String("hijo-aplicacion")) {
        propia = new QLabel(QStringLiteral("XGNREBELDE"), QWidget::find(ventanaAplicacion));
        return static_cast<uint32_t>(propia->winId());
    }
    if (conducta == QLatin1String("nativa-en-aplicacion")) {
        propia = new QLabel(QStringLiteral("XGNREBELDE"));
        propia->winId();
        extranjera = QWindow::fromWinId(ventanaAplicacion);
        propia->windowHandle()->setParent(extranjera);
        propia->show();
        return static_cast<uint32_t>(propia->winId());
    }
    if (conducta == QLatin1String("hija-nativa")) {
        const uint32_t id = VentanaPropia();
        auto *hija = new QLabel(QStringLiteral("hija"), propia);
        hija->setObjectName(QStringLiteral("HijaNativa"));
        hija->setGeometry(10, 10, 80, 20);
        hija->winId();
        hija->show();
        return id;
    }
    if (conducta == QLatin1String("antecesor"))
        return Raiz();
    if (conducta == QLatin1String("ventana-q")) {
        auto *ventana = new TVentanaRebelde;
        ventana->setObjectName(QStringLiteral("VentanaRebelde"));
        ventana->resize(200, 100);
        ventana->show();
        return static_cast<uint32_t>(ventana->winId());
    }
    // A window of the launcher's that was there before the module: its options menu.
    if (conducta == QLatin1String("menu"))
        for (QWidget *ventana : QApplication::topLevelWidgets())
            if (ventana->inherits("QMenu"))
                return static_cast<uint32_t>(ventana->winId());
    QWidget *principal = VentanaPrincipal();
    if (conducta == QLatin1String("principal") && principal)
        return static_cast<uint32_t>(principal->winId());
    if (conducta == QLatin1String("descendiente") && principal)
        return static_cast<uint32_t>(principal->findChild<QWidget *>()->winId());
    return VentanaPropia();
}
} // namespace

extern "C" uint32_t VlmLoadDll(uint32_t ventanaAplicacion, const char16_t *, const char16_t *, const char16_t *,
                               const char16_t *, const char16_t *, const char16_t *, const char16_t *parametros,
                               const char16_t *)
{
    conducta = Texto(parametros);
    if (Suelta())
        MostrarSuelta();
    // Before the window it hands back: one left behind would outlive the library that the failed run frees.
    if (Lanza("carga")) {
        Registrar({QStringLiteral("VlmLoadDll"), conducta});
        Lanzar();
    }
    const uint32_t devuelta = Suelta() ? 0 : VentanaDevuelta(ventanaAplicacion);
    Registrar({QStringLiteral("VlmLoadDll"), conducta, QString::number(devuelta)});
    return devuelta;
}

extern "C" void CambiarTamano(int32_t alto, int32_t ancho)
{
    Registrar({QStringLiteral("CambiarTamano"), QString::number(alto), QString::number(ancho)});
    if (Lanza("tamano"))
        Lanzar();
    if (conducta == QLatin1String("bombear-tamano")) {
        QCoreApplication::processEvents();
        Registrar({QStringLiteral("FinCambiarTamano")});
    }
}

extern "C" void VlmUnLoadDll(void)
{
    Registrar({QStringLiteral("VlmUnLoadDll")});
    delete propia.data();
    delete extranjera.data();
    if (Lanza("descarga"))
        Lanzar();
}

static_assert(std::is_same_v<decltype(&VlmLoadDll), VlmLoadDllProc>);
static_assert(std::is_same_v<decltype(&CambiarTamano), CambiarTamanoProc>);
static_assert(std::is_same_v<decltype(&VlmUnLoadDll), VlmUnLoadDllProc>);
