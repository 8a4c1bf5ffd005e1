// The suite's map rules: decimals that hold whole numbers are read as integers, the others up to
// 18 digits as doubles; wider decimals keep their exact text.
#include <string_view>

#include "velkor/qmod.h"

namespace {
void Agregar(VlmReglasMapeo *reglas, VlmTipoDato origen, VlmTipoDato destino, int32_t precisionMinima,
             int32_t precisionMaxima, int32_t escalaMinima, int32_t escalaMaxima)
{
    reglas->agregar(reglas->contexto, origen, destino, precisionMinima, precisionMaxima, escalaMinima, escalaMaxima);
}

void EnterosYDecimales(VlmReglasMapeo *reglas, int32_t escalaMaxima)
{
    Agregar(reglas, dtBCD, dtInt16, 1, 4, 0, 0);
    Agregar(reglas, dtBCD, dtInt32, 5, 9, 0, 0);
    Agregar(reglas, dtBCD, dtDouble, 10, 18, 0, escalaMaxima);
}
} // namespace

extern "C" __attribute__((visibility("default"))) void AsignarMapeo(VlmReglasMapeo *reglas, const char16_t *driverId)
{
    const std::u16string_view id(driverId ? driverId : u"", VlmStringLength(driverId));
    if (id == u"PG") {
        EnterosYDecimales(reglas, 4);
    } else if (id == u"ORA" || id == u"ORACLE") {
        EnterosYDecimales(reglas, 8);
    } else if (id == u"MSSQL") {
        Agregar(reglas, dtBCD, dtDouble, 1, 18, 0, 4);
        Agregar(reglas, dtFmtBCD, dtDouble, 1, 38, 0, 38);
    }
}
