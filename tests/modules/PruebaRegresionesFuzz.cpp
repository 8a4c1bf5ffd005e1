// Inputs that broke the rules the fuzz targets check, kept as tests.
#include <gtest/gtest.h>

#include "comun/EArvelo.h"
#include "modules/TextoPermisos.h"
#include "modules/TextoPrograma.h"

// QString::toUpper turns "ß" into "SS", so a short string grew to ten letters.
TEST(RegresionesFuzz, MayusculasNoAlarganLaCadenaDePermisos)
{
    for (const QString &texto : {QStringLiteral("Dßßßßß"), QStringLiteral("dssssßsss")})
        EXPECT_THROW(LeerPermisos(texto), EArvelo) << texto.toStdString();
    EXPECT_EQ(TextoPermisos(LeerPermisos(QStringLiteral("dssssssssnß"))), QStringLiteral("DSSSSSSSSN"));
}

TEST(RegresionesFuzz, ElCodigoDeAreaSonDosCaracteres)
{
    const struct
    {
        QString programa;
        QString area;
    } casos[] = {{QStringLiteral("Xßabcdefgh.qmod"), QStringLiteral("ßA")},
                 {QStringLiteral("/opt/x/gñabcdefgh.qmod"), QStringLiteral("ÑA")}};
    for (const auto &caso : casos)
        EXPECT_EQ(CodigoArea(caso.programa), caso.area) << caso.programa.toStdString();
}
