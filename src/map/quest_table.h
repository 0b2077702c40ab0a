// The quests as the page's table shows them: one row per listed quest, sorted by deadline with
// the quests without a time limit last, every cell a UTF-8 text ready for any format. The row's
// number is the number of the quest's marker on the map. A row holds its numbers alone; its
// texts are made when a view writes them, so that a table of thousands is never held as text.
#ifndef RIDEDOV_MAP_QUEST_TABLE_H_
#define RIDEDOV_MAP_QUEST_TABLE_H_

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "data/save_file.h"
#include "map/appender.h"
#include "map/escape.h"
#include "report/quest_list.h"
#include "report/quest_view.h"
#include "report/urgency.h"

namespace ridedov::map {

/// A row's numbers and marks: what the map's layout and every view read of it. Its texts are
/// made by table_cells, or written straight into a view by the append_ functions below.
struct QuestTableRow {
  int marker = 0;  ///< 1 for the first row: the number on the quest's map marker
  int quest = 0;   ///< index into SaveOverview::quests, whose view holds the record's number
  report::QuestKind kind = report::QuestKind::kRaubritter;
  report::Urgency urgency = report::Urgency::kNone;  ///< report::urgency_of the quest
  long days_left = 0;  ///< deadline minus the save's date, in days, when has_days_left
  bool has_days_left = false;
  bool on_map = false;
  bool has_line = false;  ///< a Get quest whose line to the delivery place is drawn
};

/// A row's cells, every one a UTF-8 text.
struct QuestTableCells {
  std::string kind_name;    ///< report::quest_kind_title: "Get", "Return" or "Raubritter"
  std::string giver;        ///< "Mayor", or "#12" beyond the table
  std::string item;         ///< empty for a Raubritter quest
  std::string destination;  ///< the place's shown name, with "(NE of Tarnby)" beyond the
                            ///< landmarks, the landmark named in full
  std::string delivery;     ///< a Get quest's delivery place, shown; empty for the other kinds
  std::string start;        ///< "1421/05/02", as the listing writes dates
  std::string deadline;     ///< "1421/10/30", or "no limit"
  std::string time_left;    ///< "171 days", "1 day", "due today", "3 days overdue", "no limit",
                            ///< or "unknown" when either date is no calendar date
  std::string entry;        ///< the listing's entry, its lines joined by "\n"
  std::string off_map;      ///< why the quest has no marker; empty when it has one
  std::string no_line;      ///< for a Get quest without its line: why
};

/// The names a view writes on every row, each looked up once for the whole table: the kind's
/// (report::quest_kind_name) and the urgency's (report::urgency_name).
class RowNames {
 public:
  RowNames();
  const ShortPiece& kind(report::QuestKind kind) const { return kinds_[static_cast<int>(kind)]; }
  const ShortPiece& urgency(report::Urgency urgency) const {
    return urgencies_[static_cast<int>(urgency)];
  }

 private:
  ShortPiece kinds_[3];
  ShortPiece urgencies_[5];
};

/// The rows, sorted by deadline (year, month, day as stored), quests without a limit last, equal
/// deadlines in queue order. Time left is counted from the save's date (report::days_left).
std::vector<QuestTableRow> quest_table(const report::SaveOverview& overview);

/// The table's order: indices into SaveOverview::quests, by the rule of quest_table.
std::vector<std::size_t> table_order(const report::SaveOverview& overview);

/// is_drawn of every slot of one overview, looked up in a table made once: a table of thousands
/// of quests asks it twice a row.
class DrawnSlots {
 public:
  explicit DrawnSlots(const report::SaveOverview& overview);
  /// is_drawn(place, overview).
  bool drawn(const report::PlaceRef& place) const {
    return place.in_table && place.slot >= 0 && place.slot < data::kLocationSlots &&
           drawn_[static_cast<std::size_t>(place.slot)];
  }

 private:
  std::array<bool, data::kLocationSlots> drawn_{};
};

/// The row of quest `quest` (an index into SaveOverview::quests) with this marker number.
QuestTableRow table_row(const report::SaveOverview& overview, std::size_t quest, int marker);
/// The same, the overview's drawn slots already looked up.
QuestTableRow table_row(const report::SaveOverview& overview, const DrawnSlots& drawn,
                        std::size_t quest, int marker);

/// The texts of a row of this overview's table.
QuestTableCells table_cells(const report::SaveOverview& overview, const QuestTableRow& row);

/// The row's deadline cell appended to *out: "1421/10/30" or "no limit".
void append_deadline_cell(const report::QuestView& quest, std::string* out);
/// The row's time left appended to *out, as QuestTableCells::time_left.
void append_time_left(const report::QuestView& quest, const QuestTableRow& row, std::string* out);
/// The room the two writers below take.
inline constexpr std::size_t kCellRoom = 48;
/// The same two cells written at p, which has room for kCellRoom bytes; the end of each.
char* put_deadline_cell(const report::QuestView& quest, char* p);
char* put_time_left(const report::QuestView& quest, const QuestTableRow& row, char* p);
/// Why the row has no marker appended to *out ("destination slot 450 lies ..."); nothing when
/// it has one.
void append_off_map(const report::SaveOverview& overview, const QuestTableRow& row,
                    std::string* out);
/// Why a Get quest's line is not drawn appended to *out; nothing when it is, or for the other
/// kinds.
void append_no_line(const report::SaveOverview& overview, const QuestTableRow& row,
                    std::string* out);

/// The listing's entry for one quest in UTF-8, its lines joined by "\n", no newline at the end.
std::string entry_text(const report::QuestView& quest);
/// The same entry appended to *out.
void append_entry_text(const report::QuestView& quest, std::string* out);
/// The same entry appended to *out as xml_text and json_string would escape it, in one pass.
void append_entry_xml(const report::QuestView& quest, std::string* out);
void append_entry_json(const report::QuestView& quest, std::string* out);
/// The room an escaped entry takes at most.
inline constexpr std::size_t kEntryEscapeRoom =
    report::kStoredEntryRoom * kGlyphEscapeRoom + kGlyphEscapeSlack + 4;

/// A quest's entry as the listing stores it, in its one or two lines: for the views, which
/// escape it into room they give it.
class EntryLines {
 public:
  explicit EntryLines(const report::QuestView& quest);
  EntryLines(const EntryLines&) = delete;
  EntryLines& operator=(const EntryLines&) = delete;

  /// The room put_xml and put_json take at most.
  std::size_t escape_room() const {
    return (first.size() + second.size()) * kGlyphEscapeRoom + kGlyphEscapeSlack + 4;
  }
  /// The entry at p as append_entry_xml and append_entry_json write it; the end of it.
  char* put_xml(char* p) const;
  char* put_json(char* p) const;

  std::string_view first;   ///< the first line's stored bytes
  std::string_view second;  ///< a Get entry's "Deliver to" line; empty for the other kinds
  bool two_lines = false;

 private:
  char stored_[report::kStoredEntryRoom];
};

/// The header line as the report prints it, in UTF-8, without its newlines.
std::string header_line(const report::SaveHeader& header);

/// True when the map can draw the place: a slot of the table that the load filled.
bool is_drawn(const report::PlaceRef& place, const report::SaveOverview& overview);

/// Why the map cannot draw the place, e.g. "slot 450 lies outside the location table".
std::string not_drawn_reason(const report::PlaceRef& place, const report::SaveOverview& overview);
/// The same reason appended to *out; nothing for a place the map draws.
void append_not_drawn_reason(const report::PlaceRef& place, const report::SaveOverview& overview,
                             std::string* out);

/// A stored date as the listing writes it: "%4d/%02d/%02d" of year, month + 1 and day.
std::string date_text(const report::StoredDate& date);
/// The same appended to *out.
void append_date_text(const report::StoredDate& date, std::string* out);

}  // namespace ridedov::map

#endif  // RIDEDOV_MAP_QUEST_TABLE_H_
