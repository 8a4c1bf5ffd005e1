#include "launcher/Hospedaje.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QExposeEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QWindow>
#include <algorithm>

#include "comun/EArvelo.h"
#include "launcher/AreaModulo.h"
#include "launcher/TCajaDesplazable.h"
#include "launcher/TComboAlias.h"
#include "launcher/TFrmArvelo.h"
#include "modules/ContratoModulo.h"
#include "platform/Plataforma.h"

namespace {
// The id of the module window a hosting widget stands for, and whether it wraps a foreign window.
constexpr char kVentana[] = "arveloVentanaHospedada";
constexpr char kExtranjera[] = "arveloVentanaExtranjera";

uint32_t VentanaDe(const QWidget *control) { return control->property(kVentana).toUInt(); }

// The first control inside that takes the focus by tab or click, when the module set none.
QWidget *DestinoFoco(QWidget *hospedado)
{
    if (QWidget *ultimo = hospedado->focusWidget())
        return ultimo;
    for (QWidget *hijo : hospedado->findChildren<QWidget *>())
        if (hijo->isVisibleTo(hospedado) && hijo->isEnabled() && (hijo->focusPolicy() & Qt::ClickFocus))
            return hijo;
    return hospedado;
}

// Marks the widget that stands for the module's window. It belongs to the module, not to the
// area: it does not widen the area's scroll range.
void MarcarHospedado(QWidget *control, uint32_t ventana)
{
    control->setProperty(kVentana, ventana);
    if (ventana != 0)
        TCajaDesplazable::ApartarDelRango(control);
}

// The client size of a module's window, in the pixels of the launcher's widgets at lugar. The
// toolkit sizes its own windows and knows theirs: asking the display would wait for it to finish
// with what the run asked of it. The display measures another connection's window in its own
// pixels, which are smaller where the toolkit scales.
QSize TamanoVentana(uint32_t ventana, const QWidget *lugar)
{
    if (const QWidget *propio = QWidget::find(ventana))
        return propio->size();
    return TamanoLogico(Plataforma::Actual().TamanoCliente(ventana), lugar->devicePixelRatio());
}

// Takes the window into the area: a widget of this process keeps being a widget, re-parented;
// a window of another connection gets a container that holds it.
QWidget *TomarVentana(uint32_t ventana, QWidget *contenido)
{
    if (QWidget *propio = QWidget::find(ventana)) {
        QWidget *modulo = propio->window();
        MarcarHospedado(modulo, ventana);
        modulo->setParent(contenido);
        modulo->setWindowFlags(Qt::Widget);
        // As a window it painted its own background; as a child it would let the area show through.
        modulo->setAutoFillBackground(true);
        return modulo;
    }
    QWindow *extranjera = QWindow::fromWinId(ventana);
    if (!extranjera)
        throw EArvelo(QStringLiteral("No se puede tomar la ventana %1").arg(ventana));
    const QSize tamano = TamanoVentana(ventana, contenido);
    QWidget *contenedor = QWidget::createWindowContainer(extranjera, contenido);
    MarcarHospedado(contenedor, ventana);
    contenedor->setProperty(kExtranjera, true);
    contenedor->resize(tamano);
    return contenedor;
}

// Whether the module's window is shown now: taken in, it stays as it was.
bool Mostrada(uint32_t ventana)
{
    if (const QWidget *propio = QWidget::find(ventana))
        return !propio->window()->isHidden();
    return Plataforma::Actual().VentanaMostrada(ventana);
}

// A window of another connection lives in a container that sets its size: the container takes
// the room the module was told, as the module itself does with its window.
void AjustarContenedor(const TCajaDesplazable *area, uint32_t ventana, QSize espacio)
{
    QWidget *hospedado = WidgetHospedado(area, ventana);
    if (hospedado && hospedado->property(kExtranjera).toBool())
        hospedado->resize(espacio);
}
} // namespace

TPinturaRetenida::TPinturaRetenida(QWidget *ventana) : fVentana(ventana), fNativa(ventana->windowHandle())
{
    // Turning the window's updates off and on again would mark each of its controls dirty on its
    // own, and the toolkit then paints a control inside a dirty panel twice. The filter is the
    // application's: a control with a native window of its own, also one taken in meanwhile, is
    // exposed on its own, and its exposure would paint the whole window.
    qApp->installEventFilter(this);
}

TPinturaRetenida::~TPinturaRetenida()
{
    qApp->removeEventFilter(this);
    // An exposure is handed on for the whole of its window: what the display lost meanwhile is
    // shown again along with what changed.
    for (const QPointer<QWindow> &nativa : fExpuestas)
        if (nativa)
            QCoreApplication::postEvent(nativa, new QExposeEvent(QRect(QPoint(), nativa->size())));
    if (fVentana && fPinturaPedida)
        QCoreApplication::postEvent(fVentana, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

bool TPinturaRetenida::EsDeLaVentana(const QWindow *nativa) const
{
    for (; nativa; nativa = nativa->parent())
        if (nativa == fNativa)
            return true;
    return false;
}

bool TPinturaRetenida::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::UpdateRequest && objeto == fVentana) {
        fPinturaPedida = true;
        return true;
    }
    if (evento->type() == QEvent::Expose && fNativa) {
        auto *nativa = qobject_cast<QWindow *>(objeto);
        if (!nativa || !EsDeLaVentana(nativa))
            return false;
        if (std::find(fExpuestas.begin(), fExpuestas.end(), nativa) == fExpuestas.end())
            fExpuestas.emplace_back(nativa);
        return true;
    }
    return false;
}

bool EsVentanaHospedada(const QWidget *control) { return VentanaDe(control) != 0; }

QWidget *WidgetHospedado(const TCajaDesplazable *area, uint32_t ventana)
{
    if (ventana == 0)
        return nullptr;
    for (QObject *hijo : area->Contenido()->children()) {
        auto *control = qobject_cast<QWidget *>(hijo);
        if (control && VentanaDe(control) == ventana)
            return control;
    }
    return nullptr;
}

void EnfocarHospedado(QWidget *hospedado)
{
    if (hospedado->property(kExtranjera).toBool()) {
        // The container stands for the window among the launcher's controls: while it has the
        // focus, the keyboard is the window's.
        hospedado->setFocus(Qt::MouseFocusReason);
        Plataforma::Actual().EnfocarVentana(VentanaDe(hospedado));
    } else {
        DestinoFoco(hospedado)->setFocus(Qt::MouseFocusReason);
    }
}

void TFrmArvelo::MostrarInfoEjecucion(const QString &programa, const QString &version)
{
    PnlOpts->hide();
    try {
        LblCodProg->setText(programa);
        LblVersion->setText(version);
        LblAlias->setText(CbxAlias->currentText());
        LblUser->setText(EdtUsuario->text());
        LblCodEmpr->setText(EdtCodEmpr->text());
        LblInfoAdic->setText(EdtParAdic->text());
    } catch (...) {
        // The window is sized for its new state whatever happened to the captions.
        AjustarVentana();
        throw;
    }
    AjustarVentana();
}

void TFrmArvelo::AjustarTamanoModulo(TCajaDesplazable *area)
{
    const TLlamadaModulo llamada(*this);
    // With no library loaded there is nothing to look in.
    if (!FPrCambiarTamano && HdlModulo)
        FPrCambiarTamano =
            reinterpret_cast<CambiarTamanoProc>(Plataforma::Actual().BuscarSimbolo(HdlModulo, "CambiarTamano"));
    if (FPrCambiarTamano) {
        int32_t alto = 0;
        int32_t ancho = 0;
        CalcularAreaModulo(area, alto, ancho);
        LlamarCambiarTamano(FPrCambiarTamano, alto, ancho);
        AjustarContenedor(area, HdlFrmModulo, QSize(ancho, alto));
    }
    // Resize and paint handlers, this one among them, may run again in here: each step above
    // reads what it needs afresh, so a nested run finds the state as it is now.
    QCoreApplication::processEvents();
}

void TFrmArvelo::CalcularAreaModulo(TCajaDesplazable *area, int32_t &alto, int32_t &ancho)
{
    const bool mostrarEnVentana = MniShowFrmEmb->isChecked();
    if (!mostrarEnVentana && RectFrmModulo.Width() == 0 && RectFrmModulo.Height() == 0 && FFrmHandle != 0) {
        const QSize tamano = TamanoVentana(FFrmHandle, area);
        RectFrmModulo = {0, 0, tamano.width(), tamano.height()};
    }
    // The marker sets the scroll range, and scroll bars that come or go with it change the client
    // area: the room is the one of the client area that is there once they have settled.
    QSize cliente = area->viewport()->size();
    RAreaModulo espacio;
    for (int vuelta = 0; vuelta < 4; ++vuelta) {
        espacio = CalcularArea(cliente, RectFrmModulo, mostrarEnVentana);
        if (!espacio.Marcador)
            break;
        const QSize asentado = area->MoverControl(LblOffset, *espacio.Marcador);
        if (asentado == cliente)
            break;
        cliente = asentado;
    }
    alto = espacio.Alto;
    ancho = espacio.Ancho;
}

void TFrmArvelo::MostrarFormulario(uint32_t ventana)
{
    try {
        HdlFrmModulo = ventana;
        if (ventana == 0) {
            ClaseFormBuscada = ClaseFormulario(cbxQMOD->currentText());
            const Plataforma &plataforma = Plataforma::Actual();
            const std::vector<uint32_t> candidatas = plataforma.VentanasNivelSuperior();
            const std::vector<Plataforma::RDatosVentana> datos = plataforma.DatosVentanas(candidatas);
            for (size_t i = 0; i < candidatas.size(); ++i)
                BuscarVentanaProc(candidatas[i], datos[i]);
        }
        if (const uint32_t encontrada = HdlFrmModulo; encontrada != 0)
            IncrustarFormulario(encontrada, SbxFrmQMOD);
    } catch (const std::exception &error) {
        throw EArvelo(QStringLiteral("Error al mostrar el formulario. Error: ") + TextoError(error));
    }
}

bool TFrmArvelo::BuscarVentanaProc(uint32_t ventana, const Plataforma::RDatosVentana &datos)
{
    if (datos.Duenio != 0 || datos.Herramienta)
        return true;
    // Only the first 128 characters of a class name take part, as the class buffer holds no more.
    if (ComienzaCon(datos.Clase.left(128), ClaseFormBuscada))
        HdlFrmModulo = ventana;
    return true;
}

void TFrmArvelo::IncrustarFormulario(uint32_t ventana, TCajaDesplazable *area)
{
    // No caption or frame to clear: under X11 the frame belongs to the window manager, and a
    // child window has none.
    const QSize tamano = TamanoVentana(ventana, area);
    RectFrmModulo = {0, 0, tamano.width(), tamano.height()};
    // No thread input to attach: X11 keeps one input focus per display, and clicks on the hosted
    // window hand it over explicitly (see EnfocarHospedado).
    const bool mostrada = Mostrada(ventana);
    QWidget *hospedado = TomarVentana(ventana, area->Contenido());
    // No keyboard-cue state to reset: X11 has no such window state.
    if (mostrada) {
        hospedado->show();
        hospedado->repaint();
    } else {
        // Taken in all the same, and left hidden, as re-parenting leaves it. A window of another
        // connection waits in its hidden container: once the module maps it, the container shows
        // it in the area.
        hospedado->winId();
        if (hospedado->property(kExtranjera).toBool())
            Plataforma::Actual().AlMapearseVentana(ventana, [lanzador = QPointer<TFrmArvelo>(this), ventana, area] {
                if (lanzador && lanzador->HdlFrmModulo == ventana)
                    lanzador->Atender([&] { lanzador->MostrarHospedadaOculta(ventana, area); });
            });
    }
    UbicarFormulario(ventana, area);
}

void TFrmArvelo::MostrarHospedadaOculta(uint32_t ventana, TCajaDesplazable *area)
{
    if (QWidget *hospedado = WidgetHospedado(area, ventana)) {
        hospedado->show();
        UbicarFormulario(ventana, area);
    }
}

void TFrmArvelo::UbicarFormulario(uint32_t ventana, TCajaDesplazable *area)
{
    // No clip-children style to add: Qt and X11 never draw a parent over its child windows.
    if (QWidget *hospedado = WidgetHospedado(area, ventana)) {
        hospedado->move(8, 8);
        // Asked every time: the toolkit's idea of the active window lags behind the server's for a
        // while after another client took the focus.
        activateWindow();
        EnfocarHospedado(hospedado);
    }
    AjustarTamanoModulo(area);
}

void TFrmArvelo::DevolverFocoAlHospedado()
{
    // The window manager focuses the launcher's own window when it activates it, whichever window
    // inside had the keyboard: a click on a window of another connection, or the activation asked
    // for on hosting, would leave that window without it. A control of the launcher the user moved
    // to keeps it.
    QWidget *hospedado = WidgetHospedado(SbxFrmQMOD, HdlFrmModulo);
    QWidget *enfocado = focusWidget();
    if (hospedado && enfocado && (enfocado == hospedado || hospedado->isAncestorOf(enfocado)))
        EnfocarHospedado(hospedado);
}

void TFrmArvelo::SbxFrmQMODResize(QObject *) { UbicarFormulario(HdlFrmModulo, SbxFrmQMOD); }
