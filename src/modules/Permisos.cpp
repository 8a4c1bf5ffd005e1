#include <QInputDialog>

#include "comun/EArvelo.h"
#include "launcher/TBarraEstado.h"
#include "launcher/TFrmArvelo.h"
#include "modules/TextoPermisos.h"

namespace {
// The status-bar panel that shows the permissions and opens their input box on a double click.
constexpr int kPanelPermisos = 3;
} // namespace

void TFrmArvelo::SetPermEjec(const QString &texto)
{
    try {
        fPermEjec = LeerPermisos(texto);
        SbMain->EstablecerTexto(kPanelPermisos, PermEjecTexto());
    } catch (const std::exception &error) {
        throw EArvelo(QStringLiteral("Error al establecer los permisos. Error: ") + TextoError(error));
    }
}

QString TFrmArvelo::PermEjecTexto() const { return TextoPermisos(fPermEjec); }

void TFrmArvelo::SbMainDblClick(QObject *)
{
    if (SbMain->PanelEn(SbMain->PosicionDobleClic().x()) != kPanelPermisos)
        return;
    const QString actual = PermEjecTexto();
    bool aceptado = false;
    const QString texto = QInputDialog::getText(this, windowTitle(), QStringLiteral("Permisos de ejecución:"),
                                                QLineEdit::Normal, actual, &aceptado);
    // A cancelled dialog puts back the text read before it opened, through the same parsing.
    SetPermEjec(aceptado ? texto : actual);
}
