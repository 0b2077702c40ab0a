// A giver's text in the lines printed for every record: the table's texts kept with their
// lengths in fixed-size rows, so that a giver takes one copy and no search for its NUL.
#ifndef RIDEDOV_REPORT_GIVER_TEXT_H_
#define RIDEDOV_REPORT_GIVER_TEXT_H_

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "report/append.h"
#include "report/quest_view.h"

namespace ridedov::report {

/// The longest giver text, without its NUL: the table's texts, or "#" and a number.
inline constexpr std::size_t kGiverLongest = 31;

class GiverTexts {
 public:
  /// The givers kept: the table's rows; any other giver is made by giver_name when asked for.
  static constexpr int kKept = 12;

  GiverTexts() {
    for (int g = 0; g < kKept; ++g) {
      const GiverName name = giver_name(g);
      Row& row = rows_[static_cast<std::size_t>(g)];
      row.source = name.row;
      row.length = std::min(std::strlen(name.c_str()), kGiverLongest);
      std::memcpy(row.text, name.c_str(), row.length);
    }
  }

  /// "%s" of giver_name(giver) at out, whose room holds kGiverLongest + 1 bytes.
  char* put(char* out, int giver) const {
    if (giver >= 0 && giver < kKept) return put_row(out, rows_[static_cast<std::size_t>(giver)]);
    return put_text(out, giver_name(giver).c_str(), kGiverLongest);
  }

  /// "%s" of a view's giver name, `giver` being its number: kept when the name is that row's.
  char* put(char* out, const GiverName& name, int giver) const {
    if (giver >= 0 && giver < kKept && name.row != nullptr &&
        name.row == rows_[static_cast<std::size_t>(giver)].source) {
      return put_row(out, rows_[static_cast<std::size_t>(giver)]);
    }
    return put_text(out, name.c_str(), kGiverLongest);
  }

 private:
  struct Row {
    const char* source = nullptr;  // the table's text this row holds
    std::size_t length = 0;
    char text[kGiverLongest + 1] = {};
  };

  static char* put_row(char* out, const Row& row) {
    std::memcpy(out, row.text, sizeof row.text);
    return out + row.length;
  }

  Row rows_[kKept];
};

/// The one set of kept giver texts, made at its first use; it never changes after.
inline const GiverTexts& giver_texts() {
  static const GiverTexts texts;
  return texts;
}

}  // namespace ridedov::report

#endif  // RIDEDOV_REPORT_GIVER_TEXT_H_
