#include <QApplication>

#include "launcher/TFrmArvelo.h"
#include "startup/ParametrosLanzamiento.h"
#include "velkor/version.h"

VELKOR_VERSION(ARVELO_VERSION_1, ARVELO_VERSION_2, ARVELO_VERSION_3, ARVELO_VERSION_4);

int main(int argc, char **argv)
{
    // The launch parameters are the launcher's own: the toolkit sees the program path alone, so
    // no parameter is ever taken as one of its options.
    const QStringList parametros = ParametrosLanzamiento(argc, argv);
    int argcQt = 1;
    QApplication aplicacion(argcQt, argv);
    TFrmArvelo::PrepararAplicacion();

    TFrmArvelo FrmArvelo(parametros);
    if (!FrmArvelo.HdlVlmParams)
        return 1; // without the parameters library the launcher must not touch the settings
    FrmArvelo.show();
    return aplicacion.exec();
}
