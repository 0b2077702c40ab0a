/*
 * Turns legend lines into markup or JSON, appended to the caller's string, which is never cleared
 * here. Both forms draw a sample through append_legend_sample, the HTML straight into the output
 * and the JSON by way of a string of its own. Both then walk the line's name spans with a cursor,
 * which needs the spans in order, apart from each other and within the words.
 */
#include "map/legend_writer.h"

#include <string_view>

#include "map/escape.h"
#include "map/style.h"
#include "report/quest_kind.h"

namespace ridedov::map {

namespace {

// A legend line's sample: a small picture in the map's own shapes, whose colours the style's
// custom properties give (map_view.css), the SVG's own as a fallback.
void put_sample_shapes(const LegendLine& line, std::string* out) {
  using report::QuestKind;
  // A std::string, so that the literals below can be joined to it with +.
  const std::string get = kGetColour;
  switch (line.sample) {
    // Each branch stops inside the open fill attribute, and the shared ending closes it. A kind
    // that is neither kGet nor kReturn gets the diamond.
    case LegendLine::kShape:
      *out += line.kind == QuestKind::kGet
                  ? "<circle class=\"get\" cx=\"12\" cy=\"9\" r=\"8\" fill=\"" + get
              : line.kind == QuestKind::kReturn ? std::string(
                                                      "<rect class=\"return\" x=\"4\" y=\"1\" "
                                                      "width=\"16\" height=\"16\" fill=\"") +
                                                      kReturnColour
                                                : std::string(
                                                      "<path class=\"raubritter\" "
                                                      "d=\"M12,0L21,9L12,18L3,9Z\" fill=\"") +
                                                      kRaubritterColour;
      *out += "\"/>";
      break;
    // The shaft ends at x = 16 and the head's base is at 15, so they overlap and no gap shows.
    case LegendLine::kArrow:
      *out += "<g class=\"line\"><line x1=\"1\" y1=\"9\" x2=\"16\" y2=\"9\" stroke=\"" + get +
              "\" stroke-width=\"1.6\" stroke-dasharray=\"4 2\"/><path d=\"M23,9L15,5.4L15,12.6Z\" "
              "fill=\"" +
              get + "\"/></g>";
      break;
    case LegendLine::kRing:
      *out += "<circle class=\"ring\" cx=\"12\" cy=\"9\" r=\"7\" fill=\"none\" stroke=\"" + get +
              "\" stroke-width=\"2\"/><circle class=\"place\" cx=\"12\" cy=\"9\" r=\"2\" fill=\"" +
              kPlaceColour + "\"/>";
      break;
    case LegendLine::kLandmark:
      *out += std::string("<circle class=\"landmark\" cx=\"12\" cy=\"9\" r=\"3.5\" fill=\"") +
              kLandmarkColour + "\"/>";
      break;
    case LegendLine::kPlace:
      *out += std::string("<circle class=\"place\" cx=\"12\" cy=\"9\" r=\"2\" fill=\"") +
              kPlaceColour + "\"/>";
      break;
    case LegendLine::kNorth:
      *out += std::string("<path class=\"sample-ink\" d=\"M12,0L17,17L12,13L7,17Z\" fill=\"") +
              kInkColour + "\"/>";
      break;
    case LegendLine::kNone:
      break;
  }
}

// A legend line's words, each name in them isolated, so that its writing direction never
// turns the words after it.
void put_legend_words(const LegendLine& line, std::string* out) {
  // `at` is the end of what is written so far. In "Beyond this view: Fen (E)" the name is [18,
  // 21): bytes 0 to 18 go out as text, then the name, and " (E)" is left for the last call.
  // Without names that call writes the whole line.
  std::size_t at = 0;
  for (const LegendLine::Span& name : line.names) {
    xml_text(std::string_view(line.words).substr(at, name.begin - at), out);
    *out += "<bdi>";
    xml_text(std::string_view(line.words).substr(name.begin, name.end - name.begin), out);
    *out += "</bdi>";
    at = name.end;
  }
  xml_text(std::string_view(line.words).substr(at), out);
}

const char* sample_name(const LegendLine& line) {
  switch (line.sample) {
    case LegendLine::kShape:
      return report::quest_kind_name(line.kind);
    case LegendLine::kArrow:
      return "arrow";
    case LegendLine::kRing:
      return "ring";
    case LegendLine::kLandmark:
      return "landmark";
    case LegendLine::kPlace:
      return "place";
    case LegendLine::kNorth:
      return "north";
    case LegendLine::kNone:
      break;
  }
  return "";
}

}  // namespace

// A line without a sample adds nothing, not even an empty <svg>. The shapes' coordinates are in
// the 24 by 18 viewBox. The picture is hidden from screen readers, as the words beside it carry
// the meaning.
void append_legend_sample(const LegendLine& line, bool standalone, std::string* out) {
  if (line.sample == LegendLine::kNone) return;
  *out += standalone ? "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 18\""
                     : "<svg viewBox=\"0 0 24 18\"";
  *out += " aria-hidden=\"true\">";
  put_sample_shapes(line, out);
  *out += "</svg>";
}

void append_legend_items(const std::vector<LegendLine>& lines, std::string* out) {
  for (const LegendLine& line : lines) {
    *out += "<li>";
    append_legend_sample(line, /*standalone=*/false, out);
    *out += "<span>";
    put_legend_words(line, out);
    *out += "</span></li>\n";
  }
}

void append_legend_json(const std::vector<LegendLine>& lines, std::string* out) {
  *out += '[';
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const LegendLine& line = lines[i];
    *out += i == 0 ? "{\"sample\":" : ",{\"sample\":";
    json_string(sample_name(line), out);
    // Built apart, because the markup's own quotes must be escaped by json_string before it can
    // stand as a JSON value.
    std::string picture;
    append_legend_sample(line, /*standalone=*/true, &picture);
    *out += ",\"svg\":";
    json_string(picture, out);
    *out += ",\"words\":[";
    const std::string_view words = line.words;
    std::size_t at = 0;
    // A text entry is written before each name even when it is empty, and one after the last, so n
    // names give 2n + 1 entries and position alone tells a name from text. The words skip xml_text
    // here: they are plain text, not markup.
    for (const LegendLine::Span& name : line.names) {
      json_string(words.substr(at, name.begin - at), out);
      *out += ',';
      json_string(words.substr(name.begin, name.end - name.begin), out);
      *out += ',';
      at = name.end;
    }
    json_string(words.substr(at), out);
    *out += "]}";
  }
  *out += ']';
}

}  // namespace ridedov::map
