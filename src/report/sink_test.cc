#include "report/sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "report/append.h"

namespace ridedov::report {
namespace {

// Runs body with a sink on a temporary file and returns all that reached the file.
template <typename Body>
std::string printed(Body body) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(nullptr, file);
  if (file == nullptr) return "";
  {
    Sink out(file);
    body(out);
    EXPECT_TRUE(out.flush());
  }
  std::string text;
  std::rewind(file);
  char chunk[1 << 16];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) != 0;) text.append(chunk, n);
  std::fclose(file);
  return text;
}

// What vsnprintf makes of a format: the bytes the sink must match.
std::string reference(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string reference(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(static_cast<std::size_t>(length), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

// Compares texts of megabytes without printing them whole: the first difference and what
// surrounds it.
void expect_same_text(const std::string& want, const std::string& got) {
  if (want == got) return;
  std::size_t at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
  const std::size_t from = at < 40 ? 0 : at - 40;
  ADD_FAILURE() << "first difference at byte " << at << " of " << want.size() << " (got "
                << got.size() << ")\n  want: \"" << want.substr(from, 80) << "\"\n  got:  \""
                << got.substr(from, 80) << '"';
}

// Every int near zero, where widths and signs change; the powers of ten and of sixteen and
// their neighbours on both sides; the extremes; and an even spread over the whole range.
std::vector<int> sweep_values() {
  std::vector<int> values;
  for (int v = -70000; v <= 70000; ++v) values.push_back(v);
  for (const long long base : {10LL, 16LL}) {
    for (long long p = base; p <= INT_MAX; p *= base) {
      for (const long long v : {p - 1, p, p + 1, -p - 1, -p, -p + 1}) {
        if (v >= INT_MIN && v <= INT_MAX) values.push_back(static_cast<int>(v));
      }
    }
  }
  for (const int v : {INT_MIN, INT_MIN + 1, INT_MAX - 1, INT_MAX}) values.push_back(v);
  for (long long v = INT_MIN; v <= INT_MAX; v += 65521) values.push_back(static_cast<int>(v));
  return values;
}

// One format, given to the sink and to snprintf alike; a macro, so that each stays a literal
// that the compiler checks against its argument.
template <typename T>
struct Conversion {
  const char* format;
  void (*sink)(Sink&, T);
  std::string (*want)(T);
};
#define CONVERSION(T, f)                                                            \
  Conversion<T> {                                                                   \
    f, [](Sink& out, T v) { out.print(f, v); }, [](T v) { return reference(f, v); } \
  }

TEST(SinkPrint, DecimalConversionsMatchVsnprintfForEveryValueSwept) {
  // The report's own conversions first, then other widths, with and without the 0 flag, up to
  // the widest taken directly and beyond.
  const Conversion<int> kFormats[] = {
      CONVERSION(int, "%d"),    CONVERSION(int, "%2d"),    CONVERSION(int, "%4d"),
      CONVERSION(int, "%02d"),  CONVERSION(int, "%4d "),   CONVERSION(int, "/%02d"),
      CONVERSION(int, "%1d"),   CONVERSION(int, "%3d"),    CONVERSION(int, "%5d"),
      CONVERSION(int, "%11d"),  CONVERSION(int, "%12d"),   CONVERSION(int, "%99d"),
      CONVERSION(int, "%0d"),   CONVERSION(int, "%03d"),   CONVERSION(int, "%04d"),
      CONVERSION(int, "%011d"), CONVERSION(int, "%012d"),  CONVERSION(int, "%099d"),
      CONVERSION(int, "%100d"), CONVERSION(int, "%0100d"),
  };
  const std::vector<int> values = sweep_values();
  for (const Conversion<int>& c : kFormats) {
    SCOPED_TRACE(c.format);
    std::string want;
    for (const int v : values) want += c.want(v);
    // One sink for the whole sweep, so the output crosses the buffer's end at every offset.
    expect_same_text(want, printed([&](Sink& out) {
                       for (const int v : values) c.sink(out, v);
                     }));
  }
}

TEST(SinkPrint, HexadecimalConversionsMatchVsnprintfForEveryValueSwept) {
  const Conversion<unsigned> kFormats[] = {
      CONVERSION(unsigned, "%02X"), CONVERSION(unsigned, "  %02X "), CONVERSION(unsigned, "%X"),
      CONVERSION(unsigned, "%4X"),  CONVERSION(unsigned, "%04X"),    CONVERSION(unsigned, "%8X"),
      CONVERSION(unsigned, "%08X"), CONVERSION(unsigned, "%9X"),     CONVERSION(unsigned, "%09X"),
      CONVERSION(unsigned, "%99X"), CONVERSION(unsigned, "%099X"),
  };
  std::vector<unsigned> values;
  for (unsigned v = 0; v <= 0x2FFFF; ++v) values.push_back(v);
  for (const int v : sweep_values()) values.push_back(static_cast<unsigned>(v));
  for (const Conversion<unsigned>& c : kFormats) {
    SCOPED_TRACE(c.format);
    std::string want;
    for (const unsigned v : values) want += c.want(v);
    expect_same_text(want, printed([&](Sink& out) {
                       for (const unsigned v : values) c.sink(out, v);
                     }));
  }
}

TEST(SinkPrint, TextsComeByteForByteWhateverTheyHold) {
  std::vector<std::string> texts = {"",        "Velmark", "100%",
                                    "%d%s%%%", "a\nb\tc", std::string(80, 'w')};
  std::string every_byte;
  for (int b = 1; b < 256; ++b) {
    texts.push_back(std::string(1, static_cast<char>(b)));
    every_byte.push_back(static_cast<char>(b));
  }
  texts.push_back(every_byte);
  // Around the buffer's size, and well beyond it.
  for (const std::size_t n : {65535u, 65536u, 65537u, 200000u})
    texts.push_back(std::string(n, 'q'));

  const Conversion<const char*> kFormats[] = {
      CONVERSION(const char*, "%s"),       CONVERSION(const char*, "Get %s from "),
      CONVERSION(const char*, "to: %s"),   CONVERSION(const char*, " (near %s) "),
      CONVERSION(const char*, "%5s|"),     CONVERSION(const char*, "%99s|"),
      CONVERSION(const char*, "[%s%%]\n"),
  };
  for (const Conversion<const char*>& c : kFormats) {
    SCOPED_TRACE(c.format);
    std::string want;
    for (int round = 0; round < 3; ++round) {
      for (const std::string& t : texts) want += c.want(t.c_str());
    }
    // Several rounds, so that the long texts meet the buffer at different fill levels.
    expect_same_text(want, printed([&](Sink& out) {
                       for (int round = 0; round < 3; ++round) {
                         for (const std::string& t : texts) c.sink(out, t.c_str());
                       }
                     }));
  }
}

TEST(SinkPrint, TheReportsFormatsWithSeveralValuesMatchVsnprintf) {
  const int kEdges[] = {INT_MIN, -32768, -10000, -1000, -999,  -100,  -99,   -10,    -9,
                        -1,      0,      1,      9,     10,    99,    100,   999,    1000,
                        1499,    9999,   10000,  32767, 32768, 65535, 65536, INT_MAX};
  constexpr int kCount = sizeof kEdges / sizeof kEdges[0];
  std::string want;
  const std::string got = printed([&](Sink& out) {
    for (int i = 0; i < kCount * kCount; ++i) {
      // Four values drawn from the edges in differing order.
      const int a = kEdges[i % kCount];
      const int b = kEdges[(i / kCount) % kCount];
      const int c = kEdges[(i * 7 + 3) % kCount];
      const int d = kEdges[(i * 11 + 5) % kCount];
      out.print("%2d %4d/%02d/%02d ", a, b, c, d);
      want += reference("%2d %4d/%02d/%02d ", a, b, c, d);
      out.print("%4d/%02d/%02d\n", b, c, d);
      want += reference("%4d/%02d/%02d\n", b, c, d);
      out.print("(no limit from %4d/%02d/%02d)", c, d, a);
      want += reference("(no limit from %4d/%02d/%02d)", c, d, a);
      out.print("Quests for RXSAVE%s.SAV %s %s %d/%d/%d  %d\n\n", "07", "", "Ada", a, b, c, d);
      want +=
          reference("Quests for RXSAVE%s.SAV %s %s %d/%d/%d  %d\n\n", "07", "", "Ada", a, b, c, d);
      out.print("\nevents que: %d\n\n", a);
      want += reference("\nevents que: %d\n\n", a);
    }
  });
  expect_same_text(want, got);
}

TEST(SinkPrint, OtherConversionsGoThroughVsnprintfFromWhereTheyStart) {
  const long wide = 1L << 40;
  std::string want;
  const std::string got = printed([&](Sink& out) {
    for (const int v : {-5, 0, 7, 12345}) {
      out.print("%-4d|%+d|% d|%.3d|%x|%c|%u|", v, v, v, v, static_cast<unsigned>(v), 'A' + v % 26,
                static_cast<unsigned>(v));
      want += reference("%-4d|%+d|% d|%.3d|%x|%c|%u|", v, v, v, v, static_cast<unsigned>(v),
                        'A' + v % 26, static_cast<unsigned>(v));
      // Taken directly up to the flag, then left to vsnprintf with the arguments that remain.
      out.print("%4d %s %-3d %s|%d\n", v, "Kelford", v, "Orrin", v);
      want += reference("%4d %s %-3d %s|%d\n", v, "Kelford", v, "Orrin", v);
      out.print("%ld %5.1f %#X %%\n", wide, v / 4.0, static_cast<unsigned>(v));
      want += reference("%ld %5.1f %#X %%\n", wide, v / 4.0, static_cast<unsigned>(v));
    }
    // Longer than the buffer, formatted by vsnprintf.
    out.print("%-70000d|\n", 42);
    want += reference("%-70000d|\n", 42);
  });
  expect_same_text(want, got);
}

}  // namespace
}  // namespace ridedov::report

namespace ridedov::report {
namespace {

TEST(SinkToString, GetsTheSameBytesAsAStreamPastTheBuffer) {
  const std::string long_text(70000, 'q');
  const auto body = [&long_text](Sink& out) {
    for (int i = 0; i < 9000; ++i) out.print("%4d/%02X %s|", i, i, "Holt");
    out.text(long_text);
    out.print("%5.1f %s\n", 2.5, long_text.c_str());  // the vsnprintf path, wider than the buffer
  };
  std::string text;
  {
    Sink out(&text);
    body(out);
    EXPECT_TRUE(out.flush());
  }
  EXPECT_EQ(printed(body), text);
}

}  // namespace
}  // namespace ridedov::report

namespace ridedov::report {
namespace {

// A typed append beside the printf format whose bytes it must give, each a literal the
// compiler checks; the calls with a template argument list go in parentheses for the macro.
template <typename T>
struct Typed {
  const char* format;
  char* (*put)(char*, T);
  std::string (*want)(T);
};
#define TYPED(T, f, call)                                                     \
  Typed<T> {                                                                  \
    f, [](char* p, T v) { return call; }, [](T v) { return reference(f, v); } \
  }

// Every value through one sink, each in a room of its own, so the appends meet the buffer's
// end at every offset.
template <typename T>
void expect_typed_matches(const Typed<T>& c, const std::vector<T>& values) {
  SCOPED_TRACE(c.format);
  std::string want;
  for (const T v : values) want += c.want(v);
  expect_same_text(want, printed([&](Sink& out) {
                     for (const T v : values) {
                       char* p = out.reserve(64);
                       out.commit(c.put(p, v));
                     }
                   }));
}

TEST(TypedAppends, NumbersMatchTheirFormatsForEveryValueSwept) {
  const Typed<int> kDecimal[] = {
      TYPED(int, "%2d", put_int<2>(p, v)),          TYPED(int, "%4d", put_int<4>(p, v)),
      TYPED(int, "%02d", (put_int<2, true>(p, v))), TYPED(int, "%04d", (put_int<4, true>(p, v))),
      TYPED(int, "%1d", put_int<1>(p, v)),          TYPED(int, "%8d", put_int<8>(p, v)),
      TYPED(int, "%08d", (put_int<8, true>(p, v))), TYPED(int, "%d", put_int(p, v, 0)),
      TYPED(int, "%11d", put_int(p, v, 11)),        TYPED(int, "%05d", put_int(p, v, 5, true)),
  };
  const std::vector<int> values = sweep_values();
  for (const Typed<int>& c : kDecimal) expect_typed_matches(c, values);

  std::vector<unsigned> patterns;
  for (unsigned v = 0; v <= 0x2FFFF; ++v) patterns.push_back(v);
  for (const int v : values) patterns.push_back(static_cast<unsigned>(v));
  const Typed<unsigned> kHex[] = {TYPED(unsigned, "%02X", put_hex02(p, v)),
                                  TYPED(unsigned, "  %02X ", put_hex_column(p, v)),
                                  TYPED(unsigned, "%04X", put_hex(p, v, 4, true)),
                                  TYPED(unsigned, "%3X", put_hex(p, v, 3, false))};
  for (const Typed<unsigned>& c : kHex) expect_typed_matches(c, patterns);
}

TEST(TypedAppends, DatesMatchTheirFormat) {
  const int kParts[] = {-32768, -1000, -10, -1, 0, 1, 9, 10, 99, 100, 1499, 9999, 10000, 32767};
  std::string want;
  const std::string got = printed([&](Sink& out) {
    for (const int year : kParts) {
      for (const int month : kParts) {
        for (const int day : kParts) {
          want += reference("%4d/%02d/%02d", year, month, day);
          char* p = out.reserve(64);
          out.commit(put_date(p, year, month, day));
        }
      }
    }
  });
  expect_same_text(want, got);
}

TEST(TypedAppends, TextsEndAtTheirNulOrTheirField) {
  struct Case {
    std::string field;  // the bytes of a 6-byte field
    const char* want;
  };
  const Case kCases[] = {{std::string("\0abcde", 6), ""},
                         {std::string("A\0cdef", 6), "A"},
                         {std::string("Holt5\0", 6), "Holt5"},
                         {"Kelmar", "Kelmar"},  // no NUL: the whole field
                         {std::string("\xff\x80\x01%s\0", 6), "\xff\x80\x01%s"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.want);
    char out[32];
    EXPECT_EQ(c.want, std::string(out, put_field<6>(out, c.field.data())));
    EXPECT_EQ(c.want, std::string(out, put_text(out, c.field.data(), 6)));
  }
  // Wide fields are searched eight bytes at a time: a NUL at every place, among bytes that
  // look like one to a careless word test (0x01 after it, 0x80 and 0xFF around it).
  for (const char filler : {'a', '\x01', '\x80', '\xff'}) {
    for (std::size_t nul = 0; nul <= 46; ++nul) {
      SCOPED_TRACE(testing::Message() << "NUL at " << nul << ", filler " << int{filler});
      std::string field(46, filler);
      if (nul < field.size()) field[nul] = '\0';
      if (nul + 1 < field.size()) field[nul + 1] = '\x01';
      char wide[64];
      EXPECT_EQ(field.substr(0, nul), std::string(wide, put_field<46>(wide, field.data())));
      EXPECT_EQ(std::min<std::size_t>(nul, 20), field_length<20>(field.data()));
    }
  }
  char out[32];
  EXPECT_EQ("Merchant", std::string(out, put_text(out, "Merchant", 31)));
  EXPECT_EQ("Get ", std::string(out, put_literal(out, "Get ")));
}

// Takes what a sink writes to a device, and can be made to fail.
class RecordingOutput final : public platform::ByteOutput {
 public:
  int write(std::string_view bytes) override {
    if (fail_with != 0) return fail_with;
    written.append(bytes);
    return 0;
  }
  int flush() override {
    ++flushes;
    return 0;
  }

  std::string written;
  int flushes = 0;
  int fail_with = 0;
};

TEST(SinkTextMode, ConvertsTheTextArgumentsOnly) {
  struct Case {
    text::TextMode mode;
    std::string want;
  };
  const Case kCases[] = {
      {text::TextMode::kRaw, "Get \x1b[31mK\xA4l\x07 at %s 5|\n   \xA4|\n"},
      {text::TextMode::kUtf8, "Get \u2190[31mK\u00F1l\u2022 at %s 5|\n   \u00F1|\n"},
      {text::TextMode::kSafeBytes, "Get ?[31mK\xA4l? at %s 5|\n   \xA4|\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    EXPECT_EQ(c.want, printed([&](Sink& out) {
                out.set_text_mode(c.mode);
                out.print("Get %s at %%s %d|\n", "\x1b[31mK\xA4l\x07", 5);
                out.print("%4s|\n", "\xA4");  // padded by stored bytes, one glyph each
              }));
  }
}

TEST(SinkTextMode, FormatsLeftToVsnprintfAreShownAsWellKeepingLineFeeds) {
  const std::string got = printed([](Sink& out) {
    out.set_text_mode(text::TextMode::kUtf8);
    out.print("%-3d|%s|%.2s\n", 7, "\x1b[2J", "\x84\x94\x81");
  });
  EXPECT_EQ("7  |\u2190[2J|\u00E4\u00F6\n", got);
}

TEST(SinkTextMode, LongTextsPastTheBufferAreShownWhole) {
  const std::string stored(200000, '\x1b');
  std::string want;
  for (std::size_t i = 0; i < stored.size(); ++i) want += "\u2190";
  const std::string got = printed([&](Sink& out) {
    out.set_text_mode(text::TextMode::kUtf8);
    for (int i = 0; i < 3; ++i) out.print("%s|", stored.c_str());
  });
  expect_same_text(want + "|" + want + "|" + want + "|", got);
}

TEST(SinkToDevice, GetsTheSameBytesAsAStreamAndIsFlushed) {
  const auto body = [](Sink& out) {
    out.set_text_mode(text::TextMode::kUtf8);
    for (int i = 0; i < 9000; ++i) out.print("%4d/%02X %s|\n", i, i, "K\x84l");
    out.text(std::string(70000, 'q'));
    out.print("%5.1f %s\n", 2.5, std::string(70000, '\x94').c_str());
  };
  RecordingOutput device;
  {
    Sink out(&device);
    body(out);
    EXPECT_TRUE(out.flush());
    EXPECT_EQ(1, device.flushes);
  }
  EXPECT_EQ(printed(body), device.written);
}

TEST(SinkToDevice, AFailedWriteIsReportedWithItsErrorNumber) {
  RecordingOutput device;
  device.fail_with = EIO;
  Sink out(&device);
  out.print("%s\n", "Holt5");
  EXPECT_FALSE(out.flush());
  EXPECT_EQ(EIO, out.error_number());
}

}  // namespace
}  // namespace ridedov::report
