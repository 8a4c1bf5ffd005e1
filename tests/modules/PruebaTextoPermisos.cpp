/*
 * Runs permission strings through LeerPermisos and, when they are accepted, back through
 * TextoPermisos, so one comparison covers both reading and writing. Refused strings must throw
 * EArvelo with the exact message for the rule they break. A separate test covers a record that was
 * never read.
 */
#include <gtest/gtest.h>

#include "comun/EArvelo.h"
#include "comun/ImprimirQt.h"
#include "modules/TextoPermisos.h"

namespace {
struct RCasoPermisos
{
    QString texto;
    QString permisos; // empty when refused
    QString motivo;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RCasoPermisos.
void PrintTo(const RCasoPermisos &caso, std::ostream *salida) { *salida << '"' << caso.texto.toStdString() << '"'; }

class LecturaPermisos : public testing::TestWithParam<RCasoPermisos>
{
};

TEST_P(LecturaPermisos, AceptaDiezLetrasORechazaConMotivo)
{
    const RCasoPermisos &caso = GetParam();
    // An empty motivo selects the round trip; a refusal case must therefore carry a message.
    if (caso.motivo.isEmpty()) {
        EXPECT_EQ(TextoPermisos(LeerPermisos(caso.texto)), caso.permisos);
        return;
    }
    try {
        LeerPermisos(caso.texto);
        ADD_FAILURE() << "aceptó " << caso.texto.toStdString();
    } catch (const EArvelo &error) {
        EXPECT_EQ(error.Mensaje(), caso.motivo);
    }
}

const QString kLongitud = QStringLiteral("La cadena debe contener 10 caracteres.");
const QString kUsuario = QStringLiteral("Tipo de usuario no válido.");
const QString kPermiso = QStringLiteral("Tipo de permiso no válido.");

// Outer blanks are trimmed before counting, so nine letters with spaces around them are still too
// short, while letters after the tenth are dropped. Position matters too: A is valid first but
// refused as the tenth letter, and S the other way round.
INSTANTIATE_TEST_SUITE_P(
    Casos, LecturaPermisos,
    testing::Values(RCasoPermisos{"DSSSSSSSSS", "DSSSSSSSSS", ""}, RCasoPermisos{"  anssnnsnsn\t", "ANSSNNSNSN", ""},
                    RCasoPermisos{"CNNNNNNNNNxyz", "CNNNNNNNNN", ""}, RCasoPermisos{"DSSSSSSSS", "", kLongitud},
                    RCasoPermisos{"  DSSSSSSSS  ", "", kLongitud}, RCasoPermisos{"", "", kLongitud},
                    RCasoPermisos{"DSSSXSSSSS", "", kPermiso}, RCasoPermisos{"DSSSSSSSSA", "", kPermiso},
                    RCasoPermisos{"BSSSSSSSSS", "", kUsuario}, RCasoPermisos{"SDSSSSSSSS", "", kUsuario}),
    [](const auto &info) { return NombreDeCaso(info.param.texto); });

TEST(TextoPermisos, UnRegistroSinLeerSonDiezCaracteresCero)
{
    // The expected value is ten U+0000 characters, which differs from an empty string because
    // QString compares length as well.
    EXPECT_EQ(TextoPermisos(RPermEjec{}), QString(10, QChar(0)));
}
} // namespace
