// The quests of one save in a compact form for a reader that counts, sorts, filters and searches
// them itself and asks for whole quests only for the few it shows: a few numbers per quest in
// marker order and one table of names, instead of tens of megabytes of JSON.
#ifndef RIDEDOV_MAP_QUEST_INDEX_H_
#define RIDEDOV_MAP_QUEST_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "report/quest_view.h"

namespace ridedov::map {

/// A name column's value for a quest without that name (no delivery place, no landmark).
constexpr std::uint32_t kNoName = 0xFFFFFFFF;

/// Appends the index of the quests at `order` (table_order's: rank r holds marker r + 1) to
/// *out, every number little-endian, in this layout:
///   u32 count, u32 urgency_names, u32 name_count, u32 names_size, u32 folded_size;
///   u32 columns of `count` values, one after another: quest index (the JSON's `index`),
///     giver name, item name, destination's shown name, delivery's shown name, nearest
///     landmark's shown name (each an entry of the names table, or kNoName);
///   u8 columns of `count` values: kind (its place in report::kQuestKinds), urgency (its place
///     among the first `urgency_names` names), flags (1: on the map, 2: no time limit);
///   zero bytes up to a multiple of 4;
///   the names table: `name_count` UTF-8 texts, each NUL-ended, `names_size` bytes in all; the
///     urgencies' names (report::urgency_name) first;
///   each name's search key (text::fold_typed_text) in the same order, each NUL-ended,
///     `folded_size` bytes in all.
/// Each name is the text the JSON document gives for that field.
void append_quest_index(const report::SaveOverview& overview, const std::vector<std::size_t>& order,
                        std::string* out);

/// Appends each number as four little-endian bytes, as the index writes its columns.
void append_u32_column(const std::vector<std::uint32_t>& values, std::string* out);

}  // namespace ridedov::map

#endif  // RIDEDOV_MAP_QUEST_INDEX_H_
