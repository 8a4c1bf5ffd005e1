#include <type_traits>

#include <velkor/qmod.h>

// Only a secondary export and no entry point: the launcher must load it, find no VlmLoadDll and
// call nothing else.
extern "C" void CambiarTamano(int32_t, int32_t)
{
}

static_assert(std::is_same_v<decltype(&CambiarTamano), CambiarTamanoProc>);
