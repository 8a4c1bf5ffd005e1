#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <limits>

#include "launcher/TBarraEstado.h"
#include "launcher/TCajaDesplazable.h"
#include "launcher/TComboAlias.h"
#include "launcher/TDisposicionAnclada.h"
#include "launcher/TDisenoArvelo.h"

namespace {

// Edges tie a control to the borders of its parent: left alone keeps its distance from the left,
// right alone makes it travel with the right border, and both together stretch it.
constexpr Qt::Edges kIzqArr = Qt::LeftEdge | Qt::TopEdge;
constexpr Qt::Edges kArrDer = Qt::TopEdge | Qt::RightEdge;
constexpr Qt::Edges kIzqArrDer = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge;
constexpr Qt::Edges kTodas = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;

// The layout is drawn for Tahoma; the application loads a compatible font when the system has one.
QFont Tahoma(int pixeles, bool negrita = false)
{
    QFont fuente(QStringLiteral("Tahoma"));
    // Where Tahoma is missing, the hint steers Qt to another sans-serif face.
    fuente.setStyleHint(QFont::SansSerif);
    // The size is in pixels because the rectangles are too: 8 points at 96 pixels per inch is
    // 10.67, drawn as 11, and a point size would change with the screen's resolution.
    fuente.setPixelSize(pixeles);
    fuente.setBold(negrita);
    return fuente;
}

// A bevel that is only a lowered line along its left side.
class TBiselIzquierdo : public QFrame
{
public:
    using QFrame::QFrame;

protected:
    // The base class is not called, so no frame style is drawn: whatever the widget's width, only
    // columns 0 (dark) and 1 (light) are painted, which together look like a groove.
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setPen(palette().color(QPalette::Dark));
        pintor.drawLine(0, 0, 0, height() - 1);
        pintor.setPen(palette().color(QPalette::Light));
        pintor.drawLine(1, 0, 1, height() - 1);
    }
};

// Password characters show as "*", whatever the style would draw.
class TEstiloPassword : public QProxyStyle
{
public:
    int styleHint(StyleHint sugerencia, const QStyleOption *opcion, const QWidget *control,
                  QStyleHintReturn *devuelto) const override
    {
        // The hint's result is the character code itself; every other hint goes on to the
        // underlying style.
        if (sugerencia == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(sugerencia, opcion, control, devuelto);
    }
};

QPixmap Lienzo()
{
    QPixmap lienzo(16, 16);
    // A new pixmap has undefined contents, so it is cleared before a glyph is painted on it.
    lienzo.fill(Qt::transparent);
    return lienzo;
}

// The back of the folder is painted first in a darker shade, and the slanted front then covers its
// lower part. Both shapes share the bottom edge from (1, 13) to (13, 13).
QPixmap Carpeta(const QColor &borde, const QColor &relleno)
{
    QPixmap lienzo = Lienzo();
    QPainter pintor(&lienzo);
    pintor.setPen(borde);
    pintor.setBrush(relleno.darker(115));
    pintor.drawPolygon(QPolygon({QPoint(1, 3), QPoint(6, 3), QPoint(7, 5), QPoint(13, 5), QPoint(13, 13), QPoint(1, 13)}));
    pintor.setBrush(relleno);
    pintor.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
    return lienzo;
}

QIcon GlifoCarpetaAbierta()
{
    QIcon glifo;
    glifo.addPixmap(Carpeta(QColor(128, 96, 0), QColor(255, 214, 90)), QIcon::Normal);
    // With its own grey drawing for the disabled state, the icon does not depend on the one the
    // style would derive from the coloured pixmap.
    glifo.addPixmap(Carpeta(QColor(128, 128, 128), QColor(212, 208, 200)), QIcon::Disabled);
    return glifo;
}

QIcon GlifoTresBarras()
{
    QPixmap lienzo = Lienzo();
    QPainter pintor(&lienzo);
    // Each bar is 2 pixels high and starts 4 below the last, so rows 3-4, 7-8 and 11-12 are filled
    // with 2 clear rows between them.
    for (const int y : {3, 7, 11})
        pintor.fillRect(2, y, 12, 2, QColor(32, 32, 32));
    return QIcon(lienzo);
}

// The parent owns the new control and deletes it, so the members that keep these pointers must
// not. T needs a constructor that takes the parent alone.
template <typename T> T *Crear(QWidget *padre, const char *nombre)
{
    auto *control = new T(padre);
    control->setObjectName(QLatin1String(nombre));
    return control;
}

QLabel *Etiqueta(QWidget *padre, const char *nombre, const QString &texto)
{
    auto *etiqueta = Crear<QLabel>(padre, nombre);
    // Captions take what a caller or the settings give (user, alias, parameters): as text, never
    // as markup that a guess would read, images to load among it.
    etiqueta->setTextFormat(Qt::PlainText);
    etiqueta->setText(texto);
    return etiqueta;
}

QToolButton *BotonRapido(QWidget *padre, const char *nombre)
{
    auto *boton = Crear<QToolButton>(padre, nombre);
    // Speed buttons never take the focus.
    boton->setAutoRaise(true);
    // Since a click here leaves the focus where it was, it causes no focus-out on the field being
    // edited, and the exit handlers tied to that event do not run.
    boton->setFocusPolicy(Qt::NoFocus);
    return boton;
}

QPushButton *Boton(QWidget *padre, const char *nombre, const QString &texto)
{
    auto *boton = Crear<QPushButton>(padre, nombre);
    boton->setText(texto);
    return boton;
}

// A box holds what a caller or a settings file gives it whole: the toolkit's default cuts a text
// at 32767 characters, which a long parameter or password would lose on the way to the module.
QLineEdit *SinLimiteDeLargo(QLineEdit *caja)
{
    caja->setMaxLength(std::numeric_limits<int>::max());
    return caja;
}

QLineEdit *CajaTexto(QWidget *padre, const char *nombre) { return SinLimiteDeLargo(Crear<QLineEdit>(padre, nombre)); }

QComboBox *ComboEditable(QComboBox *combo)
{
    combo->setEditable(true);
    SinLimiteDeLargo(combo->lineEdit());
    // Enter must not add the typed text to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// A panel with no bevel that paints the button face over whatever lies beneath it.
QWidget *Panel(QWidget *padre, const char *nombre)
{
    auto *panel = Crear<QWidget>(padre, nombre);
    panel->setBackgroundRole(QPalette::Button);
    // A plain child widget does not fill its background by default; without this, the controls
    // under PnlOpts would show through it.
    panel->setAutoFillBackground(true);
    return panel;
}

} // namespace

TDisenoArvelo::TDisenoArvelo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmArvelo"));
    setFont(Tahoma(11));
    setBackgroundRole(QPalette::Button);
    move(PosicionDisenada);
    resize(844, 108);
    setMinimumSize(860, 147);

    auto *disposicion = new TDisposicionAnclada(this, QSize(844, 108));
    SbMain = Crear<TBarraEstado>(this, "SbMain");
    SbMain->Panels = {{QStringLiteral("ProcID"), 50, Qt::AlignLeft},
                      {QString(), 80, Qt::AlignLeft},
                      {QStringLiteral("Perm."), 0, Qt::AlignLeft},
                      {QStringLiteral("DSSSSSSSSS"), 70, Qt::AlignLeft},
                      {QString(), 500, Qt::AlignHCenter},
                      {QStringLiteral("Powered By Lumeria"), 100, Qt::AlignHCenter}};
    disposicion->Anclar(SbMain, QRect(0, 89, 844, 19), Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
    PnlClient = Panel(this, "PnlClient");
    disposicion->Anclar(PnlClient, QRect(0, 0, 844, 89), kTodas);

    auto *cliente = new TDisposicionAnclada(PnlClient, QSize(844, 89));
    PnlInfoEjec = Panel(PnlClient, "PnlInfoEjec");
    cliente->Anclar(PnlInfoEjec, QRect(0, 0, 844, 32), kIzqArrDer);
    SbxFrmQMOD = Crear<TCajaDesplazable>(PnlClient, "SbxFrmQMOD");
    cliente->Anclar(SbxFrmQMOD, QRect(0, 32, 844, 57), kTodas);
    PnlOpts = Panel(PnlClient, "PnlOpts");
    cliente->Anclar(PnlOpts, QRect(0, 0, 844, 89), kIzqArrDer);

    // The information strip.
    auto *info = new TDisposicionAnclada(PnlInfoEjec, QSize(844, 32));
    const auto etiquetaInfo = [&](QLabel *&etiqueta, const char *nombre, const QString &texto, QPoint en) {
        etiqueta = Etiqueta(PnlInfoEjec, nombre, texto);
        info->Anclar(etiqueta, en, kIzqArr);
    };
    etiquetaInfo(Label9, "Label9", QStringLiteral("Programa:"), {8, 0});
    etiquetaInfo(LblCodProg, "LblCodProg", QStringLiteral("AAAAAAAAAAAAA"), {64, 0});
    etiquetaInfo(Label17, "Label17", QStringLiteral("Versión:"), {8, 16});
    etiquetaInfo(LblVersion, "LblVersion", QStringLiteral("00.00.00.00"), {64, 16});
    etiquetaInfo(Label11, "Label11", QStringLiteral("Alias:"), {184, 0});
    etiquetaInfo(LblAlias, "LblAlias", QStringLiteral("AAAAAAAAAA"), {232, 0});
    etiquetaInfo(Label15, "Label15", QStringLiteral("Usuario:"), {184, 16});
    etiquetaInfo(LblUser, "LblUser", QStringLiteral("AAAAAAAAAA"), {232, 16});
    etiquetaInfo(Label19, "Label19", QStringLiteral("Empresa:"), {328, 0});
    etiquetaInfo(LblCodEmpr, "LblCodEmpr", QStringLiteral("000"), {384, 0});
    etiquetaInfo(Label13, "Label13", QStringLiteral("Par.Adic:"), {328, 16});
    etiquetaInfo(LblInfoAdic, "LblInfoAdic", QStringLiteral("AAAAAAAAAAAAAAAAAAAA"), {384, 16});
    PnlInfoBtn = Panel(PnlInfoEjec, "PnlInfoBtn");
    info->Anclar(PnlInfoBtn, QRect(755, 0, 89, 32), Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    auto *botonesInfo = new TDisposicionAnclada(PnlInfoBtn, QSize(89, 32));
    Bevel2 = Crear<TBiselIzquierdo>(PnlInfoBtn, "Bevel2");
    botonesInfo->Anclar(Bevel2, QRect(0, 0, 8, 32), Qt::LeftEdge | Qt::TopEdge | Qt::BottomEdge);
    Button3 = Boton(PnlInfoBtn, "Button3", QStringLiteral("Salir"));
    botonesInfo->Anclar(Button3, QRect(8, 3, 75, 25), kIzqArr);

    // The hosting area; a scroll box is no tab stop.
    SbxFrmQMOD->setFocusPolicy(Qt::NoFocus);
    // The workspace colour is painted by the viewport alone: children inherit a background role
    // as they inherit a palette, so the content takes the window role back for a hosted widget.
    SbxFrmQMOD->viewport()->setBackgroundRole(QPalette::Dark);
    SbxFrmQMOD->Contenido()->setBackgroundRole(QPalette::Window);
    LblOffset = Crear<QLabel>(SbxFrmQMOD->Contenido(), "LblOffset");
    LblOffset->setGeometry(0, 0, 3, 13);
    PnlLoading = Crear<QLabel>(SbxFrmQMOD->Contenido(), "PnlLoading");
    PnlLoading->setText(QStringLiteral("Cargando..."));
    PnlLoading->setAlignment(Qt::AlignCenter);
    PnlLoading->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PnlLoading->setFont(Tahoma(13, true));
    QPalette colores = PnlLoading->palette();
    colores.setColor(QPalette::Window, Qt::white);
    colores.setColor(QPalette::WindowText, QColor(128, 128, 128));
    PnlLoading->setPalette(colores);
    PnlLoading->setAutoFillBackground(true);
    PnlLoading->setGeometry(3, 3, 185, 41);
    PnlLoading->hide();

    // The options panel.
    auto *opciones = new TDisposicionAnclada(PnlOpts, QSize(844, 89));
    const auto etiqueta = [&](QLabel *&control, const char *nombre, const QString &texto, QPoint en,
                              Qt::Edges anclas) {
        control = Etiqueta(PnlOpts, nombre, texto);
        opciones->Anclar(control, en, anclas);
    };
    etiqueta(Label1, "Label1", QStringLiteral("Programa"), {8, 8}, kIzqArr);
    cbxQMOD = ComboEditable(Crear<QComboBox>(PnlOpts, "cbxQMOD"));
    opciones->Anclar(cbxQMOD, QRect(8, 24, 313, 21), kIzqArrDer);
    SpeedButton2 = BotonRapido(PnlOpts, "SpeedButton2");
    SpeedButton2->setIcon(GlifoCarpetaAbierta());
    opciones->Anclar(SpeedButton2, QRect(320, 24, 23, 22), kArrDer);
    etiqueta(Label3, "Label3", QStringLiteral("Alias"), {352, 8}, kArrDer);
    QPalette negro = Label3->palette();
    negro.setColor(QPalette::WindowText, Qt::black);
    Label3->setPalette(negro);
    CbxAlias = Crear<TComboAlias>(PnlOpts, "CbxAlias");
    ComboEditable(CbxAlias);
    opciones->Anclar(CbxAlias, QRect(352, 24, 121, 21), kArrDer);
    btnEditAlias = BotonRapido(PnlOpts, "btnEditAlias");
    btnEditAlias->setText(QStringLiteral("..."));
    opciones->Anclar(btnEditAlias, QRect(472, 24, 23, 22), kArrDer);
    etiqueta(Label5, "Label5", QStringLiteral("Usuario"), {504, 8}, kArrDer);
    EdtUsuario = CajaTexto(PnlOpts, "EdtUsuario");
    opciones->Anclar(EdtUsuario, QRect(504, 24, 89, 21), kArrDer);
    Label5->setBuddy(EdtUsuario);
    etiqueta(Label6, "Label6", QStringLiteral("Contraseña"), {600, 8}, kArrDer);
    EdtPassword = CajaTexto(PnlOpts, "EdtPassword");
    auto *estiloPassword = new TEstiloPassword;
    estiloPassword->setParent(EdtPassword);
    EdtPassword->setStyle(estiloPassword);
    EdtPassword->setEchoMode(QLineEdit::Password);
    opciones->Anclar(EdtPassword, QRect(600, 24, 89, 21), kArrDer);
    Label6->setBuddy(EdtPassword);
    etiqueta(Label7, "Label7", QStringLiteral("Empresa"), {696, 8}, kArrDer);
    EdtCodEmpr = Crear<QSpinBox>(PnlOpts, "EdtCodEmpr");
    // The box has no bounds of its own: the module receives the company as given; only the
    // settings file keeps it as a 16-bit number.
    EdtCodEmpr->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // Its text goes to the module as the start of the permissions text: ASCII digits, whatever
    // digits the desk's language writes numbers in.
    EdtCodEmpr->setLocale(QLocale::c());
    EdtCodEmpr->setValue(0);
    opciones->Anclar(EdtCodEmpr, QRect(696, 24, 49, 22), kArrDer);
    etiqueta(Label2, "Label2", QStringLiteral("Protocolo"), {8, 48}, kIzqArr);
    cbxProtocolo = Crear<QComboBox>(PnlOpts, "cbxProtocolo");
    cbxProtocolo->addItems({QStringLiteral("DCOM"), QStringLiteral("TCP")});
    cbxProtocolo->setCurrentIndex(0);
    opciones->Anclar(cbxProtocolo, QRect(8, 64, 57, 21), kIzqArr);
    etiqueta(Label4, "Label4", QStringLiteral("Servidor"), {72, 48}, kIzqArr);
    EdtServidor = CajaTexto(PnlOpts, "EdtServidor");
    opciones->Anclar(EdtServidor, QRect(72, 64, 153, 21), kIzqArr);
    Label4->setBuddy(EdtServidor);
    etiqueta(Label8, "Label8", QStringLiteral("Param. Adicionales"), {232, 48}, kIzqArr);
    EdtParAdic = CajaTexto(PnlOpts, "EdtParAdic");
    opciones->Anclar(EdtParAdic, QRect(232, 64, 425, 21), kIzqArrDer);
    Label8->setBuddy(EdtParAdic);
    btnOpts = BotonRapido(PnlOpts, "btnOpts");
    btnOpts->setText(QStringLiteral("Opciones"));
    btnOpts->setIcon(GlifoTresBarras());
    btnOpts->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    opciones->Anclar(btnOpts, QRect(664, 56, 81, 25), kArrDer);
    Bevel1 = Crear<TBiselIzquierdo>(PnlOpts, "Bevel1");
    opciones->Anclar(Bevel1, QRect(752, 0, 17, 89), kArrDer);
    BtnEjecutar = Boton(PnlOpts, "BtnEjecutar", QStringLiteral("Ejecutar"));
    BtnEjecutar->setDefault(true);
    opciones->Anclar(BtnEjecutar, QRect(760, 16, 73, 25), kArrDer);
    btnSalir = Boton(PnlOpts, "btnSalir", QStringLiteral("Salir"));
    opciones->Anclar(btnSalir, QRect(760, 48, 73, 25), kArrDer);
    PnlOpts->raise();

    setTabOrder(Button3, cbxQMOD);
    setTabOrder(cbxQMOD, CbxAlias);
    setTabOrder(CbxAlias, EdtUsuario);
    setTabOrder(EdtUsuario, EdtPassword);
    setTabOrder(EdtPassword, EdtCodEmpr);
    setTabOrder(EdtCodEmpr, cbxProtocolo);
    setTabOrder(cbxProtocolo, EdtServidor);
    setTabOrder(EdtServidor, EdtParAdic);
    setTabOrder(EdtParAdic, BtnEjecutar);
    setTabOrder(BtnEjecutar, btnSalir);
    cbxQMOD->setFocus();

    ppmOpts = new QMenu(this);
    ppmOpts->setObjectName(QStringLiteral("ppmOpts"));
    const auto elemento = [&](const char *nombre, const QString &texto) {
        QAction *accion = ppmOpts->addAction(texto);
        accion->setObjectName(QLatin1String(nombre));
        return accion;
    };
    MniShowFrmEmb = elemento("MniShowFrmEmb", QStringLiteral("Mostrar en esta ventana al ejecutar"));
    MniShowFrmEmb->setCheckable(true);
    MniCryptPassConn = elemento("MniCryptPassConn", QStringLiteral("Cifrar contraseña"));
    MniCryptPassConn->setCheckable(true);
    N2 = ppmOpts->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    MniVerArchConfig = elemento("MniVerArchConfig", QStringLiteral("Ver archivos de configuración..."));
}

// Gives the fifth panel what is left after the first four and 150 pixels kept for the last. With a
// bar of 844 and the initial widths, 844 - 200 - 150 = 494. The result follows the width at the
// time of the call, so it must be called again after a resize, and a bar narrower than 350 would
// give a negative width.
void TDisenoArvelo::RepartirBarraEstado()
{
    int fijos = 0;
    for (int panel = 0; panel < 4; ++panel)
        fijos += SbMain->Panels[static_cast<size_t>(panel)].Ancho;
    SbMain->EstablecerAncho(4, SbMain->width() - fijos - 150);
}
