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
    OpenDialog1.setFileMode(QFileDialog::ExistingFile);
    OpenDialog1.setDefaultSuffix(QStringLiteral("qmod"));
    if (OpenDialog1.exec() == QDialog::Accepted && !OpenDialog1.selectedFiles().isEmpty())
        cbxQMOD->setEditText(OpenDialog1.selectedFiles().front());
}

void TFrmArvelo::MniVerArchConfigClick(QObject *) { Plataforma::Actual().AbrirConEscritorio(CarpetaConfig()); }
