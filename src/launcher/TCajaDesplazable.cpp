#include "launcher/TCajaDesplazable.h"

#include <QChildEvent>
#include <QEvent>

#include "launcher/Hospedaje.h"

namespace {
// Keeps the scroll range in step with the area's controls: every child that moves, changes size,
// shows or hides recomputes it. It also tells the area's own size changes apart from the
// viewport's: scroll bars that come and go resize the viewport alone.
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
            if (objeto == fCaja->viewport())
                AnunciarTamano();
            else if (objeto != fCaja->Contenido())
                fCaja->AjustarRango();
            break;
        case QEvent::ChildRemoved:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
            if (objeto != fCaja->Contenido() && objeto != fCaja->viewport())
                fCaja->AjustarRango();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The viewport follows every size change of the box, so its resize is where one shows.
    void AnunciarTamano()
    {
        if (fCaja->size() == fAnunciado)
            return;
        fAnunciado = fCaja->size();
        emit fCaja->Redimensionada();
    }

    TCajaDesplazable *fCaja;
    QSize fAnunciado;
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
    // A scroll area gets the viewport's size changes here.
    QScrollArea::resizeEvent(evento);
    AjustarRango();
}
