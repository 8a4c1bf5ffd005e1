#include <QComboBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>

#include "launcher/TFrmArvelo.h"
#include "platform/Plataforma.h"
#include "settings/CarpetaConfig.h"
#include "settings/Instalacion.h"

namespace {
// The kinds of entry the dialog lists, in Spanish: the toolkit's Spanish translation has no words
// of its own for them. A file's kind is its type's description, as the desk's language gives it.
class TTiposEnEspanol : public QFileIconProvider
{
public:
    QString type(const QFileInfo &entrada) const override
    {
        if (entrada.isRoot())
            return QStringLiteral("Unidad");
        if (entrada.isFile())
            return QFileIconProvider::type(entrada);
        if (entrada.isDir())
            return QStringLiteral("Carpeta");
        return entrada.isSymLink() ? QStringLiteral("Acceso directo") : QStringLiteral("Desconocido");
    }
};

// The default extension, given once a name is accepted. Given to the dialog itself, it turned a
// typed folder's name into a file's (the dialog tells the two apart against the working folder),
// and the dialog closed instead of opening the folder.
QString ConExtensionPorDefecto(const QString &ruta)
{
    const QFileInfo archivo(ruta);
    return archivo.suffix().isEmpty() && !archivo.exists() ? ruta + QStringLiteral(".qmod") : ruta;
}
} // namespace

void TFrmArvelo::SpeedButton2Click(QObject *)
{
    QFileDialog OpenDialog1(this, QStringLiteral("Abrir QMOD"), Instalacion().RaizVelkor,
                            QStringLiteral("Archivos QMOD (*.qmod)"));
    OpenDialog1.setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1.setAcceptMode(QFileDialog::AcceptOpen);
    // The list shows the filter by its description alone; a typed name need not exist yet, as in
    // any plain open dialog.
    OpenDialog1.setOption(QFileDialog::HideNameFilterDetails);
    OpenDialog1.setFileMode(QFileDialog::AnyFile);
    TTiposEnEspanol tipos;
    OpenDialog1.setIconProvider(&tipos);
    if (OpenDialog1.exec() == QDialog::Accepted && !OpenDialog1.selectedFiles().isEmpty())
        cbxQMOD->setEditText(ConExtensionPorDefecto(OpenDialog1.selectedFiles().front()));
}

void TFrmArvelo::MniVerArchConfigClick(QObject *) { Plataforma::Actual().AbrirConEscritorio(CarpetaConfig()); }
