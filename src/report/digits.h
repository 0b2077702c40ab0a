// "   0" to "9999": every number below 10,000 as "%4d" prints it, so that a year or a word of
// the event dump takes one four-byte copy. 40 KB, read only; the dump's words touch it all.
#ifndef RIDEDOV_REPORT_DIGITS_H_
#define RIDEDOV_REPORT_DIGITS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ridedov::report {

inline constexpr unsigned kFourDigitEnd = 10000;

struct FourDigits {
  char chars[4 * kFourDigitEnd];
  constexpr FourDigits() : chars() {
    for (unsigned i = 0; i < kFourDigitEnd; ++i) {
      char* entry = chars + 4 * i;
      unsigned m = i;
      for (int at = 3; at >= 0; --at, m /= 10) {
        // A blank where printf pads: before the first digit, the last place always a digit.
        entry[at] = at < 3 && m == 0 ? ' ' : static_cast<char>('0' + m % 10);
      }
    }
  }
};
inline constexpr FourDigits kFourDigits;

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
