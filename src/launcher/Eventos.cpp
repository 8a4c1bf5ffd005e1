#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "launcher/Hospedaje.h"
#include "launcher/TBarraEstado.h"
#include "launcher/TCajaDesplazable.h"
#include "launcher/TComboAlias.h"
#include "launcher/TFrmArvelo.h"

namespace {
// Leaving a control for another one of the window; the window losing the focus, or a control's
// own list popping up, is no exit.
bool EsSalida(const QEvent *evento)
{
    if (evento->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason motivo = static_cast<const QFocusEvent *>(evento)->reason();
    return motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason;
}

// Enter alone, as a default button takes it: with Shift, Ctrl or Alt it is another key.
bool EsEnter(const QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    const auto *tecla = static_cast<const QKeyEvent *>(evento);
    return (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)
           && (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
} // namespace

void TFrmArvelo::ConectarEventos()
{
    for (QWidget *control : {static_cast<QWidget *>(cbxQMOD), static_cast<QWidget *>(EdtUsuario),
                             static_cast<QWidget *>(EdtPassword), static_cast<QWidget *>(EdtCodEmpr)})
        control->installEventFilter(this);
    SbxFrmQMOD->Contenido()->installEventFilter(this);

    connect(CbxAlias, &QComboBox::currentTextChanged, this, [this] { Atender([&] { CbxAliasChange(CbxAlias); }); });
    connect(CbxAlias, &TComboAlias::AntesDeDesplegar, this, [this] { Atender([&] { CbxAliasDropDown(CbxAlias); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { Atender([&] { SpeedButton2Click(SpeedButton2); }); });
    connect(btnEditAlias, &QToolButton::clicked, this, [this] { Atender([&] { btnEditAliasClick(btnEditAlias); }); });
    connect(btnOpts, &QToolButton::clicked, this, [this] { Atender([&] { btnOptsClick(btnOpts); }); });
    connect(BtnEjecutar, &QPushButton::clicked, this, [this] { Atender([&] { BtnEjecutarClick(BtnEjecutar); }); });
    connect(btnSalir, &QPushButton::clicked, this, [this] { Atender([&] { btnSalirClick(btnSalir); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { Atender([&] { btnSalirClick(Button3); }); });
    connect(MniShowFrmEmb, &QAction::triggered, this, [this] { Atender([&] { MniShowFrmEmbClick(MniShowFrmEmb); }); });
    connect(MniCryptPassConn, &QAction::triggered, this,
            [this] { Atender([&] { MniCryptPassConnClick(MniCryptPassConn); }); });
    connect(MniVerArchConfig, &QAction::triggered, this,
            [this] { Atender([&] { MniVerArchConfigClick(MniVerArchConfig); }); });
    connect(SbMain, &TBarraEstado::DobleClic, this, [this] { Atender([&] { SbMainDblClick(SbMain); }); });
    connect(SbxFrmQMOD, &TCajaDesplazable::Redimensionada, this,
            [this] { Atender([&] { SbxFrmQMODResize(SbxFrmQMOD); }); });

    // Enter reaches the options panel when the control that has the focus leaves it alone. The
    // program and alias boxes are asked first: their completion of a typed text would take it.
    PnlOpts->installEventFilter(this);
    CbxAlias->installEventFilter(this);
}

void TFrmArvelo::PulsarBotonPorDefecto()
{
    // "Ejecutar" is the default button, unless the focus is on another button, which then takes
    // the press itself.
    auto *enfocado = qobject_cast<QPushButton *>(focusWidget());
    QPushButton *boton = enfocado && PnlOpts->isAncestorOf(enfocado) ? enfocado : BtnEjecutar;
    if (boton->isEnabled())
        boton->click();
}

bool TFrmArvelo::eventFilter(QObject *objeto, QEvent *evento)
{
    // An open list takes its Enter for the choice of an entry: it does not get here. A hidden
    // panel takes none, even from a control inside that kept the focus.
    if ((objeto == PnlOpts || objeto == cbxQMOD || objeto == CbxAlias) && EsEnter(evento) && PnlOpts->isVisible()) {
        PulsarBotonPorDefecto();
        return true;
    }
    if (EsSalida(evento)) {
        if (objeto == cbxQMOD)
            Atender([&] { cbxQMODExit(cbxQMOD); });
        else if (objeto == EdtUsuario)
            Atender([&] { EdtUsuarioExit(EdtUsuario); });
        else if (objeto == EdtPassword)
            Atender([&] { EdtPasswordExit(EdtPassword); });
        else if (objeto == EdtCodEmpr)
            Atender([&] { EdtCodEmprExit(EdtCodEmpr); });
    } else if (objeto == SbxFrmQMOD->Contenido() && evento->type() == QEvent::MouseButtonPress) {
        // A click in the hosting area hands the keyboard to the hosted window.
        if (QWidget *hospedado = WidgetHospedado(SbxFrmQMOD, HdlFrmModulo))
            EnfocarHospedado(hospedado);
    }
    return QWidget::eventFilter(objeto, evento);
}
