// The yardstick for the launcher's start-up: a bare Qt Widgets window, started and shown the
// same way.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication aplicacion(argc, argv);
    QWidget ventana;
    ventana.resize(860, 147);
    ventana.show();
    return aplicacion.exec();
}
