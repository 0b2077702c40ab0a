#include "report/event_dump.h"

#include <cstddef>

#include "data/bytes.h"
#include "data/item_list.h"
#include "geo/landmark.h"
#include "report/append.h"
#include "report/giver_text.h"
#include "report/name_append.h"
#include "report/quest_view.h"

namespace ridedov::report {

namespace {

// The longest texts the readers give, without their NUL.
constexpr std::size_t kItemLongest = data::kItemRecordSize;
constexpr std::size_t kPlaceLongest = data::kLocationNameWidth;
constexpr std::size_t kLandmarkLongest = 10;
// One record's lines at their longest are under 700 bytes as stored; room_in_mode adds room
// for names in a terminal's form.
constexpr std::size_t kRecordRoom = 1024;
static_assert(room_in_mode(kRecordRoom, text::TextMode::kUtf8) <= Sink::kMaxReserve);

// Each line's format, as printf would take it, stands above the appends that give its bytes.
template <bool kRaw>
char* put_names_line(geo::NearestLandmarks& nearest, data::RecordReaders& readers,
                     const data::EventRecord& e, text::TextMode mode, char* p) {
  // "%s: "
  p = giver_texts().put(p, e.giver());
  p = put_literal(p, ": ");
  const bool get_quest = e.is_get_quest();
  if (e.item() != 0) {
    // "Get %s " or "Return %s "
    p = get_quest ? put_literal(p, "Get ") : put_literal(p, "Return ");
    p = put_name<kItemLongest, kRaw>(p, readers.read_item_record(e.item()), mode);
    *p++ = ' ';
  } else {
    p = put_literal(p, "Kill Raubritter ");
  }
  // "from: %s " "to: %s"
  const int from = get_quest ? e.delivery_place() : e.origin();
  p = put_literal(p, "from: ");
  p = put_name<kPlaceLongest, kRaw>(p, readers.read_location_name(from), mode);
  p = put_literal(p, " to: ");
  p = put_name<kPlaceLongest, kRaw>(p, readers.read_location_name(e.destination()), mode);
  if (e.destination() > geo::kLastLandmark) {
    // " (near %s) "
    readers.fetch_location_slot(nearest.of_slot(e.destination()).slot);
    p = put_literal(p, " (near ");
    p = put_name<kLandmarkLongest, kRaw>(p, readers.landmark_name(), mode);
    p = put_literal(p, ") ");
  }
  *p++ = '\n';
  return p;
}

// The records, names written as the sink's mode shows them; kRaw when it is kRaw.
template <bool kRaw>
void print_records(const data::LoadedSave& save, geo::NearestLandmarks& nearest,
                   data::RecordReaders& readers, Sink& out) {
  const text::TextMode mode = out.text_mode();
  const std::size_t room = kRaw ? kRecordRoom : room_in_mode(kRecordRoom, mode);
  for (int i = 0; i < save.event_count; ++i) {
    const data::EventRecord& e = readers.read_event_record(i);
    const int* w = e.w;
    char* p = out.reserve(room);
    // "%2d %4d/%02d/%02d %4d/%02d/%02d %4d/%02d/%02d\n": tag, date_1, start date, deadline, each
    // year/month/day as stored.
    p = put_int<2>(p, e.tag());
    for (int group = 1; group <= 9; group += 4) {
      *p++ = ' ';
      p = put_date(p, w[group + 3], w[group + 2], w[group + 1]);
    }
    *p++ = '\n';
    // "%4d " for each of words 13 to 23, then "\n".
    for (int n = 13; n <= 23; ++n) {
      p = put_int<4>(p, w[n]);
      *p++ = ' ';
    }
    *p++ = '\n';
    // "  %02X " for each of words 13 to 23, then "\n".
    for (int n = 13; n <= 23; ++n) p = put_hex_column(p, data::word_pattern(w[n]));
    *p++ = '\n';
    if (e.giver() >= 0) {
      p = put_names_line<kRaw>(nearest, readers, e, mode, p);
    } else if (e.destination() != 0) {
      // "location: %s\n"
      p = put_literal(p, "location: ");
      p = put_name<kPlaceLongest, kRaw>(p, readers.read_location_name(e.destination()), mode);
      *p++ = '\n';
    }
    p = put_literal(p, "\n\n");
    out.commit(p);
  }
}

}  // namespace

void print_event_dump(const data::LoadedSave& save, geo::NearestLandmarks& nearest,
                      data::RecordReaders& readers, Sink& out) {
  out.print("\nevents que: %d\n\n", save.event_count);
  // Names as stored need no conversion: that loop is made on its own, with none of it.
  if (out.text_mode() == text::TextMode::kRaw) {
    print_records<true>(save, nearest, readers, out);
  } else {
    print_records<false>(save, nearest, readers, out);
  }
}

}  // namespace ridedov::report
