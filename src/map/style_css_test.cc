/*
 * Checks the marker ink's contrast against the three quest kinds' colours in both themes, working
 * from the palette's hex values, then checks the generated CSS text against the same palette
 * table.
 */
#include "map/style_css.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "map/style.h"

namespace ridedov::map {
namespace {

// A colour's relative luminance, as the web's contrast guidelines define it.
double luminance(const std::string& hex) {
  double sum = 0;
  const double weights[] = {0.2126, 0.7152, 0.0722};
  for (std::size_t i = 0; i < 3; ++i) {
    // Takes "#rrggbb": the pairs start at 1, 3 and 5, past the '#'. In "#1f5fbf" the first is 1f,
    // 31, so c is about 0.12.
    const double c =
        static_cast<double>(std::strtol(hex.substr(1 + 2 * i, 2).c_str(), nullptr, 16)) / 255.0;
    sum += weights[i] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return sum;
}

double contrast(const std::string& a, const std::string& b) {
  const double la = luminance(a), lb = luminance(b);
  // The lighter goes on top, so the arguments' order does not matter; white and black give 1.05 /
  // 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(StyleCss, MarkerNumbersReadOnEachKindInBothThemes) {
  const StyleColour* ink = nullptr;
  for (const StyleColour& c : kStyleColours) {
    if (std::string(c.name) == "marker-ink") ink = &c;
  }
  ASSERT_NE(ink, nullptr);
  int kinds = 0;
  for (const StyleColour& c : kStyleColours) {
    const std::string name = c.name;
    if (name != "get" && name != "return" && name != "raubritter") continue;
    SCOPED_TRACE(name);
    ++kinds;
    EXPECT_GE(contrast(c.value, ink->value), 4.5);
    EXPECT_GE(contrast(c.dark, ink->dark), 4.5);
  }
  // Without this count, a kind renamed in the palette would be skipped above and its contrast
  // never checked.
  EXPECT_EQ(kinds, 3);
  EXPECT_NEAR(contrast("#ffffff", "#000000"), 21.0, 1e-9);  // the formula itself
}

TEST(StyleCss, PropertiesNameEveryColourAndSizeAndTheDarkOnesThatDiffer) {
  const std::string css = style_properties();
  const std::size_t dark = css.find("@media (prefers-color-scheme: dark)");
  ASSERT_NE(dark, std::string::npos);
  // ":root {" and a blank take 8 characters, so this also requires "get" to be the first colour.
  EXPECT_EQ(css.substr(0, dark).find("--map-get: #1f5fbf;"), 8u);
  EXPECT_NE(css.find("--map-marker-height: 18px;"), std::string::npos);
  EXPECT_NE(css.find("--map-landmark-dot: 3.5px;"), std::string::npos);
  for (const StyleColour& c : kStyleColours) {
    SCOPED_TRACE(c.name);
    const std::string light = std::string("--map-") + c.name + ": " + c.value + ";";
    const std::string shade = std::string("--map-") + c.name + ": " + c.dark + ";";
    // A missing property fails here too, as npos is greater than any position.
    EXPECT_LT(css.find(light), dark);
    if (std::string(c.value) != c.dark) {
      EXPECT_NE(css.find(shade, dark), std::string::npos);
    } else {
      EXPECT_EQ(css.find(light, dark), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace ridedov::map
