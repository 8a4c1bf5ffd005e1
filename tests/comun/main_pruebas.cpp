#include <QApplication>
#include <gtest/gtest.h>

#include "comun/Entorno.h"

// Every test program gets a real application object on the test display, so window tests
// and pure tests run the same way.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    int argcQt = 1;
    QApplication app(argcQt, argv);
    PrepararEntornoPruebas();
    return RUN_ALL_TESTS();
}
