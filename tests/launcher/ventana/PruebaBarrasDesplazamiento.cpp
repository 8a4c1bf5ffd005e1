/*
 * Draws the same scroll bar twice, once in a reference style and once in the style
 * TCajaDesplazable gives its bars, and requires the two screen grabs to match pixel for pixel.
 * Each CasoBarra describes one bar; PantallaConBarra builds it in a fresh window, brings it into
 * the wanted state and grabs it, and the parameterized test compares both images. The styles must
 * outlive those windows, since setStyle takes no ownership.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QStyleFactory>
#include <memory>
#include <QTest>
#include <ostream>

#include "launcher/TCajaDesplazable.h"
#include "launcher/TEstiloBarraEnFranjas.h"

namespace {
enum class EEstadoBarra { Quieta, RatonEncima, Pulsada, Deshabilitada };

struct CasoBarra
{
    // Becomes the suffix of the test's name, so it must be unique and hold just letters, digits or
    // underscores.
    const char *nombre;
    Qt::Orientation orientacion;
    int largo;
    int maximo;
    EEstadoBarra estado;
    // The style under the area's, by name; the application's when none.
    const char *estiloBase = nullptr;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasoBarra; without it a failing case is shown as raw bytes.
void PrintTo(const CasoBarra &caso, std::ostream *salida) { *salida << caso.nombre; }

constexpr int kFranja = TEstiloBarraEnFranjas::kFilasFranja;

// The screen of a window holding one scroll bar drawn by the given style, in the given state.
QImage PantallaConBarra(const CasoBarra &caso, QStyle *estilo)
{
    QWidget ventana;
    auto *barra = new QScrollBar(caso.orientacion, &ventana);
    if (estilo)
        barra->setStyle(estilo);
    // The style must be set before this, because the size hint comes from it; the smaller side is
    // the thickness in either orientation.
    const int grueso = qMin(barra->sizeHint().width(), barra->sizeHint().height());
    barra->setGeometry(caso.orientacion == Qt::Vertical ? QRect(3, 3, grueso, caso.largo)
                                                        : QRect(3, 3, caso.largo, grueso));
    barra->setRange(0, caso.maximo);
    barra->setPageStep(caso.largo);
    barra->setValue(caso.maximo / 3);
    barra->setEnabled(caso.estado != EEstadoBarra::Deshabilitada);
    // bottomRight() is the last pixel inside the bar, so adding 4 leaves a 3-pixel margin: a
    // 16-pixel thickness starting at 3 ends at 18 and gives 22 = 3 + 16 + 3.
    ventana.resize(barra->geometry().bottomRight().x() + 4, barra->geometry().bottomRight().y() + 4);
    ventana.show();
    // A failed wait yields a null image, which the test catches through isNull() or the size
    // comparison.
    if (!QTest::qWaitForWindowExposed(&ventana))
        return {};
    const QPoint enElCursor = barra->rect().center();
    // The pointer comes from outside the bar, so the bar sees it enter.
    QTest::mouseMove(&ventana, QPoint(1, 1));
    if (caso.estado == EEstadoBarra::RatonEncima || caso.estado == EEstadoBarra::Pulsada) {
        QTest::mouseMove(barra, enElCursor);
        if (!QTest::qWaitFor([barra] { return barra->underMouse(); }))
            return {};
    }
    if (caso.estado == EEstadoBarra::Pulsada)
        QTest::mousePress(barra, Qt::LeftButton, {}, enElCursor);
    // Paints at once, so the grab holds the state just reached; the release comes after the grab,
    // or a pressed bar would be shown let go.
    ventana.repaint();
    QImage pantalla = ventana.screen()->grabWindow(ventana.winId()).toImage();
    if (caso.estado == EEstadoBarra::Pulsada)
        QTest::mouseRelease(barra, Qt::LeftButton, {}, enElCursor);
    return pantalla;
}

class BarrasDelArea : public ::testing::TestWithParam<CasoBarra>
{
};

// The hosting area's bars are drawn in bands; on screen they are the style's own bars to the pixel,
// whether a band boundary falls on the slider, the arrows or nowhere, and in every state.
TEST_P(BarrasDelArea, SonPixelAPixelLasDelEstilo)
{
    const CasoBarra &caso = GetParam();
    TCajaDesplazable caja;
    QStyle *estiloDelArea = caso.orientacion == Qt::Vertical ? caja.verticalScrollBar()->style()
                                                              : caja.horizontalScrollBar()->style();
    // With no base style this stays null and the reference bar keeps the application's style;
    // otherwise each side gets its own instance of the named style.
    std::unique_ptr<QStyle> base, sobreBase;
    if (caso.estiloBase) {
        base.reset(QStyleFactory::create(QLatin1String(caso.estiloBase)));
        sobreBase = std::make_unique<TEstiloBarraEnFranjas>(QStyleFactory::create(QLatin1String(caso.estiloBase)));
        estiloDelArea = sobreBase.get();
    }
    const QImage propia = PantallaConBarra(caso, base.get());
    const QImage delArea = PantallaConBarra(caso, estiloDelArea);
    ASSERT_FALSE(propia.isNull());
    ASSERT_EQ(propia.size(), delArea.size());
    int distintos = 0;
    for (int y = 0; y < propia.height(); ++y)
        for (int x = 0; x < propia.width(); ++x)
            distintos += propia.pixel(x, y) != delArea.pixel(x, y);
    EXPECT_EQ(distintos, 0);
}

// Lengths of kFranja, kFranja + 1 and 2 * kFranja + 7 need one, two and three bands; a maximum of
// 0 leaves nothing to scroll.
INSTANTIATE_TEST_SUITE_P(
    Casos, BarrasDelArea,
    ::testing::Values(CasoBarra{"VerticalCorta", Qt::Vertical, 60, 8, EEstadoBarra::Quieta},
                      CasoBarra{"VerticalDeUnaFranja", Qt::Vertical, kFranja, 8, EEstadoBarra::Quieta},
                      CasoBarra{"VerticalDeDosFranjas", Qt::Vertical, kFranja + 1, 8, EEstadoBarra::Quieta},
                      CasoBarra{"VerticalJuntoAlModulo", Qt::Vertical, 973, 8, EEstadoBarra::Quieta},
                      CasoBarra{"VerticalSinRango", Qt::Vertical, 973, 0, EEstadoBarra::Quieta},
                      CasoBarra{"VerticalDeRangoLargo", Qt::Vertical, 2 * kFranja + 7, 5000, EEstadoBarra::Quieta},
                      CasoBarra{"VerticalConElRatonEncima", Qt::Vertical, 973, 8, EEstadoBarra::RatonEncima},
                      CasoBarra{"VerticalPulsada", Qt::Vertical, 973, 5000, EEstadoBarra::Pulsada},
                      CasoBarra{"HorizontalJuntoAlModulo", Qt::Horizontal, 844, 8, EEstadoBarra::Quieta},
                      CasoBarra{"HorizontalDeRangoLargo", Qt::Horizontal, 300, 5000, EEstadoBarra::Quieta},
                      CasoBarra{"HorizontalConElRatonEncima", Qt::Horizontal, 844, 8, EEstadoBarra::RatonEncima},
                      CasoBarra{"HorizontalPulsada", Qt::Horizontal, 844, 5000, EEstadoBarra::Pulsada},
                      CasoBarra{"VerticalDeshabilitada", Qt::Vertical, 973, 8, EEstadoBarra::Deshabilitada},
                      // A style chosen with -style: its own bars, whatever it draws.
                      CasoBarra{"WindowsDeshabilitada", Qt::Vertical, 973, 8, EEstadoBarra::Deshabilitada, "windows"},
                      CasoBarra{"WindowsConElRatonEncima", Qt::Vertical, 973, 8, EEstadoBarra::RatonEncima, "windows"},
                      CasoBarra{"WindowsPulsada", Qt::Vertical, 973, 5000, EEstadoBarra::Pulsada, "windows"}),
    [](const ::testing::TestParamInfo<CasoBarra> &info) { return std::string(info.param.nombre); });
} // namespace
