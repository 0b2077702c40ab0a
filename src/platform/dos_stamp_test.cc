#include "platform/dos_stamp.h"

#include <gtest/gtest.h>

#include <ctime>

namespace ridedov::platform {
namespace {

TEST(PackDosStamp, PacksFieldsAndClampsBothEnds) {
  struct Case {
    int year, month, day, hour, minute, second;
    std::uint16_t date, time;
  };
  const Case kCases[] = {
      // (year - 1980) << 9 | month << 5 | day;  hour << 11 | minute << 5 | second / 2
      {2003, 4, 5, 6, 7, 8, 0x2E85, 0x30E4},
      {2003, 4, 5, 6, 7, 9, 0x2E85, 0x30E4},  // odd seconds round down
      {1999, 12, 31, 12, 30, 1, 0x279F, 0x63C0},
      {2044, 1, 1, 0, 0, 0, 0x8021, 0x0000},       // first year with the date's top bit set
      {2016, 12, 31, 23, 59, 60, 0x499F, 0xBF7D},  // leap second taken as 59
      {1980, 1, 1, 0, 0, 0, 0x0021, 0x0000},       // earliest moment
      {1980, 1, 1, 0, 0, 1, 0x0021, 0x0000},
      {1979, 12, 31, 23, 59, 59, 0x0021, 0x0000},  // before 1980 packs as the earliest
      {1900, 6, 15, 12, 0, 0, 0x0021, 0x0000},
      {2107, 12, 31, 23, 59, 58, 0xFF9F, 0xBF7D},  // latest moment
      {2107, 12, 31, 23, 59, 59, 0xFF9F, 0xBF7D},
      {2107, 12, 31, 23, 58, 59, 0xFF9F, 0xBF5D},
      {2108, 1, 1, 0, 0, 0, 0xFF9F, 0xBF7D},  // after 2107 packs as the latest
      {9999, 12, 31, 23, 59, 59, 0xFF9F, 0xBF7D},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.year << '-' << c.month << '-' << c.day << ' ' << c.hour
                                    << ':' << c.minute << ':' << c.second);
    const DosStamp stamp = pack_dos_stamp(c.year, c.month, c.day, c.hour, c.minute, c.second);
    EXPECT_EQ(c.date, stamp.date);
    EXPECT_EQ(c.time, stamp.time);
  }
}

TEST(PackDosStamp, FieldOutOfRangeDoesNotSpillIntoItsNeighbour) {
  // Month 13 would otherwise add a year; minute 64 an hour.
  EXPECT_EQ(pack_dos_stamp(2003, 12, 5, 6, 7, 8).date, pack_dos_stamp(2003, 13, 5, 6, 7, 8).date);
  EXPECT_EQ(pack_dos_stamp(2003, 4, 5, 6, 59, 8).time, pack_dos_stamp(2003, 4, 5, 6, 64, 8).time);
  EXPECT_EQ(pack_dos_stamp(2003, 4, 1, 6, 7, 8).date, pack_dos_stamp(2003, 4, 0, 6, 7, 8).date);
}

TEST(LocalDosStamp, PacksTheLocalCalendarTimeOfAMoment) {
  struct Case {
    int year, month, day, hour, minute, second;
  };
  // Winter and summer, so a zone with daylight time is seen on both sides.
  const Case kCases[] = {{2003, 1, 5, 6, 7, 8}, {2019, 7, 14, 23, 59, 59}, {1995, 12, 31, 0, 0, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.year << '-' << c.month << '-' << c.day);
    std::tm local{};
    local.tm_year = c.year - 1900;
    local.tm_mon = c.month - 1;
    local.tm_mday = c.day;
    local.tm_hour = c.hour;
    local.tm_min = c.minute;
    local.tm_sec = c.second;
    local.tm_isdst = -1;
    const DosStamp stamp = local_dos_stamp(std::mktime(&local));
    const DosStamp expected = pack_dos_stamp(c.year, c.month, c.day, c.hour, c.minute, c.second);
    EXPECT_EQ(expected.date, stamp.date);
    EXPECT_EQ(expected.time, stamp.time);
  }
}

}  // namespace
}  // namespace ridedov::platform
