#pragma once

#include <QProxyStyle>

// Draws a scroll bar by the application's style in bands of fewer rows than Qt's raster engine
// hands to its thread pool. The engine splits any batch of 96 spans or more among the pool's
// threads and waits for them, and the bars beside a hosted module are long: every row of a tall
// gradient and every pixel of a long line drawn through the window's painter is such a span, and
// waking the threads cost 3-4 ms a paint, many times the drawing. Each band is drawn into an image
// of its own under a clip of its own, where lines are written straight and no fill reaches 96 rows;
// a clip the style sets for itself stays inside the band, and the pixels are the style's own.
// Only over Fusion, whose bars are checked band by band to the pixel: another style chosen with
// -style may draw what a band cannot hold, and draws its bars straight.
class TEstiloBarraEnFranjas : public QProxyStyle
{
public:
    // Rows of a band: one fewer than the smallest fill the raster engine splits.
    static constexpr int kFilasFranja = 95;

    // Over the given style, which it then owns; by default over the application's.
    explicit TEstiloBarraEnFranjas(QStyle *base = nullptr) : QProxyStyle(base) {}

    void drawComplexControl(ComplexControl complejo, const QStyleOptionComplex *opcion, QPainter *pintor,
                            const QWidget *control = nullptr) const override;

private:
    bool DibujaEnFranjas(const QPainter *pintor) const;
};
