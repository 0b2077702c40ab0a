#include <time.h>

#include "platform/stop.h"

namespace ridedov::platform {

void nap_ns(long long ns) {
  struct timespec pause {
    static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)
  };
  ::nanosleep(&pause, nullptr);
}

}  // namespace ridedov::platform
