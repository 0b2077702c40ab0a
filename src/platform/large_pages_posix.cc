#include <sys/mman.h>

#include <cstdint>

#include "platform/large_pages.h"

namespace ridedov::platform {

void advise_large_pages(void* data, std::size_t size) {
#if defined(MADV_HUGEPAGE) && !defined(__EMSCRIPTEN__)
  // The size of one large page on the systems that have them (2 MB on x86-64 and arm64).
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t end = (begin + size) & ~(kLargePage - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace ridedov::platform
