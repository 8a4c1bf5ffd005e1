// The floor for the launcher's start-up: the launcher's own window as laid out, with the font and
// the texts it shows when started on the benchmark's suite (new settings, the installation's
// defaults, one alias), sized as the launcher sizes it with no taskbar, and nothing else: no
// settings file, no alias file, no library, no version note, no handler. Its screen matches the
// launcher's to the byte, so the difference in time is the launcher's own work. The benchmark
// hands it the installation's default user, password and company (ARVELO_PISO_USUARIO,
// ARVELO_PISO_PASSWORD, ARVELO_PISO_EMPRESA).
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>

#include "launcher/AreaModulo.h"
#include "launcher/TBarraEstado.h"
#include "launcher/TComboAlias.h"
#include "launcher/TDisenoArvelo.h"
#include "startup/InfoArchivo.h"

namespace {
// What the launcher's status bar says of itself: process, permissions, file, version and date. The
// benchmark may name another process, the launcher's, so that both screens can be the same.
void TextosBarraEstado(TBarraEstado *barra)
{
    const qint64 proceso = qEnvironmentVariableIsSet("ARVELO_PISO_PROCESO")
                               ? qEnvironmentVariable("ARVELO_PISO_PROCESO").toLongLong()
                               : QCoreApplication::applicationPid();
    barra->EstablecerTexto(1, QString::number(proceso));
    barra->EstablecerTexto(3, QStringLiteral("DSSSSSSSSS"));
    barra->EstablecerTexto(4, QStringLiteral("Arvelo - %1.%2.%3.%4 - %5")
                                  .arg(ARVELO_VERSION_1)
                                  .arg(ARVELO_VERSION_2)
                                  .arg(ARVELO_VERSION_3)
                                  .arg(ARVELO_VERSION_4)
                                  .arg(FechaArchivo(QStringLiteral(ARVELO_DIR_BIN "/Arvelo"))));
}

// The status bar's panels follow the width, as in the launcher.
class TVentanaPiso : public TDisenoArvelo
{
protected:
    void resizeEvent(QResizeEvent *evento) override
    {
        TDisenoArvelo::resizeEvent(evento);
        RepartirBarraEstado();
    }
};
} // namespace

int main(int argc, char **argv)
{
    QApplication aplicacion(argc, argv);
    TDisenoArvelo::CargarFuente();
    TVentanaPiso ventana;
    TextosBarraEstado(ventana.SbMain);
    ventana.CbxAlias->setEditText(QStringLiteral("Velkor7"));
    ventana.EdtServidor->setText(QStringLiteral("localhost"));
    ventana.EdtUsuario->setText(qEnvironmentVariable("ARVELO_PISO_USUARIO"));
    ventana.EdtPassword->setText(qEnvironmentVariable("ARVELO_PISO_PASSWORD"));
    ventana.EdtCodEmpr->setValue(qEnvironmentVariableIntValue("ARVELO_PISO_EMPRESA"));
    const RLimitesVentana limites = LimitesVentana(true, true);
    ventana.setMinimumSize(limites.Minimo);
    // No frame: no window manager frames a window before it is shown.
    const int altoPantalla = QGuiApplication::primaryScreen()->geometry().height();
    ventana.resize(ventana.width(), AltoHastaBarraTareas(altoPantalla, 0, ventana.mapToGlobal(QPoint(0, 0)).y(), 0,
                                                         limites.Minimo.height()));
    ventana.show();
    return aplicacion.exec();
}
