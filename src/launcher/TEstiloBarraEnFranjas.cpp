/*
 * Paints a scroll bar by running the base style once per band, each time into the same small
 * image, and copying that image to the target painter. DibujaEnFranjas decides first; other
 * controls, and painters it refuses, go through QProxyStyle in one call.
 */
#include "launcher/TEstiloBarraEnFranjas.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QStyleOptionComplex>
#include <algorithm>

// Bands are drawn at one device pixel a point; a painter that scales draws the bar straight.
bool TEstiloBarraEnFranjas::DibujaEnFranjas(const QPainter *pintor) const
{
    return baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0 &&
           pintor->deviceTransform().type() <= QTransform::TxTranslate && pintor->device() &&
           pintor->device()->devicePixelRatioF() == 1.0;
}

void TEstiloBarraEnFranjas::drawComplexControl(ComplexControl complejo, const QStyleOptionComplex *opcion,
                                               QPainter *pintor, const QWidget *control) const
{
    const QRect &area = opcion->rect;
    if (complejo != CC_ScrollBar || !DibujaEnFranjas(pintor)) {
        QProxyStyle::drawComplexControl(complejo, opcion, pintor, control);
        return;
    }
    QImage franja(area.width(), std::min(kFilasFranja, area.height()), QImage::Format_ARGB32_Premultiplied);
    for (int arriba = area.top(); arriba <= area.bottom(); arriba += kFilasFranja) {
        // An area of 200 rows starting at 0 gives bands of 95, 95 and 10.
        const int filas = std::min(kFilasFranja, area.bottom() + 1 - arriba);
        // The image is reused, so the previous band would show through wherever the style leaves
        // pixels unpainted.
        franja.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the image is read below.
            QPainter pintorFranja(&franja);
            pintorFranja.setRenderHints(pintor->renderHints());
            pintorFranja.setPen(pintor->pen());
            pintorFranja.setBrush(pintor->brush());
            pintorFranja.setFont(pintor->font());
            pintorFranja.setBackground(pintor->background());
            pintorFranja.setBackgroundMode(pintor->backgroundMode());
            pintorFranja.setLayoutDirection(pintor->layoutDirection());
            // Row arriba lands on image row 0, while the style still works with the full bar in
            // opcion.
            pintorFranja.translate(-area.left(), -arriba);
            pintorFranja.setClipRect(QRect(area.left(), arriba, area.width(), filas));
            QProxyStyle::drawComplexControl(complejo, opcion, &pintorFranja, control);
        }
        pintor->drawImage(QPoint(area.left(), arriba), franja, QRect(0, 0, area.width(), filas));
    }
}
