#include "report/quest_list.h"

namespace ridedov::report {

void print_quest_entry(const QuestView& quest, Sink& out) {
  const char* giver = quest.giver_name.c_str();
  switch (quest.kind) {
    case QuestKind::kGet:
      out.print("Get %s from ", quest.item.data());
      break;
    case QuestKind::kReturn:
      out.print("Return %s to %s at ", quest.item.data(), giver);
      break;
    case QuestKind::kRaubritter:
      out.print("Raubritter Quest (%s) - go to - ", giver);
      break;
  }

  out.print("%s ", quest.destination.name.data());
  if (quest.has_bearing) {
    out.print("(%s of %s) ", geo::direction_name(quest.bearing), quest.landmark_name.data());
  }

  if (quest.no_limit) {
    out.print("(no limit from %4d/%02d/%02d)", quest.start.year, quest.start.month + 1,
              quest.start.day);
  } else {
    out.print("by %4d/%02d/%02d ", quest.deadline.year, quest.deadline.month + 1,
              quest.deadline.day);
  }

  if (quest.has_delivery) {
    out.print("\nDeliver to %s at %s", giver, quest.delivery.name.data());
  }
  out.print("\n\n");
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
