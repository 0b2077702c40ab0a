// "   0" to "9999": every number below 10,000 as "%4d" prints it, so that a year or a word of
// the event dump takes one four-byte copy. 40 KB, read only once made.
#ifndef RIDEDOV_REPORT_DIGITS_H_
#define RIDEDOV_REPORT_DIGITS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ridedov::report {

inline constexpr unsigned kFourDigitEnd = 10000;

struct FourDigits {
  char chars[4 * kFourDigitEnd];
  // Each entry from its hundreds and its last two digits, a hundred entries a row that share
  // their first two places: a blank where printf pads, before the first digit.
  FourDigits() : chars() {
    char pairs[200];
    for (unsigned i = 0; i < 100; ++i) {
      pairs[2 * i] = static_cast<char>('0' + i / 10);
      pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    for (unsigned high = 0; high < 100; ++high) {
      const char first = high >= 10 ? pairs[2 * high] : ' ';
      const char second = high >= 1 ? pairs[2 * high + 1] : ' ';
      char* entry = chars + 400 * high;
      for (unsigned low = 0; low < 100; ++low, entry += 4) {
        entry[0] = first;
        entry[1] = second;
        std::memcpy(entry + 2, pairs + 2 * low, 2);
      }
    }
    for (unsigned low = 0; low < 10; ++low) chars[4 * low + 2] = ' ';  // "   0" to "   9"
  }
};
// Made as the program starts, before any report (nothing that runs before main formats a
// number), and only read after: no check on each use, and no 40 KB in the program's file.
inline const FourDigits kFourDigits;

/// "%4d" of m (below 10,000): four bytes, blank-padded.
inline const char* four_digits_blank_padded(unsigned m) { return kFourDigits.chars + 4 * m; }

/// "%04d" of m (below 10,000) at out: the blank-padded form with each blank made a '0' (a
/// digit's byte already has the bit that tells '0' from ' ').
inline void put_four_digits_zero_padded(char* out, unsigned m) {
  std::uint32_t four;
  std::memcpy(&four, four_digits_blank_padded(m), 4);
  four |= 0x10101010u;
  std::memcpy(out, &four, 4);
}

}  // namespace ridedov::report

#endif  // RIDEDOV_REPORT_DIGITS_H_
