#pragma once

#include <QWidget>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolButton;
class TBarraEstado;
class TCajaDesplazable;
class TComboAlias;

// The main window as it is laid out: its controls, texts, font and size, and no handler. The
// launcher's window builds on it; the start-up benchmark shows it bare, as the floor to measure
// the launcher against.
class TDisenoArvelo : public QWidget
{
public:
    explicit TDisenoArvelo(QWidget *parent = nullptr);

    // Where the window's outer corner, its frame's, lies on the screen.
    static constexpr QPoint PosicionDisenada{8, 8};

    // The Tahoma font the layout is drawn for, as the application's font. Call once, after the
    // application object.
    static void CargarFuente();

    // The status bar's free panel takes what the fixed ones leave of the window's width.
    void RepartirBarraEstado();

    TBarraEstado *SbMain = nullptr;
    QWidget *PnlClient = nullptr;
    QWidget *PnlInfoEjec = nullptr;
    QLabel *Label9 = nullptr, *Label17 = nullptr, *Label11 = nullptr, *Label15 = nullptr, *Label19 = nullptr,
           *Label13 = nullptr;
    QLabel *LblCodProg = nullptr, *LblVersion = nullptr, *LblAlias = nullptr, *LblUser = nullptr,
           *LblCodEmpr = nullptr, *LblInfoAdic = nullptr;
    QWidget *PnlInfoBtn = nullptr;
    QFrame *Bevel2 = nullptr;
    QPushButton *Button3 = nullptr;
    TCajaDesplazable *SbxFrmQMOD = nullptr;
    QLabel *LblOffset = nullptr;
    QLabel *PnlLoading = nullptr;
    QWidget *PnlOpts = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr;
    QComboBox *cbxQMOD = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    TComboAlias *CbxAlias = nullptr;
    QToolButton *btnEditAlias = nullptr;
    QLineEdit *EdtUsuario = nullptr;
    QLineEdit *EdtPassword = nullptr;
    QSpinBox *EdtCodEmpr = nullptr;
    QComboBox *cbxProtocolo = nullptr;
    QLineEdit *EdtServidor = nullptr;
    QLineEdit *EdtParAdic = nullptr;
    QToolButton *btnOpts = nullptr;
    QFrame *Bevel1 = nullptr;
    QPushButton *BtnEjecutar = nullptr;
    QPushButton *btnSalir = nullptr;
    QMenu *ppmOpts = nullptr;
    QAction *MniShowFrmEmb = nullptr;
    QAction *MniCryptPassConn = nullptr;
    QAction *N2 = nullptr;
    QAction *MniVerArchConfig = nullptr;
};
