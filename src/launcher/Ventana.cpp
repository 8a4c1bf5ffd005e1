#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

#include "launcher/AreaModulo.h"
#include "launcher/TBarraEstado.h"
#include "launcher/TCajaDesplazable.h"
#include "launcher/TFrmArvelo.h"
#include "platform/Plataforma.h"

namespace {
// The window manager's frame around the client area; none without a window manager or before the
// window is made. Asked of the window itself: the widget's copy is only refreshed when the window
// moves or resizes.
QSize Marco(const QWidget *ventana)
{
    const QWindow *ventanaQt = ventana->windowHandle();
    if (!ventanaQt)
        return QSize(0, 0);
    const QMargins marco = ventanaQt->frameMargins();
    return {marco.left() + marco.right(), marco.top() + marco.bottom()};
}

// The frame above the client area: the caption and border that a fixed allowance of 24 pixels
// stood for where every window has one. Here it is the window manager's, and none without one;
// counting it as 24 there took the window's bottom, the status bar with it, off the screen.
int MarcoSuperior(const QWidget *ventana)
{
    const QWindow *ventanaQt = ventana->windowHandle();
    return ventanaQt ? ventanaQt->frameMargins().top() : 0;
}

QSize ClienteDeExterior(const QWidget *ventana, QSize exterior)
{
    return exterior.isEmpty() ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) : exterior - Marco(ventana);
}
} // namespace

void TFrmArvelo::FormResize(QObject *) { RepartirBarraEstado(); }

void TFrmArvelo::btnOptsClick(QObject *)
{
    const QPoint esquina = btnOpts->mapToGlobal(QPoint(0, 0));
    ppmOpts->popup(QPoint(esquina.x(), esquina.y() + btnOpts->height()));
}

void TFrmArvelo::btnSalirClick(QObject *) { close(); }

void TFrmArvelo::MniShowFrmEmbClick(QObject *)
{
    fOpcionVentanaElegida = true;
    AjustarVentana();
}

void TFrmArvelo::AjustarVentana()
{
    fMarcoAjustado = Marco(this);
    const bool mostrarEnVentana = MniShowFrmEmb->isChecked();
    const RLimitesVentana limites = LimitesVentana(mostrarEnVentana, PnlOpts->isVisibleTo(this));
    setMinimumSize(ClienteDeExterior(this, limites.Minimo));
    setMaximumSize(ClienteDeExterior(this, limites.Maximo));
    if (mostrarEnVentana) {
        // The display measures the bar in its own pixels, the screen and the window are in the
        // toolkit's: where it scales, the bar counted as it is would be counted twice over.
        const QScreen *pantalla = QGuiApplication::primaryScreen();
        const int32_t barra = PixelesLogicos(GrosorBarraTareas(), pantalla->devicePixelRatio());
        const int32_t alto = AltoHastaBarraTareas(pantalla->geometry().height(), barra, mapToGlobal(QPoint(0, 0)).y(),
                                                  MarcoSuperior(this), limites.Minimo.height());
        resize(width(), alto - Marco(this).height());
    } else {
        resize(ClienteDeExterior(this, limites.Minimo));
    }
}

void TFrmArvelo::ReajustarSiCambioElMarco()
{
    // A window manager frames the window only after it is first shown, and frames a fixed-size
    // window differently from a resizable one: the sizing done before knew another frame. A
    // maximised or full-screen window has the frame of that state, and a size the manager set:
    // sized again, it would stop being maximised and lose the size it goes back to.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    if (fMarcoAjustado && *fMarcoAjustado != Marco(this))
        AjustarVentana();
}

int32_t TFrmArvelo::GrosorBarraTareas() { return Plataforma::Actual().GrosorBarraTareas(); }

void TFrmArvelo::MostrarCargando()
{
    PnlLoading->move(SbxFrmQMOD->width() / 2 - PnlLoading->width() / 2,
                     SbxFrmQMOD->height() / 2 - PnlLoading->height() / 2);
    PnlLoading->raise();
    PnlLoading->show();
}
