#include "report/quest_list.h"

#include <cstddef>

#include "report/append.h"
#include "report/name_append.h"

namespace ridedov::report {

namespace {

// The longest texts of a view, without their NUL.
constexpr std::size_t kGiverLongest = 31;  // the table's texts, or "#" and a number
constexpr std::size_t kItemLongest = sizeof(QuestView::item) - 1;
constexpr std::size_t kPlaceLongest = sizeof(PlaceRef::name) - 1;
constexpr std::size_t kLandmarkLongest = sizeof(QuestView::landmark_name) - 1;
// One entry at its longest is under 300 bytes as stored; room_in_mode adds room for names in
// a terminal's form.
constexpr std::size_t kEntryRoom = 512;
static_assert(room_in_mode(kEntryRoom, text::TextMode::kUtf8) <= Sink::kMaxReserve);

}  // namespace

// Each piece's format, as printf would take it, stands beside the appends that give its bytes.
void print_quest_entry(const QuestView& quest, Sink& out) {
  const char* giver = quest.giver_name.c_str();
  const text::TextMode mode = out.text_mode();
  char* p = out.reserve(room_in_mode(kEntryRoom, mode));
  switch (quest.kind) {
    case QuestKind::kGet:  // "Get %s from "
      p = put_literal(p, "Get ");
      p = put_name<kItemLongest>(p, quest.item.data(), mode);
      p = put_literal(p, " from ");
      break;
    case QuestKind::kReturn:  // "Return %s to %s at "
      p = put_literal(p, "Return ");
      p = put_name<kItemLongest>(p, quest.item.data(), mode);
      p = put_literal(p, " to ");
      p = put_text(p, giver, kGiverLongest);
      p = put_literal(p, " at ");
      break;
    case QuestKind::kRaubritter:  // "Raubritter Quest (%s) - go to - "
      p = put_literal(p, "Raubritter Quest (");
      p = put_text(p, giver, kGiverLongest);
      p = put_literal(p, ") - go to - ");
      break;
  }

  // "%s "
  p = put_name<kPlaceLongest>(p, quest.destination.name.data(), mode);
  *p++ = ' ';
  if (quest.has_bearing) {  // "(%s of %s) "
    *p++ = '(';
    p = put_text(p, geo::direction_name(quest.bearing), 2);
    p = put_literal(p, " of ");
    p = put_name<kLandmarkLongest>(p, quest.landmark_name.data(), mode);
    p = put_literal(p, ") ");
  }

  if (quest.no_limit) {  // "(no limit from %4d/%02d/%02d)"
    p = put_literal(p, "(no limit from ");
    p = put_date(p, quest.start.year, quest.start.month + 1, quest.start.day);
    *p++ = ')';
  } else {  // "by %4d/%02d/%02d "
    p = put_literal(p, "by ");
    p = put_date(p, quest.deadline.year, quest.deadline.month + 1, quest.deadline.day);
    *p++ = ' ';
  }

  if (quest.has_delivery) {  // "\nDeliver to %s at %s"
    p = put_literal(p, "\nDeliver to ");
    p = put_text(p, giver, kGiverLongest);
    p = put_literal(p, " at ");
    p = put_name<kPlaceLongest>(p, quest.delivery.name.data(), mode);
  }
  p = put_literal(p, "\n\n");
  out.commit(p);
}

void print_quest_list(const data::LoadedSave& save, data::RecordReaders& readers,
                      geo::NearestLandmarks& nearest, Sink& out) {
  QuestReader reader(save, readers, nearest);
  QuestView quest;
  for (int i = 0; i < save.event_count; ++i) {
    if (reader.read(i, &quest)) print_quest_entry(quest, out);
  }
}

}  // namespace ridedov::report
