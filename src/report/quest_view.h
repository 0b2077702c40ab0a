// The quest view: for every record the quest listing shows, one value holding what the listing
// prints and what a map needs. Every view of the quests (the text listing, the map, the JSON,
// the page) is rendered from it; none of them reads the save or applies the listing's rules
// again. Names are the game's bytes, NUL-ended, exactly as the record readers give them.
#ifndef RIDEDOV_REPORT_QUEST_VIEW_H_
#define RIDEDOV_REPORT_QUEST_VIEW_H_

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/records.h"
#include "data/save_file.h"
#include "geo/landmark.h"
#include "platform/save_names.h"
#include "report/quest_kind.h"

namespace ridedov::report {

/// A giver's name as a NUL-ended text.
struct GiverName {
  const char* row = nullptr;      ///< the table's text, or null for a number
  std::array<char, 12> number{};  ///< "#" and a giver beyond the table, e.g. "#12"
  const char* c_str() const { return row != nullptr ? row : number.data(); }
};

/// The giver table's text for 0 to 11; any other giver is "#" and its number, like the
/// table's own unnamed rows.
GiverName giver_name(int giver);

/// The one rule for which records are quests: a giver of 0 or more, and a deadline year other
/// than the start year. The listing and every view show exactly these.
bool is_listed_quest(const data::EventRecord& e);

/// A date group as stored: the month counted from 0.
struct StoredDate {
  int day = 0;
  int month = 0;
  int year = 0;
};

/// A location an event names.
struct PlaceRef {
  int slot = 0;                 ///< the location number as the record holds it
  std::array<char, 21> name{};  ///< as stored in the save file, NUL-ended (at most 20)
  bool in_table = false;        ///< 0 to 419: the slot lies in the location table
  int x = 0;                    ///< the slot's point; (0, 0) outside the table or
  int y = 0;                    ///< in a slot the load did not fill
};

struct QuestView {
  int index = 0;  ///< the record's number in the event queue
  QuestKind kind = QuestKind::kRaubritter;
  int giver = 0;
  GiverName giver_name;
  int item_number = 0;          ///< 0 for a Raubritter quest
  std::array<char, 47> item{};  ///< the item's name, NUL-ended (at most 46); empty without item
  PlaceRef destination;
  /// Beyond the landmarks (above 91): the nearest landmark and the bearing from it.
  bool has_bearing = false;
  int landmark_slot = 0;
  std::array<char, 11> landmark_name{};  ///< cut to 10 characters, as the listing shows it
  /// The landmark's whole name from the location table, NUL-ended (at most 20).
  std::array<char, 21> landmark_full_name{};
  int bearing = 0;  ///< 0 to 7, geo::direction_name
  /// A Get quest's delivery place; for other kinds has_delivery is false.
  bool has_delivery = false;
  PlaceRef delivery;
  PlaceRef origin;
  StoredDate start;
  /// True for a deadline year from 1499 on: no time limit, and deadline is not a date to keep.
  bool no_limit = false;
  StoredDate deadline;
};

/// Reads quests out of a loaded save through the run's record readers and landmark memo.
class QuestReader {
 public:
  QuestReader(const data::LoadedSave& save, data::RecordReaders& readers,
              geo::NearestLandmarks& nearest)
      : save_(save), readers_(readers), nearest_(nearest) {}

  /// Reads event record i. False when it is no listed quest; otherwise fills *quest.
  bool read(int i, QuestView* quest);

 private:
  void read_place(int slot, PlaceRef* place);

  const data::LoadedSave& save_;
  data::RecordReaders& readers_;
  geo::NearestLandmarks& nearest_;
};

/// The report header's values: the save as the header line names it.
struct SaveHeader {
  std::string number;                  ///< the save number text, e.g. "07"
  std::array<char, 22> first_text{};   ///< NUL-ended, at most 21 bytes
  std::array<char, 81> second_text{};  ///< NUL-ended, at most 80 bytes
  int header_values[4] = {};           ///< header value 2 already one higher than stored
  std::string file_name() const { return platform::save_file_name(number); }
};

/// Reads the two texts from the start of the save file and takes the loaded header values.
SaveHeader read_save_header(const data::LoadedSave& save, const std::string& save_number);

/// A loaded location of the table, as the map draws it.
struct MapPlace {
  int slot = 0;
  std::array<char, 21> name{};  ///< from the table slot, NUL-ended
  int x = 0;
  int y = 0;
  bool landmark = false;  ///< slots 0 to 91
};

/// The slots of the location table that hold anything: an all-zero slot was not loaded.
std::vector<MapPlace> loaded_places(const data::LoadedSave& save);

struct SaveComparison;
struct Route;

/// Everything the views of one save show: its header, its quests in queue order, its places.
struct SaveOverview {
  SaveHeader header;
  int event_count = 0;  ///< as stored
  std::vector<QuestView> quests;
  std::vector<MapPlace> places;
  /// What changed since another save, when the views are asked to show it; else null.
  std::shared_ptr<const SaveComparison> comparison;
  /// The route the views draw (trip.h), when one was asked for; else null.
  std::shared_ptr<const Route> route;
};

/// The overview of a loaded save (both files open), read through the run's readers and memo.
SaveOverview overview_of(const data::LoadedSave& save, const std::string& save_number,
                         data::RecordReaders& readers, geo::NearestLandmarks& nearest);

}  // namespace ridedov::report

#endif  // RIDEDOV_REPORT_QUEST_VIEW_H_
