#include <QMessageBox>

#include "comun/SalidaError.h"
#include "comun/Texto.h"
#include "comun/Titulo.h"
#include "launcher/TFrmArvelo.h"

void TFrmArvelo::MostrarError(const QString &mensaje)
{
    CopiarEnSalidaError(ConPuntoFinal(mensaje));
    MostrarCajaError(ConPuntoFinal(mensaje));
}

void TFrmArvelo::MostrarCajaError(const QString &texto)
{
    // Messages carry what a caller, the settings or the alias file gave: shown as text, never as
    // markup that a guess would read, images to load among it.
    QMessageBox caja(QMessageBox::Critical, TituloAplicacion(), texto, QMessageBox::Ok, this);
    caja.setTextFormat(Qt::PlainText);
    caja.exec();
}
