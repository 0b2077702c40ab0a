// The map's colours and sizes, one name each, in one place. The kinds' colours, the marker's
// size and the other measures a page or script must agree with are listed in kStyleColours
// and kStyleSizes, the tables from which the map's HTML and the page write their style sheets'
// custom properties (style_css.h), so every view shows the same palette and its dark variant.
#ifndef RIDEDOV_MAP_STYLE_H_
#define RIDEDOV_MAP_STYLE_H_

#include <algorithm>

#include "map/geometry.h"
#include "report/quest_view.h"

namespace ridedov::map {

// Colours, as the SVG writes them.
// The kinds' colours carry the markers' white numbers at 4.5:1 or more (style_css_test.cc).
inline constexpr const char* kGetColour = "#1f5fbf";         ///< a Get marker, its arrow, a ring
inline constexpr const char* kReturnColour = "#2a7a36";      ///< a Return marker
inline constexpr const char* kRaubritterColour = "#b8322a";  ///< a Raubritter marker
inline constexpr const char* kPlaceColour = "#6b6b6b";       ///< an other place's dot
inline constexpr const char* kPlaceNameColour = "#5e5e5e";   ///< an other place's name
inline constexpr const char* kLandmarkColour = "#222222";    ///< a landmark's dot and name
inline constexpr const char* kInkColour = "#1a1a1a";         ///< the caption, legend and north
inline constexpr const char* kPaperColour = "#fbf8ef";
inline constexpr const char* kFrameColour = "#c8c2b0";
inline constexpr const char* kLeaderColour = "#444444";     ///< the line to a moved marker grid
inline constexpr const char* kMarkerInkColour = "#ffffff";  ///< a marker's number and outline

// Sizes, in tenths of a pixel.
inline constexpr Tenths kMapSpan = 10000;  ///< the framed area's longer side, at least
inline constexpr Tenths kMargin = 400;     ///< around the framed area
inline constexpr Tenths kCaption = 350;    ///< the header line above the map
inline constexpr Tenths kMinWidth = 7600;  ///< room for the legend however narrow the map
inline constexpr Tenths kMarkerHeight = 180;
inline constexpr Tenths kMarkerGap = 30;         ///< between markers that share a spot
inline constexpr Tenths kMarkerDigit = 70;       ///< the room one digit takes in a marker
inline constexpr Tenths kMarkerNumberDrop = 35;  ///< the number's baseline below the centre
inline constexpr Tenths kCaptionFont = 140;
inline constexpr Tenths kCaptionBaseline = 250;  ///< the caption's first line, below the top
inline constexpr Tenths kCaptionLine = 190;      ///< from one caption line to the next
inline constexpr Tenths kNorthBelow = 230;  ///< the north arrow's letter and a margin, below it
inline constexpr Tenths kLabelFont = 110;
inline constexpr Tenths kLegendFont = 120;
inline constexpr Tenths kLandmarkDot = 35;  ///< radii
inline constexpr Tenths kPlaceDot = 20;
inline constexpr Tenths kRing = 70;
inline constexpr Tenths kHead = 80;      ///< an arrowhead's length
inline constexpr Tenths kLabelGap = 30;  ///< between a label and what it names
inline constexpr Tenths kTieFrom = 120;  ///< a label farther than this from its dot is tied to it
inline constexpr Tenths kLegendLine = 280;
inline constexpr Tenths kLegendSample = 300;  ///< a legend line's sample and its space

/// A colour's name (a style sheet's --map-<name>), its value as the SVG writes it, and its
/// value on a dark screen.
struct StyleColour {
  const char* name;
  const char* value;
  const char* dark;
};
inline constexpr StyleColour kStyleColours[] = {
    {"get", kGetColour, kGetColour},
    {"return", kReturnColour, kReturnColour},
    {"raubritter", kRaubritterColour, kRaubritterColour},
    {"line", kGetColour, "#7fb0ff"},  ///< a Get item's line, its head and the delivery ring
    {"place", kPlaceColour, "#a19d94"},
    {"place-name", kPlaceNameColour, "#b4b0a6"},
    {"landmark", kLandmarkColour, "#e8e6e1"},
    {"ink", kInkColour, "#e8e6e1"},
    {"paper", kPaperColour, "#1d1f21"},
    {"frame", kFrameColour, "#4a4740"},
    {"leader", kLeaderColour, "#b4b0a6"},
    {"marker-ink", kMarkerInkColour, kMarkerInkColour},
    {"marker-edge", kMarkerInkColour, "#1d1f21"},  ///< a marker's outline, on the paper
};

struct StyleSize {
  const char* name;
  Tenths tenths;
};
inline constexpr StyleSize kStyleSizes[] = {
    {"marker-height", kMarkerHeight}, {"marker-gap", kMarkerGap},
    {"marker-digit", kMarkerDigit},   {"label-font", kLabelFont},
    {"legend-font", kLegendFont},     {"landmark-dot", kLandmarkDot},
    {"place-dot", kPlaceDot},         {"ring", kRing},
};

/// A kind's colour.
inline const char* colour_of(report::QuestKind kind) {
  switch (kind) {
    case report::QuestKind::kGet:
      return kGetColour;
    case report::QuestKind::kReturn:
      return kReturnColour;
    case report::QuestKind::kRaubritter:
      break;
  }
  return kRaubritterColour;
}

/// A marker's half width: room for its number's digits, and never narrower than it is tall.
inline Tenths marker_half_width(int number) {
  Tenths digits = 1;
  for (int n = number; n >= 10; n /= 10) ++digits;
  return std::max<Tenths>(kMarkerHeight / 2, (digits * kMarkerDigit + 60) / 2);
}

/// The same for a marker of `kind`: a Raubritter's pointed ends narrow towards its middle's
/// height, so it is wider by what they take at the digits' height.
inline Tenths marker_half_width(int number, report::QuestKind kind) {
  const Tenths plain = marker_half_width(number);
  return kind == report::QuestKind::kRaubritter ? plain + 40 : plain;
}

}  // namespace ridedov::map

#endif  // RIDEDOV_MAP_STYLE_H_
