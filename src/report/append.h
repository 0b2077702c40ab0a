// Typed appends for lines whose formats are fixed: each writes at a cursor exactly the bytes of
// the printf conversion named beside it and returns the cursor after them. The caller makes
// the room first (Sink::reserve), so no append checks for it. Sink::print formats its
// conversions with the same functions.
#ifndef RIDEDOV_REPORT_APPEND_H_
#define RIDEDOV_REPORT_APPEND_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "report/digits.h"

namespace ridedov::report {

/// The most bytes one number takes: a sign and ten digits, or a width of up to two digits.
inline constexpr std::size_t kMaxNumberBytes = 99;

namespace append_detail {

// "00" to "99", so that decimal digits are made two at a time.
struct DigitPairs {
  char chars[200];
  constexpr DigitPairs() : chars() {
    for (int i = 0; i < 100; ++i) {
      chars[2 * i] = static_cast<char>('0' + i / 10);
      chars[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
inline constexpr DigitPairs kDigitPairs;

// "00" to "FF", so that a byte's hexadecimal digits come in one copy.
struct HexPairs {
  char chars[512];
  constexpr HexPairs() : chars() {
    constexpr char kDigits[] = "0123456789ABCDEF";
    for (int i = 0; i < 256; ++i) {
      chars[2 * i] = kDigits[i >> 4];
      chars[2 * i + 1] = kDigits[i & 15];
    }
  }
};
inline constexpr HexPairs kHexPairs;

inline int decimal_digit_count(unsigned m) {
  int count = 1;
  for (; m >= 10000; m /= 10000) count += 4;
  return m >= 1000 ? count + 3 : m >= 100 ? count + 2 : m >= 10 ? count + 1 : count;
}

inline int hex_digit_count(unsigned m) {
  int count = 1;
  for (m >>= 4; m != 0; m >>= 4) ++count;
  return count;
}

// What precedes the digits of a number: blanks up to the width, then the minus sign, or with
// the 0 flag the sign and then zeros. Returns where the digits go.
inline char* put_padding(char* out, int digits, bool negative, int width, bool zero_pad) {
  int pad = width - digits - (negative ? 1 : 0);
  if (!zero_pad) {
    for (; pad > 0; --pad) *out++ = ' ';
  }
  if (negative) *out++ = '-';
  for (; pad > 0; --pad) *out++ = '0';
  return out;
}

}  // namespace append_detail

/// "%<width>d", or with zero_pad "%0<width>d", of a number given as magnitude and sign; width
/// 0 to 99.
inline char* put_decimal(char* out, unsigned magnitude, bool negative, int width, bool zero_pad) {
  using append_detail::kDigitPairs;
  const int digits = append_detail::decimal_digit_count(magnitude);
  char* q = append_detail::put_padding(out, digits, negative, width, zero_pad) + digits;
  char* const end = q;
  for (; magnitude >= 100; magnitude /= 100) {
    q -= 2;
    std::memcpy(q, kDigitPairs.chars + 2 * (magnitude % 100), 2);
  }
  if (magnitude >= 10) {
    std::memcpy(q - 2, kDigitPairs.chars + 2 * magnitude, 2);
  } else {
    q[-1] = static_cast<char>('0' + magnitude);
  }
  return end;
}

/// "%<width>d" (blank-padded), or with zero_pad "%0<width>d", of an int; width 0 to 99.
inline char* put_int(char* out, int value, int width, bool zero_pad = false) {
  // Unsigned negation: exact for the most negative int too.
  const unsigned magnitude =
      value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  return put_decimal(out, magnitude, value < 0, width, zero_pad);
}

namespace append_detail {

// Unsigned negation: exact for the most negative int too.
inline unsigned magnitude(int value) {
  return value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
}

// "%4d" from the four-digit table for magnitudes below 100,000 (every 16-bit word), through
// put_int above.
inline char* put_int4(char* out, int value) {
  const unsigned m = magnitude(value);
  if (m >= 10 * kFourDigitEnd) return put_int(out, value, 4);
  if (value < 0 && m < 1000) {
    // The sign takes the last blank before the digits.
    std::memcpy(out, four_digits_blank_padded(m), 4);
    out[m >= 100 ? 0 : m >= 10 ? 1 : 2] = '-';
    return out + 4;
  }
  if (value < 0) *out++ = '-';
  if (m >= kFourDigitEnd) {
    *out++ = static_cast<char>('0' + m / kFourDigitEnd);
    put_four_digits_zero_padded(out, m % kFourDigitEnd);
  } else {
    std::memcpy(out, four_digits_blank_padded(m), 4);
  }
  return out + 4;
}

// "%2d" and "%02d" of 0 to 99 in one copy, any other through put_int.
inline char* put_int2(char* out, int value) {
  if (value < 0 || value >= 100) return put_int(out, value, 2);
  std::memcpy(out, four_digits_blank_padded(static_cast<unsigned>(value)) + 2, 2);
  return out + 2;
}
inline char* put_int02(char* out, int value) {
  if (value < 0 || value >= 100) return put_int(out, value, 2, true);
  std::memcpy(out, kDigitPairs.chars + 2 * value, 2);
  return out + 2;
}

// Any other width: the digits made in a scratch array and copied in one fixed-size piece.
template <int Width, bool ZeroPad>
inline char* put_int_by_scratch(char* out, int value) {
  const bool negative = value < 0;
  // A sign before zeros is left to the general form.
  if (ZeroPad && negative) return put_int(out, value, Width, ZeroPad);
  // Digits and sign, right-aligned at the end of the scratch array.
  char scratch[32];
  char* const end = scratch + 16;
  char* q = end;
  unsigned m = magnitude(value);
  if (m < 10000) {
    // Most words: two digit pairs written whole, the leading zeros then left out.
    const unsigned high = m / 100;
    std::memcpy(q - 2, kDigitPairs.chars + 2 * (m - high * 100), 2);
    std::memcpy(q - 4, kDigitPairs.chars + 2 * high, 2);
    q -= m >= 1000 ? 4 : m >= 100 ? 3 : m >= 10 ? 2 : 1;
  } else {
    for (; m >= 100; m /= 100) {
      q -= 2;
      std::memcpy(q, kDigitPairs.chars + 2 * (m % 100), 2);
    }
    if (m >= 10) {
      q -= 2;
      std::memcpy(q, kDigitPairs.chars + 2 * m, 2);
    } else {
      *--q = static_cast<char>('0' + m);
    }
  }
  if (negative) *--q = '-';
  const auto length = static_cast<int>(end - q);
  if (length < Width) {
    std::memset(out, ZeroPad ? '0' : ' ', Width);
    out += Width - length;
  }
  std::memcpy(out, q, 16);  // a sign and ten digits at most; what follows them is overwritten
  return out + length;
}

}  // namespace append_detail

/// put_int with a width (1 to 8) known where it is called, as the report's fixed formats have
/// it. The caller's room must hold 16 bytes more than the number takes. "%4d", "%2d" and
/// "%02d", the dump's and the dates' formats, come from digit tables.
template <int Width, bool ZeroPad = false>
inline char* put_int(char* out, int value) {
  static_assert(Width >= 1 && Width <= 8);
  if constexpr (Width == 4 && !ZeroPad) {
    return append_detail::put_int4(out, value);
  } else if constexpr (Width == 2 && !ZeroPad) {
    return append_detail::put_int2(out, value);
  } else if constexpr (Width == 2) {
    return append_detail::put_int02(out, value);
  } else {
    return append_detail::put_int_by_scratch<Width, ZeroPad>(out, value);
  }
}

/// "%<width>X", or with zero_pad "%0<width>X"; width 0 to 99.
inline char* put_hex(char* out, unsigned value, int width, bool zero_pad) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  const int digits = append_detail::hex_digit_count(value);
  char* q = append_detail::put_padding(out, digits, false, width, zero_pad) + digits;
  char* const end = q;
  do {
    *--q = kHexDigits[value & 15u];
    value >>= 4;
  } while (value != 0);
  return end;
}

/// "%02X"; a 16-bit pattern takes one or two copies of digit pairs.
inline char* put_hex02(char* out, unsigned value) {
  using append_detail::kHexPairs;
  if (value <= 0xFFu) {
    std::memcpy(out, kHexPairs.chars + 2 * value, 2);
    return out + 2;
  }
  if (value > 0xFFFFu) return put_hex(out, value, 2, true);
  // Three or four digits: the high pair without its leading zero, then the low pair.
  const unsigned high = value >> 8;
  const int skip = high <= 0xFu ? 1 : 0;
  std::memcpy(out, kHexPairs.chars + 2 * high + skip, 2);
  out += 2 - skip;
  std::memcpy(out, kHexPairs.chars + 2 * (value & 0xFFu), 2);
  return out + 2;
}

/// "  %02X ", the event dump's column of a word's pattern. The room must hold 8 bytes.
inline char* put_hex_column(char* out, unsigned pattern) {
  if (pattern > 0xFFFFu) {
    std::memcpy(out, "  ", 2);
    out = put_hex(out + 2, pattern, 2, true);
    *out = ' ';
    return out + 1;
  }
  // Four digits at most: the blanks around them laid first, in one piece, the digits over them.
  std::memcpy(out, "        ", 8);
  return put_hex02(out + 2, pattern) + 1;
}

/// "%4d/%02d/%02d": a year, a month and a day, as the report shows dates.
inline char* put_date(char* out, int year, int month, int day) {
  using append_detail::kDigitPairs;
  // A year below 10,000 and a month and day below 100, as any date the game keeps: ten bytes
  // in three copies.
  if (static_cast<unsigned>(year) < kFourDigitEnd && static_cast<unsigned>(month) < 100 &&
      static_cast<unsigned>(day) < 100) {
    std::memcpy(out, four_digits_blank_padded(static_cast<unsigned>(year)), 4);
    out[4] = '/';
    std::memcpy(out + 5, kDigitPairs.chars + 2 * month, 2);
    out[7] = '/';
    std::memcpy(out + 8, kDigitPairs.chars + 2 * day, 2);
    return out + 10;
  }
  out = put_int<4>(out, year);
  *out++ = '/';
  out = put_int<2, true>(out, month);
  *out++ = '/';
  return put_int<2, true>(out, day);
}

/// "%s" of a NUL-ended text that holds at most `longest` bytes before its NUL; no more than
/// that is ever written.
inline char* put_text(char* out, const char* text, std::size_t longest) {
  // Byte by byte: names are short, and a library search costs more to start than this takes.
  for (std::size_t n = 0; n < longest && text[n] != '\0'; ++n) *out++ = text[n];
  return out;
}

namespace append_detail {

// field_length by 64-bit words: a name costs a few steps, whatever the machine's byte order.
template <std::size_t Longest>
inline std::size_t field_length_by_words(const char* text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  std::size_t n = 0;
  for (; n + 8 <= Longest; n += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + n, 8);
    // The lowest marked byte is the first zero byte (a marked byte above it may be a 0x01
    // after it, which does not matter).
    const std::uint64_t zeros = (word - kOnes) & ~word & kHighs;
    if (zeros != 0) {
#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__) && \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
      return n + static_cast<std::size_t>(__builtin_ctzll(zeros) / 8);
#else
      break;
#endif
    }
  }
  while (n < Longest && text[n] != '\0') ++n;
  return n;
}

#if defined(__SSE2__)
// One bit for each zero byte of the 16 at text.
inline unsigned zero_bytes_of_16(const char* text) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
}

// field_length of a field of 16 bytes or more, 16 bytes a step; the last step takes the
// field's last 16 bytes, whose bytes before those already searched hold no NUL.
template <std::size_t Longest>
inline std::size_t field_length_by_16(const char* text) {
  static_assert(Longest >= 16);
  std::size_t n = 0;
  for (; n + 16 <= Longest; n += 16) {
    const unsigned zeros = zero_bytes_of_16(text + n);
    if (zeros != 0) return n + static_cast<std::size_t>(__builtin_ctz(zeros));
  }
  if (n == Longest) return n;
  const unsigned zeros = zero_bytes_of_16(text + Longest - 16);
  return zeros != 0 ? Longest - 16 + static_cast<std::size_t>(__builtin_ctz(zeros)) : Longest;
}
#endif

}  // namespace append_detail

/// The length of a NUL-ended text of at most Longest bytes in a field of at least Longest
/// bytes; no byte past the field is read.
template <std::size_t Longest>
inline std::size_t field_length(const char* text) {
#if defined(__SSE2__)
  if constexpr (Longest >= 16) return append_detail::field_length_by_16<Longest>(text);
#endif
  return append_detail::field_length_by_words<Longest>(text);
}

/// "%s" of a NUL-ended text of at most Longest bytes before its NUL, whose storage holds at
/// least Longest bytes (a fixed field): the whole field is copied in one fixed-size piece and
/// the cursor moves past the text alone.
template <std::size_t Longest>
inline char* put_field(char* out, const char* text) {
  std::memcpy(out, text, Longest);
  return out + field_length<Longest>(text);
}

/// Literal bytes, the length known where the literal stands.
template <std::size_t N>
inline char* put_literal(char* out, const char (&literal)[N]) {
  std::memcpy(out, literal, N - 1);
  return out + (N - 1);
}

}  // namespace ridedov::report

#endif  // RIDEDOV_REPORT_APPEND_H_
