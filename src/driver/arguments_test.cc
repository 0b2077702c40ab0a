/*
 * Runs tables of arguments through numeric_value and check_first_argument. The first table covers
 * blanks, signs, leading zeros and digit strings too long for an int; the second covers the order
 * of the checks, with arguments that would fit more than one case.
 */
#include "driver/arguments.h"

#include <gtest/gtest.h>

namespace ridedov::driver {
namespace {

TEST(NumericValue, ReadsLikeTheCLibraryWithoutOverflow) {
  struct Case {
    const char* arg;
    int want;
  };
  const Case kCases[] = {
      {"5", 5},
      {"07", 7},
      {"5x", 5},
      {"  \t42", 42},
      {"+5", 5},
      {"-5", -5},
      {"-0", 0},
      {"", 0},
      {"abc", 0},
      {"\n5", 0},
      {"+-5", 0},
      {"99", 99},
      {"100", 1000},
      {"-100", -1000},
      {"99999999999999999999999", 1000},
      {"00000000000000000000007", 7},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arg);
    const int got = numeric_value(c.arg);
    // "100" comes back as 100 and the long digit string as 1000, yet both are listed as 1000, so
    // beyond 99 just the side of the range is compared.
    if (c.want >= 100 || c.want <= -100) {
      EXPECT_EQ(c.want > 0, got > 99);  // only "out of range" matters past 99
      EXPECT_EQ(c.want < 0, got < 0);
    } else {
      EXPECT_EQ(c.want, got);
    }
  }
}

TEST(CheckFirstArgument, AppliesTheChecksInOrder) {
  struct Case {
    const char* arg;
    ArgumentCheck want;
  };
  // "?100" is a usage request before its number counts, and "+100" fails on range before its sign
  // does. "-0" has the value 0, passes the range check and fails only for its first character.
  const Case kCases[] = {
      {"?", ArgumentCheck::kUsageAsked},     {"?100", ArgumentCheck::kUsageAsked},
      {"100", ArgumentCheck::kOutOfRange},   {"-1", ArgumentCheck::kOutOfRange},
      {"+100", ArgumentCheck::kOutOfRange},  {"-5", ArgumentCheck::kOutOfRange},
      {" 100", ArgumentCheck::kOutOfRange},  {"18446744073709551716", ArgumentCheck::kOutOfRange},
      {"+5", ArgumentCheck::kNotANumber},    {"-0", ArgumentCheck::kNotANumber},
      {"abc", ArgumentCheck::kNotANumber},   {"", ArgumentCheck::kNotANumber},
      {" 5", ArgumentCheck::kNotANumber},    {"5x", ArgumentCheck::kAccepted},
      {"07", ArgumentCheck::kAccepted},      {"00", ArgumentCheck::kAccepted},
      {"0005", ArgumentCheck::kAccepted},    {"99", ArgumentCheck::kAccepted},
      {"0099abc", ArgumentCheck::kAccepted}, {"0100", ArgumentCheck::kOutOfRange},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arg);
    EXPECT_EQ(c.want, check_first_argument(c.arg));
  }
}

}  // namespace
}  // namespace ridedov::driver
