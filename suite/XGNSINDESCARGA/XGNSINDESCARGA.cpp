#include <QPainter>
#include <QWidget>

#include <velkor/qmod.h>

#include "comun/RegistroModulo.h"

namespace {
// Its code, the painting and the destructor among it, lives in this library.
class TFrmSinDescarga : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::darkCyan); }
};
} // namespace

extern "C" uint32_t VlmLoadDll(uint32_t, const char16_t *, const char16_t *, const char16_t *, const char16_t *,
                               const char16_t *, const char16_t *, const char16_t *parametros, const char16_t *)
{
    auto *ventana = new TFrmSinDescarga;
    ventana->setObjectName(QStringLiteral("FrmSinDescarga"));
    ventana->resize(160, 90);
    ventana->show();
    if (Texto(parametros) == QLatin1String("cero"))
        return 0; // left to the launcher's search
    return static_cast<uint32_t>(ventana->winId());
}
