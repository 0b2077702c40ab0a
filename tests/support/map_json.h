// The map's JSON for tests of what it carries: a small world of named places to build saves on,
// and the document render_json writes for an overview, parsed.
#ifndef RIDEDOV_TESTS_SUPPORT_MAP_JSON_H_
#define RIDEDOV_TESTS_SUPPORT_MAP_JSON_H_

#include <gtest/gtest.h>

#include <string>

#include "map/render.h"
#include "report/quest_view.h"
#include "support/json_value.h"
#include "support/save_builder.h"

namespace ridedov::fixture {

/// Saved on 12/5/1421 by "Wenna" at "Brackwater Inn"; landmarks in slots 0 to 3 (slot 1 with a
/// long name, slot 3 without one), places in slot 100 ("Old Quarry") and 101 (nameless).
inline SaveBuilder map_world() {
  SaveBuilder save;
  save.first_text("Wenna").second_text("Brackwater Inn").header(12, 4, 1421, 2);
  save.location(0, 0, 0, "Aldermoor").location(1, 400, 0, "Skelderwick Bay");
  save.location(2, 0, 300, "Tarnby").location(3, 2000, 2000, "");
  save.location(100, 390, 20, "Old Quarry").location(101, 1990, 1990, "");
  return save;
}

/// The JSON render_json writes for `overview`, parsed; a document that does not parse fails the
/// test, with the fault and the text.
inline JsonValue map_json_of(const report::SaveOverview& overview) {
  std::string text;
  map::render_json(overview, &text);
  JsonValue doc;
  std::string error;
  EXPECT_TRUE(parse_json(text, &doc, &error)) << error << "\n" << text;
  return doc;
}

}  // namespace ridedov::fixture

#endif  // RIDEDOV_TESTS_SUPPORT_MAP_JSON_H_
