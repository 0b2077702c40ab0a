// Large pages for a buffer of megabytes written once: where the system offers them (Linux's
// transparent huge pages), the buffer costs a few page faults instead of thousands.
#ifndef RIDEDOV_PLATFORM_LARGE_PAGES_H_
#define RIDEDOV_PLATFORM_LARGE_PAGES_H_

#include <cstddef>

namespace ridedov::platform {

/// Advises the system to back the whole large pages inside [data, data + size) with large
/// pages, before they are first written. Advice only: where the system has none, or refuses,
/// nothing changes, and the buffer reads and writes the same either way.
void advise_large_pages(void* data, std::size_t size);

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_LARGE_PAGES_H_
