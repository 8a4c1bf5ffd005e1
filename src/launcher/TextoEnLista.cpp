#include "launcher/TextoEnLista.h"

#include <QComboBox>

void MostrarTextoEnLista(QComboBox *caja, const QString &texto)
{
    caja->setCurrentIndex(caja->findText(texto, Qt::MatchFixedString));
    caja->setEditText(texto);
}
