#include "launcher/TCajaDesplazable.h"

#include <QChildEvent>
#include <QEvent>
#include <QScrollBar>

#include "launcher/TEstiloBarraEnFranjas.h"

namespace {
constexpr char kFueraDelRango[] = "arveloFueraDelRango";

// Keeps the scroll range in step with the area's controls: every child that moves, changes size,
// shows or hides recomputes it.
class TVigiaRango : public QObject
{
public:
    explicit TVigiaRango(TCajaDesplazable *caja) : QObject(caja), fCaja(caja) {}

    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        switch (evento->type()) {
        case QEvent::ChildAdded:
            static_cast<QChildEvent *>(evento)->child()->installEventFilter(this);
            break;
        case QEvent::Resize:
        case QEvent::ChildRemoved:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
            if (objeto != fCaja->Contenido())
                fCaja->AjustarRango();
            break;
        default:
            break;
        }
        return false;
    }

private:
    TCajaDesplazable *fCaja;
};
} // namespace

TCajaDesplazable::TCajaDesplazable(QWidget *parent) : QScrollArea(parent)
{
    auto *contenido = new QWidget;
    setWidget(contenido);
    // The controls keep their places; the content grows to hold them, which sets the range.
    setWidgetResizable(false);
    contenido->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *estiloBarras = new TEstiloBarraEnFranjas;
    estiloBarras->setParent(this);
    verticalScrollBar()->setStyle(estiloBarras);
    horizontalScrollBar()->setStyle(estiloBarras);
    fVigia = new TVigiaRango(this);
    contenido->installEventFilter(fVigia);
}

TCajaDesplazable::~TCajaDesplazable()
{
    // The content and its controls go only once the box has stopped being one: a watch left on
    // them would recompute the range of what is left of the box as each control goes.
    delete fVigia;
}

QWidget *TCajaDesplazable::Contenido() const { return widget(); }

QSize TCajaDesplazable::Extension() const
{
    QSize extension;
    for (QObject *hijo : Contenido()->children()) {
        auto *control = qobject_cast<QWidget *>(hijo);
        if (control && !control->isHidden() && !control->property(kFueraDelRango).toBool())
            extension = extension.expandedTo(QSize(control->geometry().right() + 1, control->geometry().bottom() + 1));
    }
    return extension;
}

bool TCajaDesplazable::PonerBarras(QSize extension)
{
    // As on Windows, a bar comes when the range passes the client area as it is now and goes when
    // the range fits in it: a bar that came stays while the range passes the smaller client area
    // it leaves, so the bars settle instead of coming and going with every new range.
    const auto poner = [](Qt::ScrollBarPolicy actual, bool hace, auto &&cambiar) {
        const Qt::ScrollBarPolicy politica = hace ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        if (actual == politica)
            return false;
        cambiar(politica);
        return true;
    };
    bool cambio = poner(horizontalScrollBarPolicy(), extension.width() > viewport()->width(),
                        [this](Qt::ScrollBarPolicy p) { setHorizontalScrollBarPolicy(p); });
    cambio |= poner(verticalScrollBarPolicy(), extension.height() > viewport()->height(),
                    [this](Qt::ScrollBarPolicy p) { setVerticalScrollBarPolicy(p); });
    return cambio;
}

void TCajaDesplazable::AjustarRango()
{
    // A bar that comes or goes resizes the viewport, which lands here again.
    if (fAjustando)
        return;
    fAjustando = true;
    const QSize extension = Extension();
    // Each bar that comes only makes the client area smaller, so a few rounds settle both.
    for (int vuelta = 0; vuelta < 4 && PonerBarras(extension); ++vuelta) {
    }
    const QSize contenido = extension.expandedTo(viewport()->size());
    if (Contenido()->size() != contenido)
        Contenido()->resize(contenido);
    fAjustando = false;
    AnunciarCliente();
}

void TCajaDesplazable::ApartarDelRango(QWidget *control) { control->setProperty(kFueraDelRango, true); }

QSize TCajaDesplazable::MoverControl(QWidget *control, QPoint posicion)
{
    fCallado = true;
    control->move(posicion);
    AjustarRango();
    fCallado = false;
    fAnunciado = viewport()->size();
    return fAnunciado;
}

void TCajaDesplazable::AnunciarCliente()
{
    if (fCallado || viewport()->size() == fAnunciado)
        return;
    fAnunciado = viewport()->size();
    emit Redimensionada();
}

void TCajaDesplazable::resizeEvent(QResizeEvent *evento)
{
    // A scroll area gets the viewport's size changes here: the box's own and those of scroll
    // bars that come or go.
    QScrollArea::resizeEvent(evento);
    AjustarRango();
}
