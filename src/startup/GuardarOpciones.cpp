#include <QAction>
#include <QComboBox>
#include <QLineEdit>

#include "comun/Texto.h"
#include "launcher/TComboAlias.h"
#include "launcher/TFrmArvelo.h"
#include "settings/TKXmlIniFile.h"

namespace {
const QString kInic = QStringLiteral("INIC");
const QString kRecientes = QStringLiteral("MRUQMOD");

// Blank entries and a bare ".qmod" name no program: they are not kept.
bool EntradaRecienteValida(const QString &entrada)
{
    const QString limpia = Recortar(entrada);
    return !limpia.isEmpty() && limpia.toUpper() != QLatin1String(".QMOD");
}
} // namespace

void TFrmArvelo::GuardarOpciones()
{
    if (!FIniConfig)
        return; // released at closing, or never opened without the parameters library
    FIniConfig->WriteString(kInic, QStringLiteral("QMOD"), cbxQMOD->currentText());
    FIniConfig->WriteString(kInic, QStringLiteral("PROT"), cbxProtocolo->currentText());
    FIniConfig->WriteString(kInic, QStringLiteral("ALIA"), CbxAlias->currentText());
    FIniConfig->WriteString(kInic, QStringLiteral("SERV"), EdtServidor->text());
    // A showing stopped before the option was read leaves it as the file holds it.
    if (fOpcionVentanaElegida)
        FIniConfig->WriteBool(kInic, QStringLiteral("SAPP"), MniShowFrmEmb->isChecked());
    FIniConfig->WriteString(kInic, QStringLiteral("SEEK"), FPathBuscador);
    if (!FIniKeyQMOD.isEmpty())
        FIniConfig->WriteString(FIniKeyQMOD, QStringLiteral("PADI"), EdtParAdic->text());
    GuardarProgramasRecientes();
    GuardarCredencialesActuales();
    FIniConfig->UpdateFile();
}

void TFrmArvelo::GuardarProgramasRecientes()
{
    QList<std::pair<QString, QString>> entradas;
    for (qsizetype i = 0; i < FMRUQmod->size(); ++i)
        if (EntradaRecienteValida(FMRUQmod->at(i)))
            entradas.append({QString::number(i), FMRUQmod->at(i)});
    // The list is written anew at the file's end; one that already stands there as it would be
    // written is left alone, so that a save of unchanged options finds the file's bytes and
    // writes nothing.
    if (!entradas.isEmpty() && FIniConfig->EsSeccionFinal(kRecientes, entradas))
        return;
    if (FIniConfig->SectionExists(kRecientes))
        FIniConfig->EraseSection(kRecientes);
    for (const auto &[clave, programa] : entradas)
        FIniConfig->WriteString(kRecientes, clave, programa);
}
