#include <type_traits>

#include <velkor/qmod.h>

// The launcher only needs the call to return; the text names the suite's release.
extern "C" void SetParams(const char16_t *)
{
}

static_assert(std::is_same_v<decltype(&SetParams), SetParamsProc>);
