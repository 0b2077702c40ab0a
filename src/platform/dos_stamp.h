// Last-write times as DOS directory entries pack them.
//   date word: bits 15-9 year - 1980, bits 8-5 month (1-12), bits 4-0 day (1-31)
//   time word: bits 15-11 hour, bits 10-5 minute, bits 4-0 seconds / 2
#ifndef RIDEDOV_PLATFORM_DOS_STAMP_H_
#define RIDEDOV_PLATFORM_DOS_STAMP_H_

#include <cstdint>
#include <ctime>

namespace ridedov::platform {

struct DosStamp {
  std::uint16_t date = 0;
  std::uint16_t time = 0;
};

/// Packs a local calendar time (month 1-12, second 0-59, a leap second 60 taken as 59).
/// Seconds are halved, rounded down. A moment before 1980-01-01 00:00:00 packs as that moment,
/// one after 2107-12-31 23:59:58 as that moment.
/// A field outside its range (month, day, hour, minute, second) is first clamped into it.
DosStamp pack_dos_stamp(int year, int month, int day, int hour, int minute, int second);

/// A moment (seconds since 1970, UTC) as the local calendar time of the process's time zone,
/// with the daylight rules that held then, packed; a moment the calendar cannot hold packs as
/// the nearer end of the range.
DosStamp local_dos_stamp(std::time_t when);

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_DOS_STAMP_H_
