// Sets one rule, then throws an int, as a library written carelessly may.
#include "velkor/qmod.h"

extern "C" __attribute__((visibility("default"))) void AsignarMapeo(VlmReglasMapeo *reglas, const char16_t *)
{
    reglas->agregar(reglas->contexto, dtBCD, dtDouble, 1, 18, 0, 4);
    throw 42;
}
