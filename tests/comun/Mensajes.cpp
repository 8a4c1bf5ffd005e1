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
            // A box that would read its text as markup shows something else than the text.
            const bool llano = caja->textFormat() == Qt::PlainText;
            textos.append(llano ? caja->text() : QStringLiteral("(marcado) ") + caja->text());
            caja->done(QMessageBox::Ok);
        }
    });
    vigilante.start();
    accion();
    return textos;
}
