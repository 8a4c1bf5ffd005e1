#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QPointer>
#include <QSpinBox>
#include <QWindow>
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "comun/EArvelo.h"
#include "comun/Texto.h"
#include "comun/Titulo.h"
#include "launcher/Hospedaje.h"
#include "launcher/TCajaDesplazable.h"
#include "launcher/TComboAlias.h"
#include "launcher/TFrmArvelo.h"
#include "modules/ContratoModulo.h"
#include "modules/TextoPrograma.h"
#include "platform/Plataforma.h"
#include "settings/CarpetaConfig.h"
#include "settings/TKXmlIniFile.h"
#include "startup/InfoArchivo.h"

namespace {
// Whatever happens to a run, the window is left ready for the next one: the button enabled and
// the focus where the user had it, since disabling the focused button moves the focus on (to
// "Salir", which Enter would then press). A close asked for meanwhile comes after the run.
class TCierreEjecucion
{
public:
    explicit TCierreEjecucion(TFrmArvelo &ventana) : fLlamada(ventana), fVentana(ventana), fFoco(ventana.focusWidget())
    {
        fVentana.BtnEjecutar->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TCierreEjecucion()
    {
        fVentana.BtnEjecutar->setEnabled(true);
        fVentana.PnlLoading->hide();
        QApplication::restoreOverrideCursor();
        if (fFoco && fFoco->isVisible() && fFoco->isEnabled())
            fFoco->setFocus();
    }
    TCierreEjecucion(const TCierreEjecucion &) = delete;
    TCierreEjecucion &operator=(const TCierreEjecucion &) = delete;

private:
    TFrmArvelo::TLlamadaModulo fLlamada; // first made, last gone: the close comes after the rest
    TFrmArvelo &fVentana;
    QPointer<QWidget> fFoco;
};

// Whether a widget's window lies in the given window, or is it, as the toolkit placed it.
bool DentroDe(const QWidget &control, uint32_t ventana)
{
    for (const QWindow *nativa = control.window()->windowHandle(); nativa; nativa = nativa->parent())
        if (nativa->winId() == ventana)
            return true;
    return false;
}

// Whether the window is one of the launcher's own: re-parenting the main window into itself, or
// an ancestor of it, never ends, and the application window must outlive any module; a window
// made inside it would take it along into the area, and the module's unloading would destroy it.
// So would any other window of the launcher's, one that was there before the module's library
// was loaded (its options menu, a list of a box).
bool EsVentanaDelLanzador(uint32_t ventana, const QWidget &lanzador, uint32_t aplicacion,
                          const QList<QPointer<QWidget>> &anteriores)
{
    const auto principal = static_cast<uint32_t>(lanzador.winId());
    if (ventana == principal || ventana == aplicacion)
        return true;
    // A window of this process is placed by the toolkit, which knows where: asking the display
    // would wait for it to finish with the module's new window.
    if (const QWidget *propio = QWidget::find(ventana))
        return DentroDe(*propio, principal) || DentroDe(*propio, aplicacion) || DentroDe(lanzador, ventana) ||
               anteriores.contains(propio->window());
    const Plataforma &plataforma = Plataforma::Actual();
    const std::vector<uint32_t> deVentana = plataforma.Antecesores(ventana);
    const auto entre = [](const std::vector<uint32_t> &ventanas, uint32_t buscada) {
        return std::find(ventanas.begin(), ventanas.end(), buscada) != ventanas.end();
    };
    return entre(deVentana, principal) || entre(deVentana, aplicacion) ||
           entre(plataforma.Antecesores(principal), ventana);
}

// Whether the widget is the other one or lies inside it, at any depth and across windows.
bool Contiene(const QWidget &exterior, const QWidget *interior)
{
    for (; interior; interior = interior->parentWidget())
        if (interior == &exterior)
            return true;
    return false;
}

// Whether the object's class is one of the library's own: its virtual table lies in it. The first
// word of an object with virtual functions points into its class's virtual table.
bool DeBiblioteca(const QObject *objeto, void *biblioteca)
{
    return Plataforma::Actual().EnBiblioteca(*reinterpret_cast<const void *const *>(objeto), biblioteca);
}

// The outermost widgets of the library's own classes, but for one that holds a window of the
// launcher's: once the library goes, their next event or their destruction would run code that is
// no longer there.
QList<QPointer<QWidget>> WidgetsDeBiblioteca(void *biblioteca, const QList<const QWidget *> &delLanzador)
{
    QList<QPointer<QWidget>> widgets;
    for (QWidget *control : QApplication::allWidgets()) {
        if (!DeBiblioteca(control, biblioteca))
            continue;
        bool exterior = true;
        for (const QWidget *padre = control->parentWidget(); padre && exterior; padre = padre->parentWidget())
            exterior = !DeBiblioteca(padre, biblioteca);
        if (exterior && std::none_of(delLanzador.begin(), delLanzador.end(),
                                     [&](const QWidget *ventana) { return Contiene(*control, ventana); }))
            widgets.append(control);
    }
    return widgets;
}

// The module's windows that are no widgets (a QWindow of a class of its own): the toolkit keeps
// sending them events, which would run code that is no longer there once the library goes.
QList<QPointer<QWindow>> VentanasQDeBiblioteca(void *biblioteca)
{
    QList<QPointer<QWindow>> ventanas;
    for (QWindow *ventana : QGuiApplication::allWindows())
        if (DeBiblioteca(ventana, biblioteca))
            ventanas.append(ventana);
    return ventanas;
}

// The windows the module made, of any class: those without a parent or inside the application
// window that were not there before its library was loaded. Their children and their connections
// may hold code of the module's, a timer's among it.
QList<QPointer<QWidget>> VentanasNuevas(const QList<QPointer<QWidget>> &antes, const QWidget *aplicacion)
{
    QList<QPointer<QWidget>> nuevas;
    for (QWidget *ventana : QApplication::topLevelWidgets()) {
        const bool suelta = !ventana->parentWidget() || (aplicacion && ventana->parentWidget() == aplicacion);
        if (suelta && ventana != aplicacion && !antes.contains(ventana))
            nuevas.append(ventana);
    }
    return nuevas;
}

// Asked after a failed save at closing, so that a settings folder that stays full or read-only
// does not keep the window open for good.
bool SalirSinGuardar(QWidget *ventana)
{
    QMessageBox pregunta(QMessageBox::Question, TituloAplicacion(),
                         QStringLiteral("¿Desea salir sin guardar las opciones?"), QMessageBox::Yes | QMessageBox::No,
                         ventana);
    pregunta.setDefaultButton(QMessageBox::No);
    pregunta.setTextFormat(Qt::PlainText); // as every box of the launcher
    return pregunta.exec() == QMessageBox::Yes;
}
} // namespace

void TFrmArvelo::BtnEjecutarClick(QObject *)
{
    GuardarOpciones();
    if (HdlModulo)
        return;
    TCierreEjecucion cierre(*this);
    SetTituloPrograma(cbxQMOD->currentText());
    MostrarCargando();
    EjecutarPrograma();
}

void TFrmArvelo::EjecutarPrograma()
{
    if (Recortar(cbxQMOD->currentText()).isEmpty())
        throw EArvelo(QStringLiteral("Debe establecer un código de programa a ejecutar."));
    const QString alias = SeleccionarAliasEscrito();
    EdtQMODExit(cbxQMOD);
    QCoreApplication::processEvents();

    const QString password = PasswordEnviado();
    if (!ConectarAlias(alias, password, true))
        throw EArvelo(QStringLiteral("No se pudo conectar al alias \"%1\"").arg(CbxAlias->currentText()));

    QString programa = cbxQMOD->currentText();
    const QString carpeta = UbicarModulo(programa);
    // The suite's program texts do not keep the letter case of the module's file name.
    const QString archivo = Plataforma::Actual().NombreEnCarpeta(carpeta, ParteArchivo(programa));
    FVentanasAntesDelModulo.clear();
    for (QWidget *ventana : QApplication::topLevelWidgets())
        FVentanasAntesDelModulo.append(ventana);
    HdlModulo = Plataforma::Actual().CargarBiblioteca(carpeta + archivo);
    if (!HdlModulo)
        throw EArvelo(QStringLiteral("No se ha cargado el módulo %1 en el directorio %2").arg(Citar(archivo), Citar(carpeta)));
    try {
        IniciarModulo(carpeta + archivo, alias, password);
    } catch (...) {
        EliminarVentanasModulo();
        LiberarModulo();
        throw;
    }
}

QString TFrmArvelo::SeleccionarAliasEscrito()
{
    const QString escrito = Recortar(CbxAlias->currentText());
    const int indice = CbxAlias->findText(escrito, Qt::MatchFixedString);
    if (indice < 0)
        throw EArvelo(QStringLiteral("El alias %1 no se encuentra definido en la configuración de conexiones.")
                          .arg(Citar(escrito)));
    // The entry is selected, while the box keeps the text as typed: the module gets that text.
    const QSignalBlocker bloqueo(CbxAlias);
    const QString texto = CbxAlias->currentText();
    CbxAlias->setCurrentIndex(indice);
    CbxAlias->setEditText(texto);
    return CbxAlias->itemText(indice);
}

QString TFrmArvelo::PasswordEnviado() const
{
    if (!MniCryptPassConn->isChecked())
        return EdtPassword->text();
    return QLatin1Char('C') + CifrarContrasena(EdtPassword->text());
}

QString TFrmArvelo::UbicarModulo(QString &programa)
{
    Plataforma &plataforma = Plataforma::Actual();
    QString carpeta = ConBarraFinal(plataforma.CarpetaActual());
    // Only a regular file is a module file: a FIFO or a device in its place is passed over.
    const QString enCarpeta = carpeta + plataforma.NombreEnCarpeta(carpeta, ParteArchivo(programa));
    if (plataforma.EsArchivoRegular(enCarpeta, std::numeric_limits<qint64>::max()))
        return carpeta;
    // A relative folder names the one beside the start folder, not one below the module's folder
    // that an earlier run went to.
    carpeta = DesdeCarpetaInicio(CarpetaModulo(programa));
    plataforma.CambiarCarpetaActual(carpeta);
    return carpeta;
}

void TFrmArvelo::IniciarModulo(const QString &modulo, const QString &alias, const QString &password)
{
    const QString version = VersionArchivo(modulo);
    const QString fecha = FechaArchivo(modulo);
    const auto vlmLoadDll = BuscarExportacion<VlmLoadDllProc>(HdlModulo, "VlmLoadDll");
    if (!vlmLoadDll)
        return; // the library stays loaded and nothing is shown
    ConectarAlias(alias, password, false);
    FFrmHandle = LlamarVlmLoadDll(vlmLoadDll, {IdVentanaAplicacion(), cbxProtocolo->currentText(),
                                               CbxAlias->currentText(), EdtServidor->text(), EdtUsuario->text(),
                                               password, EdtCodEmpr->text() + PermEjecTexto(), EdtParAdic->text(),
                                               version + QLatin1Char(';') + fecha});
    // One of the launcher's own windows counts as a window that cannot be found: it is not
    // measured, hosted or destroyed.
    const bool propia =
        FFrmHandle != 0 && EsVentanaDelLanzador(FFrmHandle, *this, IdVentanaAplicacion(), FVentanasAntesDelModulo);
    if (propia)
        FFrmHandle = 0;
    // The window passes through the run-information state, the room and the hosting: it is
    // painted once, as it ends. So is a module window of this process: shown as a window of its
    // own and told its room before it is taken in, it would be painted at a size and place it
    // leaves at once.
    const TPinturaRetenida pintura(this);
    std::optional<TPinturaRetenida> pinturaModulo;
    if (QWidget *propia = QWidget::find(FFrmHandle))
        pinturaModulo.emplace(propia->window());
    MostrarInfoEjecucion(ParteArchivo(modulo), version);
    AjustarTamanoModulo(SbxFrmQMOD);
    if (MniShowFrmEmb->isChecked() && !propia)
        MostrarFormulario(FFrmHandle);
}

void TFrmArvelo::LiberarModulo()
{
    Plataforma::Actual().LiberarBiblioteca(HdlModulo);
    HdlModulo = nullptr;
    FPrCambiarTamano = nullptr;
}

uint32_t TFrmArvelo::IdVentanaAplicacion()
{
    if (!FVentanaAplicacion) {
        FVentanaAplicacion = std::make_unique<QWidget>();
        FVentanaAplicacion->setAttribute(Qt::WA_DontShowOnScreen);
    }
    return static_cast<uint32_t>(FVentanaAplicacion->winId());
}

void TFrmArvelo::FormCloseQuery(QObject *, bool &CanClose)
{
    try {
        GuardarOpciones();
    } catch (const std::exception &error) {
        MostrarError(TextoError(error));
        CanClose = SalirSinGuardar(this);
        if (!CanClose)
            return;
    }
    FIniConfig.reset(); // writes the file once more, as it stands after the save above
    DescargarModulo();
    if (HdlVlmParams) {
        Plataforma::Actual().LiberarBiblioteca(HdlVlmParams);
        HdlVlmParams = nullptr;
    }
}

void TFrmArvelo::DescargarModulo()
{
    if (!HdlModulo)
        return;
    // A module's failure while it unloads must not keep the launcher from closing.
    try {
        if (auto vlmUnLoadDll = BuscarExportacion<VlmUnLoadDllProc>(HdlModulo, "VlmUnLoadDll"))
            vlmUnLoadDll();
    } catch (...) {
    }
    EliminarVentanasModulo();
    LiberarModulo();
    BtnEjecutar->setEnabled(true);
}

void TFrmArvelo::EliminarVentanasModulo()
{
    // A module without VlmUnLoadDll, or one that kept its window, would leave widgets whose code
    // goes with the library: they are destroyed while it is still loaded.
    delete WidgetHospedado(SbxFrmQMOD, HdlFrmModulo);
    if (QWidget *propia = QWidget::find(FFrmHandle))
        delete propia->window();
    // So is every other widget of the module's own classes, and every window of them that is no
    // widget: one it showed and did not hand back, or one it kept. A deleted one takes its
    // children along.
    for (const QPointer<QWidget> &control : WidgetsDeBiblioteca(HdlModulo, {this, FVentanaAplicacion.get()}))
        delete control.data();
    for (const QPointer<QWidget> &ventana : VentanasNuevas(FVentanasAntesDelModulo, FVentanaAplicacion.get()))
        delete ventana.data();
    for (const QPointer<QWindow> &ventana : VentanasQDeBiblioteca(HdlModulo))
        delete ventana.data();
}
