#include "report/quest_list.h"

#include <cstddef>

#include "report/append.h"
#include "report/giver_text.h"
#include "report/name_append.h"

namespace ridedov::report {

namespace {

// The longest texts of a view, without their NUL (the giver's: kGiverLongest).
constexpr std::size_t kItemLongest = sizeof(QuestView::item) - 1;
constexpr std::size_t kPlaceLongest = sizeof(PlaceRef::name) - 1;
constexpr std::size_t kLandmarkLongest = sizeof(QuestView::landmark_name) - 1;
// One entry at its longest is under 300 bytes as stored (kStoredEntryRoom leaves room to
// spare); room_in_mode adds room for names in a terminal's form.
static_assert(room_in_mode(kStoredEntryRoom, text::TextMode::kUtf8) <= Sink::kMaxReserve);

// One entry at p, names written as `mode` shows them; kRaw when it is kRaw. Returns the end.
// Each piece's format, as printf would take it, stands beside the appends that give its bytes.
template <bool kRaw>
char* put_quest_entry(const QuestView& quest, text::TextMode mode, char* p) {
  const GiverTexts& givers = giver_texts();
  switch (quest.kind) {
    case QuestKind::kGet:  // "Get %s from "
      p = put_literal(p, "Get ");
      p = put_name<kItemLongest, kRaw>(p, quest.item.data(), mode);
      p = put_literal(p, " from ");
      break;
    case QuestKind::kReturn:  // "Return %s to %s at "
      p = put_literal(p, "Return ");
      p = put_name<kItemLongest, kRaw>(p, quest.item.data(), mode);
      p = put_literal(p, " to ");
      p = givers.put(p, quest.giver_name, quest.giver);
      p = put_literal(p, " at ");
      break;
    case QuestKind::kRaubritter:  // "Raubritter Quest (%s) - go to - "
      p = put_literal(p, "Raubritter Quest (");
      p = givers.put(p, quest.giver_name, quest.giver);
      p = put_literal(p, ") - go to - ");
      break;
  }

  // "%s "
  p = put_name<kPlaceLongest, kRaw>(p, quest.destination.name.data(), mode);
  *p++ = ' ';
  if (quest.has_bearing) {  // "(%s of %s) "
    *p++ = '(';
    p = put_text(p, geo::direction_name(quest.bearing), 2);
    p = put_literal(p, " of ");
    p = put_name<kLandmarkLongest, kRaw>(p, quest.landmark_name.data(), mode);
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
    p = givers.put(p, quest.giver_name, quest.giver);
    p = put_literal(p, " at ");
    p = put_name<kPlaceLongest, kRaw>(p, quest.delivery.name.data(), mode);
  }
  return put_literal(p, "\n\n");
}

// The terminal's form, out of line: the stored form, which pipes and files get, is then
// compiled (and inlined) as it would be on its own.
__attribute__((noinline)) char* put_shown_quest_entry(const QuestView& quest, text::TextMode mode,
                                                      char* p) {
  return put_quest_entry<false>(quest, mode, p);
}

}  // namespace

void print_quest_entry(const QuestView& quest, Sink& out) {
  const text::TextMode mode = out.text_mode();
  // Names as stored need no conversion: that form is made on its own, with none of it.
  if (mode == text::TextMode::kRaw) {
    out.commit(put_quest_entry<true>(quest, mode, out.reserve(kStoredEntryRoom)));
  } else {
    out.commit(
        put_shown_quest_entry(quest, mode, out.reserve(room_in_mode(kStoredEntryRoom, mode))));
  }
}

char* put_stored_quest_entry(const QuestView& quest, char* p) {
  return put_quest_entry<true>(quest, text::TextMode::kRaw, p);
}

void append_quest_entry(const QuestView& quest, std::string* out) {
  char entry[kStoredEntryRoom];
  out->append(entry, static_cast<std::size_t>(put_stored_quest_entry(quest, entry) - entry));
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
