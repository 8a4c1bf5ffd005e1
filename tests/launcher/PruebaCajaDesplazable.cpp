#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "launcher/TCajaDesplazable.h"

// Controls inside the area that hold controls of their own go with the area, after its own part:
// nothing of the area runs for them then (the sanitizer run of these tests stops at a call into
// an object that is no longer an area).
TEST(CajaDesplazable, SeDestruyeConControlesQueTienenLosSuyos)
{
    auto *caja = new TCajaDesplazable;
    auto *control = new QWidget(caja->Contenido());
    auto *disposicion = new QVBoxLayout(control);
    disposicion->addWidget(new QWidget);
    disposicion->addWidget(new QWidget);
    control->setGeometry(0, 0, 400, 300);
    caja->resize(200, 100);
    caja->AjustarRango();
    delete caja;
    SUCCEED();
}
