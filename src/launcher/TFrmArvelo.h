#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "comun/EArvelo.h"
#include "connection/RAliasConn.h"
#include "launcher/RRectangulo.h"
#include "launcher/TDisenoArvelo.h"
#include "modules/RPermEjec.h"
#include "platform/Plataforma.h"
#include "settings/TLectorIni.h"
#include "velkor/qmod.h"

class SDatabase;
class SQuery;
class TKXmlIniFile;

// The launcher's main window: the laid-out controls it inherits, and what they do. Its handlers
// and methods live in the folder of the subsystem that owns them: layout and hosting in launcher/,
// start-up and saving in startup/, the settings import in settings/, aliases, connection and
// credentials in connection/, the run command, program text and permissions in modules/.
class TFrmArvelo : public TDisenoArvelo
{
    Q_OBJECT

public:
    // The launch parameters: the process's arguments after the program path, empty ones left out.
    explicit TFrmArvelo(QStringList parametros, QWidget *parent = nullptr);
    ~TFrmArvelo() override;

    // The application-wide set-up the window relies on: the Tahoma font and the Spanish
    // translations of the toolkit's standard buttons. Call once, after the application object.
    static void PrepararAplicacion();

    std::unique_ptr<SDatabase> Database;
    std::unique_ptr<SQuery> QryOpSesio;

    // ---- Fields ----
    QStringList fParametros;
    std::unique_ptr<TKXmlIniFile> FIniConfig;
    std::unique_ptr<QStringList> FMRUQmod;
    void *HdlVlmParams = nullptr;
    RPermEjec fPermEjec;
    QString FPathBuscador;
    std::vector<RAliasConn> fArAliasConn;
    TLectorIni fLectorAlias; // kept, so each load of the alias file reads into the memory of the last
    QString FIniKeyQMOD;
    QString FIniKeyALIA;
    // Only one window exists in a process, so the module's handles, one per process, live here.
    void *HdlModulo = nullptr;
    uint32_t FFrmHandle = 0;
    CambiarTamanoProc FPrCambiarTamano = nullptr;
    uint32_t HdlFrmModulo = 0;
    QString ClaseFormBuscada;
    RRectangulo RectFrmModulo;
    std::unique_ptr<QWidget> FVentanaAplicacion;
    // The windows that stood when the module's library was loaded: a window without a parent, or
    // inside the application window, that came after is the module's.
    QList<QPointer<QWidget>> FVentanasAntesDelModulo;
    // A run and each telling of the module's room let pending events through, the module's own
    // code too; a close asked for then waits until the last of them is over, since the closing
    // frees the library that code runs in. One lives for each of them.
    class TLlamadaModulo
    {
    public:
        explicit TLlamadaModulo(TFrmArvelo &ventana);
        ~TLlamadaModulo();
        TLlamadaModulo(const TLlamadaModulo &) = delete;
        TLlamadaModulo &operator=(const TLlamadaModulo &) = delete;

    private:
        TFrmArvelo &fVentana;
    };
    int FLlamadasModulo = 0;
    // A close put off is queued once, however many come meanwhile.
    bool FCierrePendiente = false;

    // ---- Window and hosting (launcher/) ----
    void FormResize(QObject *Sender = nullptr);
    void btnOptsClick(QObject *Sender = nullptr);
    void btnSalirClick(QObject *Sender = nullptr);
    void MniShowFrmEmbClick(QObject *Sender = nullptr);
    void AjustarVentana();
    void ReajustarSiCambioElMarco();
    int32_t GrosorBarraTareas();
    void MostrarInfoEjecucion(const QString &programa, const QString &version);
    void AjustarTamanoModulo(TCajaDesplazable *area);
    void CalcularAreaModulo(TCajaDesplazable *area, int32_t &alto, int32_t &ancho);
    void MostrarFormulario(uint32_t ventana);
    void IncrustarFormulario(uint32_t ventana, TCajaDesplazable *area);
    void UbicarFormulario(uint32_t ventana, TCajaDesplazable *area);
    // A hosted window of another connection that was hidden when taken in, now mapped by its module.
    void MostrarHospedadaOculta(uint32_t ventana, TCajaDesplazable *area);
    void SbxFrmQMODResize(QObject *Sender = nullptr);
    // Enter on the options panel: the focused button of the panel, or else "Ejecutar".
    void PulsarBotonPorDefecto();
    // The window itself took the keyboard focus: it goes on to the hosted window when that is the
    // window's focused control.
    void DevolverFocoAlHospedado();
    // One window of the search, with what the display says of it.
    bool BuscarVentanaProc(uint32_t ventana, const Plataforma::RDatosVentana &datos);
    void MostrarCargando();
    void SpeedButton2Click(QObject *Sender = nullptr);
    void MniVerArchConfigClick(QObject *Sender = nullptr);
    // Shows an error that left a handler: application title, stop icon, OK.
    void MostrarError(const QString &mensaje);
    // The error box with the text as it stands.
    void MostrarCajaError(const QString &texto);

    // ---- Start-up and saving (startup/) ----
    void FormCreate(QObject *Sender = nullptr);
    void FormShow(QObject *Sender = nullptr);
    void GuardarOpciones();
    void GuardarProgramasRecientes();
    // Launch parameter at a 1-based position; empty past the last one.
    QString Parametro(int posicion) const;
    void AbrirConfiguracion();
    void CargarProgramasRecientes();
    void ElegirProtocolo(const QString &protocolo);
    void AplicarEmpresaPermisos();
    // A warning that does not stop the current step: application title, stop icon, OK.
    void MostrarAviso(const QString &mensaje);

    // ---- Settings import (settings/) ----
    bool ImportarIni(const QString &ruta);

    // ---- Aliases, connection, credentials, cipher (connection/) ----
    void CargarAlias();
    void CbxAliasDropDown(QObject *Sender = nullptr);
    void btnEditAliasClick(QObject *Sender = nullptr);
    bool ConectarAlias(const QString &alias, const QString &password, bool prueba);
    void GuardarCredenciales(const QString &seccion, const QString &usuario, const QString &password, qint16 empresa,
                             bool cifrar);
    void LeerCredenciales(const QString &seccion, const QString &usuario, const QString &password, qint16 empresa,
                          bool cifrar);
    void EdtUsuarioExit(QObject *Sender = nullptr);
    void EdtPasswordExit(QObject *Sender = nullptr);
    void EdtCodEmprExit(QObject *Sender = nullptr);
    void MniCryptPassConnClick(QObject *Sender = nullptr);
    void CbxAliasChange(QObject *Sender = nullptr);
    // The current entries, written to the section of the alias in the box.
    void GuardarCredencialesActuales();
    static QString CifrarTexto(const QString &texto, const QString &frase);
    static QString DescifrarTexto(const QString &texto, const QString &frase);

    // ---- Run command, program text, permissions (modules/) ----
    void BtnEjecutarClick(QObject *Sender = nullptr);
    void FormCloseQuery(QObject *Sender, bool &CanClose);
    void SetTituloPrograma(const QString &texto);
    void EdtQMODExit(QObject *Sender = nullptr);
    void cbxQMODExit(QObject *Sender = nullptr);
    void SeleccionarPrograma(const QString &texto);
    void SetPermEjec(const QString &texto);
    QString PermEjecTexto() const;
    void SbMainDblClick(QObject *Sender = nullptr);
    void EjecutarPrograma();
    // The alias entry that the typed alias names, letter case aside; fails when there is none.
    QString SeleccionarAliasEscrito();
    QString PasswordEnviado() const;
    // The folder to load the module from; the program text is cut to its file name when the
    // module is not in the working folder, and the working folder follows.
    QString UbicarModulo(QString &programa);
    // Starts the module loaded from that file.
    void IniciarModulo(const QString &modulo, const QString &alias, const QString &password);
    void LiberarModulo();
    void DescargarModulo();
    void EliminarVentanasModulo();
    // The id of the hidden window that stands for the application toward a module; made once the
    // window is first painted, or by the first run that comes before.
    uint32_t IdVentanaAplicacion();

    // Runs a handler and shows what it throws, as every event of the window does.
    template <typename Manejador> void Atender(Manejador &&manejador);

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    bool nativeEvent(const QByteArray &tipo, void *mensaje, qintptr *resultado) override;
    void resizeEvent(QResizeEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void ConectarEventos();
    // Whether freeing the module now could return into its code: a close from the window's own
    // queued call is told apart from any other.
    bool CierreDebeEsperar(bool desdeCola) const;
    void PosponerCierre(int milisegundos);
    bool fCierreDesdeCola = false;
    bool fMostrada = false;
    bool fPosicionada = false;
    bool fPintada = false;
    // The display option was read from the settings or toggled by the user; until then the check
    // item shows the design's mark, which the save must not write over the stored option.
    bool fOpcionVentanaElegida = false;
    // The frame the last sizing allowed for; none before the first one.
    std::optional<QSize> fMarcoAjustado;
};

template <typename Manejador> void TFrmArvelo::Atender(Manejador &&manejador)
{
    try {
        manejador();
    } catch (const std::exception &error) {
        MostrarError(TextoError(error));
    }
}
