// Markup made a short piece at a time: numbers written in place, and the text appended to the
// output in one go when the piece is done. The map writes its markers and lines by the
// thousand, so none of them costs an allocation of its own.
#ifndef RIDEDOV_MAP_SVG_PIECE_H_
#define RIDEDOV_MAP_SVG_PIECE_H_

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "map/geometry.h"

namespace ridedov::map {

/// Appends tenths as a decimal with at most one place: "12", "12.5", "-0.5".
inline void put_tenths(Tenths v, std::string* out) {
  char digits[32];
  char* end = digits;
  if (v < 0) {
    *end++ = '-';
    v = -v;
  }
  end = std::to_chars(end, digits + sizeof digits - 2, v / 10).ptr;
  if (v % 10 != 0) {
    *end++ = '.';
    *end++ = static_cast<char>('0' + v % 10);
  }
  out->append(digits, static_cast<std::size_t>(end - digits));
}

/// Collects what is written to it and appends it to *out when flushed or destroyed.
class Piece {
 public:
  explicit Piece(std::string* out) : out_(*out) {}
  Piece(const Piece&) = delete;
  Piece& operator=(const Piece&) = delete;
  ~Piece() { flush(); }

  Piece& operator<<(std::string_view text) {
    if (used_ + text.size() > sizeof buffer_) flush();
    if (text.size() > sizeof buffer_) {
      out_.append(text.data(), text.size());
    } else {
      std::memcpy(buffer_ + used_, text.data(), text.size());
      used_ += text.size();
    }
    return *this;
  }
  Piece& operator<<(char c) {
    if (used_ == sizeof buffer_) flush();
    buffer_[used_++] = c;
    return *this;
  }
  /// Tenths as put_tenths() writes them.
  Piece& tenths(Tenths v) {
    if (used_ + 32 > sizeof buffer_) flush();
    char* at = buffer_ + used_;
    if (v < 0) {
      *at++ = '-';
      v = -v;
    }
    at = std::to_chars(at, buffer_ + sizeof buffer_, v / 10).ptr;
    if (v % 10 != 0) {
      *at++ = '.';
      *at++ = static_cast<char>('0' + v % 10);
    }
    used_ = static_cast<std::size_t>(at - buffer_);
    return *this;
  }
  /// Two tenths with a space between: "12 -3.5".
  Piece& pair(Point p) {
    tenths(p.x) << ' ';
    return tenths(p.y);
  }
  Piece& number(long v) {
    if (used_ + 24 > sizeof buffer_) flush();
    used_ = static_cast<std::size_t>(
        std::to_chars(buffer_ + used_, buffer_ + sizeof buffer_, v).ptr - buffer_);
    return *this;
  }
  void flush() {
    out_.append(buffer_, used_);
    used_ = 0;
  }

 private:
  std::string& out_;
  char buffer_[512];
  std::size_t used_ = 0;
};

}  // namespace ridedov::map

#endif  // RIDEDOV_MAP_SVG_PIECE_H_
