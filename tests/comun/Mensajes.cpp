#include "comun/Mensajes.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

QStringList CapturarMensajes(const std::function<void()> &accion)
{
    QStringList textos;
    QTimer vigilante;
    vigilante.setInterval(20);
    QObject::connect(&vigilante, &QTimer::timeout, [&textos] {
        if (auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            textos.append(caja->text());
            caja->done(QMessageBox::Ok);
        }
    });
    vigilante.start();
    accion();
    return textos;
}
