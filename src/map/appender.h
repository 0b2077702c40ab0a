// Writes a view straight into its text: literal pieces of a length known where they stand,
// numbers from a table of digits, and room for a writer that fills it itself. The text is kept
// longer than what is written, so that a piece costs a bound check and a copy, and is cut to
// what was written when settled. The views write their markers, rows and quests by the
// thousand, so none of them costs an allocation or a call to append.
#ifndef RIDEDOV_MAP_APPENDER_H_
#define RIDEDOV_MAP_APPENDER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "map/geometry.h"
#include "report/digits.h"

namespace ridedov::map {

/// A short piece with its length, copied whole and then cut: for the names a view writes on
/// every row, without a call to find or copy their bytes.
struct ShortPiece {
  static constexpr std::size_t kRoom = 16;
  char text[kRoom] = {};
  std::size_t size = 0;

  ShortPiece() = default;
  /// The first kRoom bytes of `piece` at most.
  explicit ShortPiece(std::string_view piece) : size(piece.copy(text, kRoom)) {}
};

class Appender {
 public:
  /// Appends to *out, after what it holds.
  explicit Appender(std::string* out) : out_(*out) {}
  ~Appender() { settle(); }
  Appender(const Appender&) = delete;
  Appender& operator=(const Appender&) = delete;

  /// A literal piece.
  template <std::size_t N>
  Appender& operator<<(const char (&piece)[N]) {
    std::memcpy(room(N - 1), piece, N - 1);
    at_ += N - 1;
    return *this;
  }
  /// A piece made elsewhere: a kind's, a colour's or an urgency's name.
  Appender& operator<<(std::string_view piece) {
    if (!piece.empty()) std::memcpy(room(piece.size()), piece.data(), piece.size());
    at_ += piece.size();
    return *this;
  }
  Appender& operator<<(const ShortPiece& piece) {
    std::memcpy(room(ShortPiece::kRoom), piece.text, ShortPiece::kRoom);
    at_ += piece.size;
    return *this;
  }
  Appender& operator<<(char c) {
    *room(1) = c;
    ++at_;
    return *this;
  }
  /// A number in decimal, as std::to_chars writes it.
  Appender& number(long value) {
    at_ = put_number(value, room(kNumberRoom));
    return *this;
  }
  /// Tenths as a decimal with at most one place: "12", "12.5", "-0.5".
  Appender& tenths(Tenths value) {
    char* p = room(kNumberRoom + 2);
    if (value < 0) {
      *p++ = '-';
      value = -value;
    }
    p = put_unsigned(static_cast<std::uint64_t>(value / 10), p);
    if (value % 10 != 0) {
      *p++ = '.';
      *p++ = static_cast<char>('0' + value % 10);
    }
    at_ = p;
    return *this;
  }
  /// Two tenths with a space between: "12 -3.5".
  Appender& pair(Point p) {
    tenths(p.x) << ' ';
    return tenths(p.y);
  }

  /// Room for `size` bytes at the end, for a writer that fills some of them and then says how
  /// far with commit().
  char* room(std::size_t size) {
    if (static_cast<std::size_t>(end_ - at_) < size) grow(size);
    return at_;
  }
  void commit(char* end) { at_ = end; }

  /// How long the text is with what was written so far.
  std::size_t size() const {
    return at_ != nullptr ? static_cast<std::size_t>(at_ - out_.data()) : out_.size();
  }

  /// The text with everything written so far and nothing after it, for a writer that appends
  /// to it directly or takes it away; writing on here follows whatever it then holds.
  std::string& settled() {
    settle();
    return out_;
  }

 private:
  static constexpr std::size_t kNumberRoom = 24;  // a long's digits and sign
  // Grown a little at a time, so that the stretch is zeroed by a few wide stores: a long one is
  // zeroed a byte at a time, as long as writing it takes.
  static constexpr std::size_t kStep = 1984;

  // The digits of value, below 10,000 as one copy from the table of four.
  static char* put_unsigned(std::uint64_t value, char* p) {
    if (value >= report::kFourDigitEnd) {
      p = put_unsigned(value / report::kFourDigitEnd, p);
      report::put_four_digits_zero_padded(p, static_cast<unsigned>(value % report::kFourDigitEnd));
      return p + 4;
    }
    const auto m = static_cast<unsigned>(value);
    const std::size_t width = m < 10 ? 1 : m < 100 ? 2 : m < 1000 ? 3 : 4;
    std::memcpy(p, report::four_digits_blank_padded(m) + 4 - width, 4);
    return p + width;
  }
  static char* put_number(long value, char* p) {
    if (value < 0) {
      *p++ = '-';
      return put_unsigned(0 - static_cast<std::uint64_t>(value), p);
    }
    return put_unsigned(static_cast<std::uint64_t>(value), p);
  }

  void grow(std::size_t size) {
    const std::size_t used =
        at_ != nullptr ? static_cast<std::size_t>(at_ - out_.data()) : out_.size();
    out_.resize(used + (size > kStep ? size : kStep));
    at_ = out_.data() + used;
    end_ = out_.data() + out_.size();
  }
  void settle() {
    if (at_ != nullptr) out_.resize(static_cast<std::size_t>(at_ - out_.data()));
    at_ = nullptr;
    end_ = nullptr;
  }

  std::string& out_;
  char* at_ = nullptr;   // where the next byte goes; null while settled
  char* end_ = nullptr;  // the end of the text's bytes that may be written
};

}  // namespace ridedov::map

#endif  // RIDEDOV_MAP_APPENDER_H_
