#include "platform/large_pages.h"

namespace ridedov::platform {

// Windows gives large pages only to a process holding a privilege players do not grant.
void advise_large_pages(void* data, std::size_t size) {
  (void)data;
  (void)size;
}

}  // namespace ridedov::platform
