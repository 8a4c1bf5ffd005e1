#include "launcher/TCajaDesplazable.h"

#include <QChildEvent>
#include <QEvent>

#include "launcher/Hospedaje.h"

namespace {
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
        case QEvent::ChildRemoved:
        case QEvent::Move:
        case QEvent::Resize:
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
    auto *vigia = new TVigiaRango(this);
    contenido->installEventFilter(vigia);
    viewport()->installEventFilter(vigia);
}

QWidget *TCajaDesplazable::Contenido() const { return widget(); }

void TCajaDesplazable::AjustarRango()
{
    // A hosted window belongs to the module, not to the area: it does not widen the range.
    QSize extension = viewport()->size();
    for (QObject *hijo : Contenido()->children()) {
        auto *control = qobject_cast<QWidget *>(hijo);
        if (control && !control->isHidden() && !EsVentanaHospedada(control))
            extension = extension.expandedTo(QSize(control->geometry().right() + 1, control->geometry().bottom() + 1));
    }
    if (Contenido()->size() != extension)
        Contenido()->resize(extension);
}

void TCajaDesplazable::resizeEvent(QResizeEvent *evento)
{
    QScrollArea::resizeEvent(evento);
    AjustarRango();
    emit Redimensionada();
}
