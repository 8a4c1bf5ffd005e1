#include "launcher/TFrmArvelo.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <utility>

#include "connection/ConexionAlias.h"
#include "connection/SDatabase.h"
#include "connection/SQuery.h"
#include "platform/Plataforma.h"
#include "settings/TKXmlIniFile.h"

TFrmArvelo::TFrmArvelo(QStringList parametros, QWidget *parent)
    : TDisenoArvelo(parent), fParametros(std::move(parametros))
{
    Database = std::make_unique<SDatabase>();
    QryOpSesio = CrearQryOpSesio(*Database);
    ConectarEventos();
    Atender([this] { FormCreate(this); });
}

TFrmArvelo::~TFrmArvelo() = default;

void TFrmArvelo::setVisible(bool visible)
{
    // The window is filled and sized before the toolkit makes it and lays it out: sized once
    // shown, every control would be laid out a second time.
    if (visible && !std::exchange(fMostrada, true))
        Atender([this] { FormShow(this); });
    TDisenoArvelo::setVisible(visible);
}

void TFrmArvelo::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (std::exchange(fPosicionada, true))
        return;
    // The toolkit takes a position given before the first showing for the client's, and a window
    // manager then puts the title bar above it, partly off the screen. Set once the window exists.
    // The toolkit made it at the size it had before FormShow's sizing: a window of another size
    // than the widget's would be given the widget's geometry at the mapping, its position again
    // taken for the client's.
    if (QWindow *ventana = windowHandle()) {
        ventana->resize(size());
        ventana->setFramePosition(PosicionDisenada);
    }
}

TFrmArvelo::TLlamadaModulo::TLlamadaModulo(TFrmArvelo &ventana) : fVentana(ventana) { ++fVentana.FLlamadasModulo; }

TFrmArvelo::TLlamadaModulo::~TLlamadaModulo() { --fVentana.FLlamadasModulo; }

namespace {
// A close put off looks again after this long: a nested loop lasts as long as, say, a dialog of
// the module's stays open.
constexpr int kEsperaCierre = 100;

int NivelBucles() { return QThread::currentThread()->loopLevel(); }
} // namespace

bool TFrmArvelo::CierreDebeEsperar(bool desdeCola) const
{
    if (FLlamadasModulo > 0)
        return true;
    // Any other close is handled inside some event: a press on a button of the module's, or one
    // of the launcher's while a loop of the module's runs under it. Only the window's own queued
    // call, run by the application's loop itself, has no code of the module's below, unless a
    // handler of the module's lets events through on its own, which counts as no loop. Outside any
    // loop, as a direct call before or after it, nothing of the module's runs.
    if (!HdlModulo || NivelBucles() == 0)
        return false;
    return !desdeCola || NivelBucles() > 1 || Plataforma::Actual().PilaPasaPor(HdlModulo);
}

void TFrmArvelo::PosponerCierre(int milisegundos)
{
    if (std::exchange(FCierrePendiente, true))
        return;
    QTimer::singleShot(milisegundos, this, [this] {
        FCierrePendiente = false;
        fCierreDesdeCola = true;
        close();
        fCierreDesdeCola = false;
    });
}

void TFrmArvelo::closeEvent(QCloseEvent *evento)
{
    // Read once: a close asked for from a box this close shows is another one.
    const bool desdeCola = std::exchange(fCierreDesdeCola, false);
    if (CierreDebeEsperar(desdeCola)) {
        evento->ignore();
        PosponerCierre(desdeCola ? kEsperaCierre : 0);
        return;
    }
    bool cerrar = true;
    bool fallo = true;
    Atender([&] {
        FormCloseQuery(this, cerrar);
        fallo = false;
    });
    if (fallo || !cerrar)
        evento->ignore();
    else
        evento->accept();
}

bool TFrmArvelo::nativeEvent(const QByteArray &tipo, void *mensaje, qintptr *resultado)
{
    // Qt takes in the new frame only after this event, hence the queued call.
    if (tipo == "xcb_generic_event_t" && Plataforma::Actual().EsCambioDeMarco(mensaje))
        QMetaObject::invokeMethod(this, [this] { Atender([this] { ReajustarSiCambioElMarco(); }); }, Qt::QueuedConnection);
    // Only the events of the window's own native window come here. Queued: a press on a control
    // of the window asks for its activation before the press itself is handled, and the control
    // it gives the focus to must be the focused one by the time this looks.
    if (tipo == "xcb_generic_event_t" && Plataforma::Actual().EsFocoPropio(mensaje))
        QMetaObject::invokeMethod(
            this, [this] { Atender([this] { DevolverFocoAlHospedado(); }); }, Qt::QueuedConnection);
    return QWidget::nativeEvent(tipo, mensaje, resultado);
}

void TFrmArvelo::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    Atender([this] { FormResize(this); });
}

void TFrmArvelo::paintEvent(QPaintEvent *evento)
{
    TDisenoArvelo::paintEvent(evento);
    // The hidden window a run hands to the module is made once the window is on screen, while the
    // user still chooses: the press then waits for the database and the module only.
    if (!std::exchange(fPintada, true))
        QTimer::singleShot(0, this, [this] { IdVentanaAplicacion(); });
}
