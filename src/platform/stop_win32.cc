#include "platform/stop.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace ridedov::platform {

void nap_ns(long long ns) { ::Sleep(static_cast<DWORD>(ns / 1000000)); }

}  // namespace ridedov::platform
