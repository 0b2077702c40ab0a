#include "report/event_dump.h"

#include "data/bytes.h"
#include "geo/landmark.h"
#include "report/quest_list.h"

namespace ridedov::report {

namespace {

void print_names_line(const data::LoadedSave& save, data::RecordReaders& readers,
                      const data::EventRecord& e, Sink& out) {
  out.print("%s: ", giver_name(e.giver()).c_str());
  const bool get_quest = e.item() != 0 && e.deadline_year() == data::kNoLimitYear;
  if (e.item() != 0) {
    const CText item(readers.read_item_record(e.item()));
    if (get_quest) {
      out.print("Get %s ", item.c_str());
    } else {
      out.print("Return %s ", item.c_str());
    }
  } else {
    out.print("Kill Raubritter ");
  }
  const int from = get_quest ? e.delivery_place() : e.origin();
  out.print("from: %s ", CText(readers.read_location_name(from)).c_str());
  out.print("to: %s", CText(readers.read_location_name(e.destination())).c_str());
  if (e.destination() > geo::kLastLandmark) {
    fetch_nearest_landmark(save, readers, e.destination());
    out.print(" (near %s) ", CText(readers.landmark_name()).c_str());
  }
  out.print("\n");
}

}  // namespace

void print_event_dump(const data::LoadedSave& save, data::RecordReaders& readers, Sink& out) {
  out.print("\nevents que: %d\n\n", save.event_count);
  for (int i = 0; i < save.event_count; ++i) {
    const data::EventRecord& e = readers.read_event_record(i);
    out.print("%2d %4d/%02d/%02d ", e.tag(), e.w[4], e.w[3], e.w[2]);
    out.print("%4d/%02d/%02d ", e.w[8], e.w[7], e.w[6]);
    out.print("%4d/%02d/%02d\n", e.w[12], e.w[11], e.w[10]);
    for (int n = 13; n <= 23; ++n) out.print("%4d ", e.w[n]);
    out.print("\n");
    for (int n = 13; n <= 23; ++n) out.print("  %02X ", data::word_pattern(e.w[n]));
    out.print("\n");
    if (e.giver() >= 0) {
      print_names_line(save, readers, e, out);
    } else if (e.destination() != 0) {
      out.print("location: %s\n", CText(readers.read_location_name(e.destination())).c_str());
    }
    out.print("\n\n");
  }
}

}  // namespace ridedov::report
