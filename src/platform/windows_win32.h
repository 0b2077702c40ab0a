// <windows.h> as every Windows source of the platform takes it: without the rarely used parts,
// and without the min and max macros that would break std::min and std::max.
#ifndef RIDEDOV_PLATFORM_WINDOWS_WIN32_H_
#define RIDEDOV_PLATFORM_WINDOWS_WIN32_H_

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#endif  // RIDEDOV_PLATFORM_WINDOWS_WIN32_H_
