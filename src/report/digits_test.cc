/*
 * Holds the four-digit table to snprintf for every number from 0 to 9999, blank-padded and
 * zero-padded.
 */
#include "report/digits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace ridedov::report {
namespace {

TEST(FourDigits, EveryEntryIsWhatPrintfGives) {
  for (unsigned m = 0; m < kFourDigitEnd; ++m) {
    char blank[8];
    char zero[8];
    std::snprintf(blank, sizeof blank, "%4u", m);
    std::snprintf(zero, sizeof zero, "%04u", m);
    char padded[4];
    put_four_digits_zero_padded(padded, m);
    // Entries in the table have no NUL between them, so the length of 4 is given.
    ASSERT_EQ(std::string(blank), std::string(four_digits_blank_padded(m), 4)) << m;
    ASSERT_EQ(std::string(zero), std::string(padded, 4)) << m;
  }
}

}  // namespace
}  // namespace ridedov::report
