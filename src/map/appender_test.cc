#include "map/appender.h"

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <string>
#include <vector>

#include "map/svg_piece.h"

namespace ridedov::map {
namespace {

std::string chars_of(long v) {
  char text[32];
  return std::string(text, static_cast<std::size_t>(std::to_chars(text, text + 32, v).ptr - text));
}

// Numbers are taken from the four-digit table a block at a time: every width, each side of a
// block's edge and the longest, as std::to_chars writes them; tenths as put_tenths does.
TEST(Appender, NumbersAndTenthsAsTheirOtherWriters) {
  std::string text;
  std::string want;
  {
    Appender a(&text);
    const long kEdges[] = {0,     9,     10,       99,        100,          999,      1000,    9999,
                           10000, 10001, 99999999, 100000000, 123456789012, LONG_MAX, LONG_MIN};
    for (const long edge : kEdges) {
      // Each edge, its negation and its neighbours, those a long can hold.
      std::vector<long> values = {edge};
      if (edge != LONG_MIN) values.insert(values.end(), {-edge, edge - 1});
      if (edge != LONG_MAX) values.push_back(edge + 1);
      for (const long v : values) {
        a.number(v) << ' ';
        want += chars_of(v) + ' ';
      }
    }
    for (Tenths v = -200005; v <= 200005; v += 7) {
      a.tenths(v) << ',';
      put_tenths(v, &want);
      want += ',';
    }
  }
  EXPECT_EQ(want, text);
}

// The text grows a little at a time while it is written, and is cut to what was written
// whenever it is settled: another writer then appends to it, or takes it away, in between.
TEST(Appender, SettledTextHoldsWhatWasWrittenAndWritingFollowsIt) {
  std::string text = "kept ";
  std::string want = "kept ";
  Appender a(&text);
  for (int i = 0; i < 5000; ++i) {
    a << "piece " << std::string_view("made ") << 'c';
    a.number(i);
    want += "piece made c" + std::to_string(i);
    if (i % 1000 == 999) {
      ASSERT_EQ(want, a.settled());
      ASSERT_EQ(want.size(), a.size());
      a.settled() += "|between|";
      want += "|between|";
    }
  }
  a << ShortPiece("raubritter") << ShortPiece("") << ShortPiece("seventeen letters");
  want += "raubritterseventeen letter";  // sixteen bytes at most
  char* room = a.room(3000);
  std::fill_n(room, 3000, 'x');
  a.commit(room + 2);
  want += "xx";
  EXPECT_EQ(want, a.settled());
  a.settled().clear();
  a << "after";
  EXPECT_EQ("after", a.settled());
}

}  // namespace
}  // namespace ridedov::map
