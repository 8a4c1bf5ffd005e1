/*
 * Places child widgets from their design rectangles and anchored edges. Anclar and addItem fill
 * fControles, and setGeometry, which Qt calls when the parent changes size, works out each
 * rectangle through RectAnclado. The result comes from the stored design and the total size
 * difference, not from the last position, so repeated resizing adds up no error.
 */
#include "launcher/TDisposicionAnclada.h"

#include <QWidget>
#include <QWidgetItem>

namespace {
// One axis: the position and length on it after the parent's length changed by delta.
std::pair<int, int> Eje(int posicion, int longitud, bool cerca, bool lejos, int delta)
{
    // With a parent designed 400 wide and now 500, delta is 100: a control at 10 with length 50
    // becomes 10 and 150 here, or 110 and 50 when only the far edge is anchored.
    if (lejos && cerca)
        return {posicion, longitud + delta};
    if (lejos)
        return {posicion + delta, longitud};
    return {posicion, longitud};
}
} // namespace

QRect RectAnclado(const QRect &diseno, Qt::Edges anclas, QSize padreDiseno, QSize padre)
{
    const auto [x, ancho] = Eje(diseno.x(), diseno.width(), anclas & Qt::LeftEdge, anclas & Qt::RightEdge,
                                padre.width() - padreDiseno.width());
    const auto [y, alto] = Eje(diseno.y(), diseno.height(), anclas & Qt::TopEdge, anclas & Qt::BottomEdge,
                               padre.height() - padreDiseno.height());
    return QRect(x, y, ancho, alto);
}

TDisposicionAnclada::TDisposicionAnclada(QWidget *padre, QSize tamanoDiseno) : QLayout(padre), fTamanoDiseno(tamanoDiseno)
{
    setContentsMargins(0, 0, 0, 0);
    // The window's own size limits are set by the window, not by its contents.
    setSizeConstraint(QLayout::SetNoConstraint);
}

TDisposicionAnclada::~TDisposicionAnclada()
{
    // Deletes the layout items only; a QWidgetItem does not own its widget, which goes with its
    // parent widget.
    for (const RAnclaje &anclaje : fControles)
        delete anclaje.Elemento;
}

void TDisposicionAnclada::Anclar(QWidget *control, const QRect &diseno, Qt::Edges anclas)
{
    addChildWidget(control);
    fControles.push_back({new QWidgetItem(control), diseno, anclas});
    invalidate();
}

void TDisposicionAnclada::Anclar(QWidget *control, QPoint posicion, Qt::Edges anclas)
{
    // The default QSize is invalid and so counts as empty, which makes setGeometry ask for the
    // size hint on each pass.
    Anclar(control, QRect(posicion, QSize()), anclas);
}

void TDisposicionAnclada::addItem(QLayoutItem *elemento)
{
    fControles.push_back({elemento, QRect(QPoint(), elemento->sizeHint()), Qt::LeftEdge | Qt::TopEdge});
}

QLayoutItem *TDisposicionAnclada::itemAt(int indice) const
{
    return indice >= 0 && indice < count() ? fControles[static_cast<size_t>(indice)].Elemento : nullptr;
}

QLayoutItem *TDisposicionAnclada::takeAt(int indice)
{
    if (indice < 0 || indice >= count())
        return nullptr;
    // The caller now owns the item, and later entries move down one index.
    QLayoutItem *elemento = fControles[static_cast<size_t>(indice)].Elemento;
    fControles.erase(fControles.begin() + indice);
    return elemento;
}

int TDisposicionAnclada::count() const { return static_cast<int>(fControles.size()); }

QSize TDisposicionAnclada::sizeHint() const { return fTamanoDiseno; }

QSize TDisposicionAnclada::minimumSize() const { return QSize(0, 0); }

void TDisposicionAnclada::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    for (const RAnclaje &anclaje : fControles) {
        // The design sizes hold even where a control's style would ask for more or less, so the
        // widget is placed directly and not through the item's size rules.
        QWidget *control = anclaje.Elemento->widget();
        QRect diseno = anclaje.Diseno;
        // One dimension of zero or less is enough to replace both by the hint.
        if (diseno.isEmpty())
            diseno.setSize(control ? control->sizeHint() : anclaje.Elemento->sizeHint());
        const QRect destino = RectAnclado(diseno, anclaje.Anclas, fTamanoDiseno, rect.size()).translated(rect.topLeft());
        if (control)
            control->setGeometry(destino);
        else
            anclaje.Elemento->setGeometry(destino);
    }
}
