#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include "comun/EArvelo.h"
#include "comun/SalidaError.h"
#include "comun/Texto.h"
#include "launcher/TBarraEstado.h"
#include "launcher/TComboAlias.h"
#include "launcher/TFrmArvelo.h"
#include "launcher/TextoEnLista.h"
#include "modules/ContratoModulo.h"
#include "platform/Plataforma.h"
#include "settings/CarpetaConfig.h"
#include "settings/Instalacion.h"
#include "settings/TKXmlIniFile.h"
#include "startup/InfoArchivo.h"
#include "startup/ParametrosLanzamiento.h"

namespace {
const QString kInic = QStringLiteral("INIC");
const QString kBibliotecaParametros = QStringLiteral("libVlmParams.so");

QString ConExtension(const QString &ruta, const QString &extension)
{
    // Only the last suffix is replaced: "/opt/x/prog.v2.exe" with ".ini" gives
    // "/opt/x/prog.v2.ini". A name without a suffix just gains the extension.
    const QFileInfo info(ruta);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + extension;
}
} // namespace

QString TFrmArvelo::Parametro(int posicion) const
{
    // Positions count from 1. One past the end gives an empty text, which ParametroDado takes as
    // not given, so callers need no check of the count.
    return posicion >= 1 && posicion <= fParametros.size() ? fParametros[posicion - 1] : QString();
}

void TFrmArvelo::FormCreate(QObject *)
{
    Plataforma &plataforma = Plataforma::Actual();
    FMRUQmod = std::make_unique<QStringList>();
    PnlOpts->setGeometry(0, 0, PnlClient->width(), PnlOpts->height());
    SbMain->EstablecerTexto(1, QString::number(plataforma.IdProceso()));
    fPermEjec = RPermEjec{};

    HdlVlmParams = plataforma.CargarBiblioteca(kBibliotecaParametros);
    // This throw comes before AbrirConfiguracion, so the settings are not opened; FormShow and
    // GuardarOpciones test FIniConfig for that case.
    if (!HdlVlmParams)
        throw EArvelo(QStringLiteral("No ha sido posible encontrar la librería de parámetros Velkor Lumeria: %1\r"
                                     "Verifique con el administrador del sistema por favor.")
                          .arg(kBibliotecaParametros));
    LlamarSetParams(HdlVlmParams, QStringLiteral("Velkor by Lumeria V14.0"));

    AbrirConfiguracion();
    CargarAlias();

    const QString ejecutable = plataforma.RutaEjecutable();
    SbMain->EstablecerTexto(4, QStringLiteral("%1 - %2 - %3")
                                   .arg(QuitarTodas(QFileInfo(ejecutable).fileName(), QStringLiteral(".exe")),
                                        VersionArchivo(ejecutable), FechaArchivo(ejecutable)));
}

void TFrmArvelo::AbrirConfiguracion()
{
    const QString base = NombreBaseEjecutable();
    const QString carpeta = CarpetaConfig();
    const QString rutaXml = carpeta + base + QStringLiteral(".xml");
    FIniConfig = std::make_unique<TKXmlIniFile>(rutaXml);

    // The order is the priority: beside the executable, then the shared folder, then the user's
    // configuration folder. The first one ImportarIni accepts ends the search. Folder and name are
    // joined without a separator, so both folder texts must already end in one.
    const QStringList candidatos = {ConExtension(Plataforma::Actual().RutaEjecutable(), QStringLiteral(".ini")),
                                    Instalacion().CarpetaCompartida + base + QStringLiteral(".ini"),
                                    carpeta + base + QStringLiteral(".ini")};
    for (const QString &candidato : candidatos) {
        if (ImportarIni(candidato)) {
            // Releasing the settings writes the imported values; the file is then read anew.
            FIniConfig->UpdateFile();
            FIniConfig = std::make_unique<TKXmlIniFile>(rutaXml);
            return;
        }
    }
}

void TFrmArvelo::FormShow(QObject *)
{
    if (!FIniConfig)
        return;
    // The finder's path is only carried for another tool and shows nowhere: it is read first, so
    // that a step that stops the showing (a password that cannot be deciphered, refused
    // permissions) does not leave it empty for the next save to write.
    FPathBuscador = FIniConfig->ReadString(kInic, QStringLiteral("SEEK"), QString());
    cbxQMOD->setEditText(ParametroDado(Parametro(1)) ? Parametro(1)
                                                     : FIniConfig->ReadString(kInic, QStringLiteral("QMOD"), QString()));
    CargarProgramasRecientes();
    cbxQMODExit(cbxQMOD);
    ElegirProtocolo(ParametroDado(Parametro(2)) ? Parametro(2)
                                                : FIniConfig->ReadString(kInic, QStringLiteral("PROT"), QStringLiteral("DCOM")));
    {
        // Filling the box is no choice of the user's: the credentials are read once, below.
        const QSignalBlocker bloqueo(CbxAlias);
        const QString alias = ParametroDado(Parametro(3))
                                  ? Parametro(3)
                                  : FIniConfig->ReadString(kInic, QStringLiteral("ALIA"), QStringLiteral("Velkor7"));
        MostrarTextoEnLista(CbxAlias, alias);
    }
    EdtServidor->setText(ParametroDado(Parametro(4))
                             ? Parametro(4)
                             : FIniConfig->ReadString(kInic, QStringLiteral("SERV"), QStringLiteral("localhost")));
    const RInstalacion &instalacion = Instalacion();
    LeerCredenciales(QStringLiteral("ALIA_") + CbxAlias->currentText(), instalacion.UsuarioDefecto,
                     instalacion.PasswordDefecto, instalacion.EmpresaDefecto, false);
    if (ParametroDado(Parametro(5)))
        EdtUsuario->setText(Parametro(5));
    if (ParametroDado(Parametro(6)))
        EdtPassword->setText(Parametro(6));
    AplicarEmpresaPermisos();
    if (ParametroDado(Parametro(8)))
        EdtParAdic->setText(Parametro(8));
    MniShowFrmEmb->setChecked(FIniConfig->ReadBool(kInic, QStringLiteral("SAPP"), true));
    EdtQMODExit(cbxQMOD);
    SbMain->EstablecerTexto(3, PermEjecTexto());
    MniShowFrmEmbClick(MniShowFrmEmb);
}

void TFrmArvelo::CargarProgramasRecientes()
{
    const QString texto = cbxQMOD->currentText();
    cbxQMOD->clear();
    FMRUQmod->clear();
    QStringList claves;
    FIniConfig->ReadSection(QStringLiteral("MRUQMOD"), claves);
    for (const QString &clave : claves)
        FMRUQmod->append(FIniConfig->ReadString(QStringLiteral("MRUQMOD"), clave, QString()));
    cbxQMOD->addItems(*FMRUQmod);
    MostrarTextoEnLista(cbxQMOD, texto);
}

void TFrmArvelo::ElegirProtocolo(const QString &protocolo)
{
    // MatchFixedString ignores case, so a parameter "dcom" selects "DCOM". The fallback search
    // below is exact and relies on the box holding "DCOM" in capitals; without it the index would
    // stay -1 and nothing would be selected.
    int indice = cbxProtocolo->findText(protocolo, Qt::MatchFixedString);
    if (indice < 0) {
        MostrarAviso(QStringLiteral("Protocolo %1 no soportado. Se usará DCOM").arg(Citar(protocolo)));
        indice = cbxProtocolo->findText(QStringLiteral("DCOM"));
    }
    cbxProtocolo->setCurrentIndex(indice);
}

void TFrmArvelo::AplicarEmpresaPermisos()
{
    const QString parametro = Parametro(7);
    if (!ParametroDado(parametro)) {
        SetPermEjec(QStringLiteral("DSSSSSSSSS"));
        return;
    }
    // The parameter is a company number with the permissions directly behind it. "12DSS" gives
    // company 12 and posicion 3, so mid(2) leaves "DSS". "DSS" alone gives company 1 and posicion
    // 1, and the whole text is the permissions.
    int posicion = 1;
    EdtCodEmpr->setValue(LeerNumeroInicial(parametro, posicion));
    SetPermEjec(parametro.mid(posicion - 1));
}

void TFrmArvelo::MostrarAviso(const QString &mensaje)
{
    CopiarEnSalidaError(mensaje);
    MostrarCajaError(mensaje);
}
