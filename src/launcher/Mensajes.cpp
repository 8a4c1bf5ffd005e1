#include <QMessageBox>

#include "comun/SalidaError.h"
#include "comun/Texto.h"
#include "comun/Titulo.h"
#include "launcher/TFrmArvelo.h"

void TFrmArvelo::MostrarError(const QString &mensaje)
{
    CopiarEnSalidaError(ConPuntoFinal(mensaje));
    QMessageBox::critical(this, TituloAplicacion(), ConPuntoFinal(mensaje), QMessageBox::Ok);
}
