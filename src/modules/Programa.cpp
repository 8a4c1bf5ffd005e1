#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>

#include "comun/Texto.h"
#include "launcher/TFrmArvelo.h"
#include "modules/TextoPrograma.h"
#include "settings/TKXmlIniFile.h"

namespace {
bool TieneEntradas(const QComboBox *caja, const QStringList &entradas)
{
    if (caja->count() != entradas.size())
        return false;
    for (int i = 0; i < caja->count(); ++i)
        if (caja->itemText(i) != entradas[i])
            return false;
    return true;
}

// The box's items become the list and the entry equal to the text, letter case aside, is selected,
// which shows it as it was stored. A box that already holds the list keeps its items: emptying
// and refilling the box costs a third of a millisecond, with a single entry, at every exit.
void MostrarRecientes(QComboBox *caja, const QStringList &recientes, const QString &texto)
{
    if (!TieneEntradas(caja, recientes)) {
        caja->clear();
        caja->addItems(recientes);
    }
    const int indice = caja->findText(texto, Qt::MatchFixedString);
    if (indice >= 0 && indice == caja->currentIndex())
        caja->setEditText(caja->itemText(indice));
    else
        caja->setCurrentIndex(indice);
    if (indice < 0)
        caja->setEditText(texto);
}
} // namespace

void TFrmArvelo::SetTituloPrograma(const QString &texto)
{
    // The toolkit takes "[*]" for its mark of an unsaved document and shows it doubled as itself.
    setWindowTitle(TituloPrograma(texto).replace(QLatin1String("[*]"), QLatin1String("[*][*]")));
}

void TFrmArvelo::EdtQMODExit(QObject *Sender)
{
    auto *caja = qobject_cast<QComboBox *>(Sender);
    if (!caja)
        caja = cbxQMOD;
    if (!Recortar(caja->currentText()).isEmpty())
        caja->setEditText(ConExtensionQmod(caja->currentText()));
    SetTituloPrograma(caja->currentText());
}

void TFrmArvelo::cbxQMODExit(QObject *) { SeleccionarPrograma(cbxQMOD->currentText()); }

void TFrmArvelo::SeleccionarPrograma(const QString &texto)
{
    if (!EsProgramaAceptable(texto))
        return;
    const QString programa = ConExtensionQmod(texto);
    // The box shows the program and the list even when a step below fails.
    const auto mostrar = qScopeGuard([&] { MostrarRecientes(cbxQMOD, *FMRUQmod, programa); });
    SetTituloPrograma(programa);
    FIniKeyQMOD = QStringLiteral("QMOD_") + NombreBase(programa);
    if (FIniConfig)
        EdtParAdic->setText(FIniConfig->ReadString(FIniKeyQMOD, QStringLiteral("PADI"), QString()));
    ActualizarRecientes(*FMRUQmod, programa);
}
