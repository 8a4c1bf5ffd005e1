#include <QComboBox>
#include <QFileDialog>

#include "launcher/TFrmArvelo.h"
#include "platform/Plataforma.h"
#include "settings/CarpetaConfig.h"
#include "settings/Instalacion.h"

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
    OpenDialog1.setDefaultSuffix(QStringLiteral("qmod"));
    if (OpenDialog1.exec() == QDialog::Accepted && !OpenDialog1.selectedFiles().isEmpty())
        cbxQMOD->setEditText(OpenDialog1.selectedFiles().front());
}

void TFrmArvelo::MniVerArchConfigClick(QObject *) { Plataforma::Actual().AbrirConEscritorio(CarpetaConfig()); }
