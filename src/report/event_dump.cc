#include "report/event_dump.h"

#include "data/bytes.h"
#include "geo/landmark.h"
#include "report/quest_view.h"

namespace ridedov::report {

namespace {

void print_names_line(geo::NearestLandmarks& nearest, data::RecordReaders& readers,
                      const data::EventRecord& e, Sink& out) {
  out.print("%s: ", giver_name(e.giver()).c_str());
  const bool get_quest = e.is_get_quest();
  if (e.item() != 0) {
    const char* item = readers.read_item_record(e.item());
    if (get_quest) {
      out.print("Get %s ", item);
    } else {
      out.print("Return %s ", item);
    }
  } else {
    out.print("Kill Raubritter ");
  }
  const int from = get_quest ? e.delivery_place() : e.origin();
  out.print("from: %s ", readers.read_location_name(from));
  out.print("to: %s", readers.read_location_name(e.destination()));
  if (e.destination() > geo::kLastLandmark) {
    readers.fetch_location_slot(nearest.of_slot(e.destination()).slot);
    out.print(" (near %s) ", readers.landmark_name());
  }
  out.print("\n");
}

}  // namespace

void print_event_dump(const data::LoadedSave& save, geo::NearestLandmarks& nearest,
                      data::RecordReaders& readers, Sink& out) {
  out.print("\nevents que: %d\n\n", save.event_count);
  for (int i = 0; i < save.event_count; ++i) {
    const data::EventRecord& e = readers.read_event_record(i);
    // Each line in one call: the formats of its fields stand side by side.
    const int* w = e.w;
    const auto hex = [w](int n) { return data::word_pattern(w[n]); };
    // clang-format off
    out.print("%2d %4d/%02d/%02d " "%4d/%02d/%02d " "%4d/%02d/%02d\n",
              e.tag(), w[4], w[3], w[2], w[8], w[7], w[6], w[12], w[11], w[10]);
    out.print("%4d " "%4d " "%4d " "%4d " "%4d " "%4d " "%4d " "%4d " "%4d " "%4d " "%4d " "\n",
              w[13], w[14], w[15], w[16], w[17], w[18], w[19], w[20], w[21], w[22], w[23]);
    out.print("  %02X " "  %02X " "  %02X " "  %02X " "  %02X " "  %02X " "  %02X " "  %02X "
              "  %02X " "  %02X " "  %02X " "\n",
              hex(13), hex(14), hex(15), hex(16), hex(17), hex(18), hex(19), hex(20), hex(21),
              hex(22), hex(23));
    // clang-format on
    if (e.giver() >= 0) {
      print_names_line(nearest, readers, e, out);
    } else if (e.destination() != 0) {
      out.print("location: %s\n", readers.read_location_name(e.destination()));
    }
    out.print("\n\n");
  }
}

}  // namespace ridedov::report
