#pragma once

#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <vector>

class TCajaDesplazable;

// The widget that stands for a hosted module window inside the hosting area: the module's own
// widget re-parented, or a container around a window of another connection.
bool EsVentanaHospedada(const QWidget *control);
QWidget *WidgetHospedado(const TCajaDesplazable *area, uint32_t ventana);
// Gives the hosted window the keyboard focus.
void EnfocarHospedado(QWidget *hospedado);

// Holds back a top-level window's repaints while it passes through sizes that last a moment, and
// paints once, when it goes, what changed meanwhile. The toolkit's requests to paint and the
// display's exposures wait until then; the changes themselves are tracked as ever, so a control
// that did not change is not painted, and none twice. A window deleted meanwhile is left alone.
class TPinturaRetenida : public QObject
{
public:
    explicit TPinturaRetenida(QWidget *ventana);
    ~TPinturaRetenida() override;
    TPinturaRetenida(const TPinturaRetenida &) = delete;
    TPinturaRetenida &operator=(const TPinturaRetenida &) = delete;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool EsDeLaVentana(const QWindow *nativa) const;

    QPointer<QWidget> fVentana;
    QPointer<QWindow> fNativa;
    bool fPinturaPedida = false;
    std::vector<QPointer<QWindow>> fExpuestas;
};
