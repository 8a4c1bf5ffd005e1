#pragma once

class QComboBox;
class QString;

// The entry equal to the text, letter case aside, becomes the box's current one (none when no
// entry is), and the box shows the text as given: its list opens on that entry and the arrow
// keys go on from it. Setting the text alone leaves the first entry current once the box is filled.
void MostrarTextoEnLista(QComboBox *caja, const QString &texto);
