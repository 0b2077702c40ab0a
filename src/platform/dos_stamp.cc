#include "platform/dos_stamp.h"

#include <algorithm>
#include <array>
#include <ctime>

namespace ridedov::platform {

namespace {

// Fields in the order the packed words hold them, most significant first, so comparing two
// moments is comparing these arrays.
using Moment = std::array<int, 6>;

constexpr Moment kEarliest = {1980, 1, 1, 0, 0, 0};
constexpr Moment kLatest = {2107, 12, 31, 23, 59, 58};

}  // namespace

DosStamp pack_dos_stamp(int year, int month, int day, int hour, int minute, int second) {
  // Out-of-range fields are brought into range first, so no field can spill into its neighbour's
  // bits; a leap second 60 becomes 59.
  Moment m = {year,
              std::clamp(month, 1, 12),
              std::clamp(day, 1, 31),
              std::clamp(hour, 0, 23),
              std::clamp(minute, 0, 59),
              std::clamp(second, 0, 59)};
  if (m < kEarliest) m = kEarliest;
  if (m > kLatest) m = kLatest;

  DosStamp stamp;
  stamp.date = static_cast<std::uint16_t>(((m[0] - 1980) << 9) | (m[1] << 5) | m[2]);
  stamp.time = static_cast<std::uint16_t>((m[3] << 11) | (m[4] << 5) | (m[5] / 2));
  return stamp;
}

DosStamp local_dos_stamp(std::time_t when) {
  std::tm local{};
#ifdef _WIN32
  const bool converted = ::localtime_s(&local, &when) == 0;
#else
  const bool converted = ::localtime_r(&when, &local) != nullptr;
#endif
  if (!converted) {
    // Too far from now for the calendar: beyond either end of the DOS range.
    return when < 0 ? pack_dos_stamp(1980, 1, 1, 0, 0, 0)
                    : pack_dos_stamp(2107, 12, 31, 23, 59, 58);
  }
  const long long year = std::clamp(local.tm_year + 1900LL, 0LL, 9999LL);
  return pack_dos_stamp(static_cast<int>(year), local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec);
}

}  // namespace ridedov::platform
