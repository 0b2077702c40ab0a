#include "report/quest_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/bytes.h"
#include "platform/large_pages.h"
#include "report/append.h"

namespace ridedov::report {

namespace {

constexpr const char* kGivers[12] = {"Merchant",       "#1",         "#2",      "#3",
                                     "Foreign Trader", "Pharmacist", "Meddici", "Hanseatic League",
                                     "Fuggar",         "#9",         "Mayor",   "#11"};

// Copies a NUL-ended text into a fixed field, cut to the field, always NUL-ended.
// The text's storage holds at least N - 1 bytes (a name read into a fixed buffer): the whole
// field is copied in one fixed-size piece, then ended after the text.
template <std::size_t N>
void copy_text(const char* text, std::array<char, N>* field) {
  std::memcpy(field->data(), text, N - 1);
  (*field)[field_length<N - 1>(text)] = '\0';
}

StoredDate start_of(const data::EventRecord& e) {
  return {e.start_day(), e.start_month(), e.start_year()};
}

StoredDate deadline_of(const data::EventRecord& e) {
  return {e.deadline_day(), e.deadline_month(), e.deadline_year()};
}

}  // namespace

GiverName giver_name(int giver) {
  GiverName name;
  if (giver >= 0 && giver < 12) {
    name.row = kGivers[giver];
  } else {
    std::snprintf(name.number.data(), name.number.size(), "#%d", giver);
  }
  return name;
}

bool is_listed_quest(const data::EventRecord& e) {
  // Zero is a giver ("Merchant"); only the years are compared, not days or months.
  return e.giver() >= 0 && e.deadline_year() != e.start_year();
}

void QuestReader::read_place(int slot, PlaceRef* place) {
  place->slot = slot;
  copy_text(readers_.read_location_name(slot), &place->name);
  place->in_table = slot >= 0 && slot < data::kLocationSlots;
  place->x = data::slot_x(save_.locations, slot);
  place->y = data::slot_y(save_.locations, slot);
}

bool QuestReader::read(int i, QuestView* quest) {
  const data::EventRecord& e = readers_.read_event_record(i);
  if (!is_listed_quest(e)) return false;

  quest->index = i;
  quest->kind = e.is_get_quest() ? QuestKind::kGet
                : e.item() != 0  ? QuestKind::kReturn
                                 : QuestKind::kRaubritter;
  quest->giver = e.giver();
  quest->giver_name = giver_name(e.giver());
  quest->item_number = e.item();
  if (e.item() != 0) {
    copy_text(readers_.read_item_record(e.item()), &quest->item);
  } else {
    quest->item[0] = '\0';
  }

  read_place(e.destination(), &quest->destination);
  quest->has_bearing = e.destination() > geo::kLastLandmark;
  if (quest->has_bearing) {
    const geo::Nearest nearest = nearest_.of_slot(e.destination());
    quest->landmark_slot = nearest.slot;
    quest->bearing = nearest.bearing;
    readers_.fetch_location_slot(nearest.slot);
    copy_text(readers_.landmark_name(), &quest->landmark_name);
    // The whole name from the same table slot: nearest landmarks lie in the table.
    const data::LocationSlot& slot = save_.locations.slots[static_cast<std::size_t>(nearest.slot)];
    std::array<char, data::kLocationNameWidth + 1> name{};
    std::memcpy(name.data(), slot.data() + data::kLocationNameField, data::kLocationNameWidth);
    copy_text(name.data(), &quest->landmark_full_name);
  } else {
    quest->landmark_slot = 0;
    quest->bearing = 0;
    quest->landmark_name[0] = '\0';
    quest->landmark_full_name[0] = '\0';
  }

  quest->has_delivery = quest->kind == QuestKind::kGet;
  if (quest->has_delivery) {
    read_place(e.delivery_place(), &quest->delivery);
  } else {
    quest->delivery = PlaceRef{};
  }
  read_place(e.origin(), &quest->origin);

  quest->start = start_of(e);
  // Any year from the no-limit year on, 1500 and later too, has no deadline to keep.
  quest->no_limit = e.deadline_year() >= data::kNoLimitYear;
  quest->deadline = deadline_of(e);
  return true;
}

SaveHeader read_save_header(const data::LoadedSave& save, const std::string& save_number) {
  SaveHeader header;
  header.number = save_number;
  // Each field is read whole into a buffer one byte longer, so a text without its NUL ends
  // with its field.
  save.save_file->read_at(0, data::as_bytes(header.first_text.data()), data::kFirstTextWidth);
  save.save_file->read_at(data::kFirstTextWidth, data::as_bytes(header.second_text.data()),
                          data::kSecondTextWidth);
  std::copy(std::begin(save.header_values), std::end(save.header_values), header.header_values);
  return header;
}

std::vector<MapPlace> loaded_places(const data::LoadedSave& save) {
  std::vector<MapPlace> places;
  // The load clears every slot past the stored count: only those it read can hold a place.
  const int read = std::clamp(save.location_count, 0, data::kLocationSlots);
  places.reserve(static_cast<std::size_t>(read));
  for (int s = 0; s < read; ++s) {
    const data::LocationSlot& slot = save.locations.slots[static_cast<std::size_t>(s)];
    // Every byte at once, without a branch for each: most slots of a small save are empty.
    std::uint8_t any = 0;
    for (const std::uint8_t b : slot) any = static_cast<std::uint8_t>(any | b);
    if (any == 0) continue;
    MapPlace place;
    place.slot = s;
    std::array<char, data::kLocationNameWidth + 1> name{};
    std::memcpy(name.data(), slot.data() + data::kLocationNameField, data::kLocationNameWidth);
    copy_text(name.data(), &place.name);
    place.x = data::slot_x(save.locations, s);
    place.y = data::slot_y(save.locations, s);
    place.landmark = s <= geo::kLastLandmark;
    places.push_back(place);
  }
  return places;
}

SaveOverview overview_of(const data::LoadedSave& save, const std::string& save_number,
                         data::RecordReaders& readers, geo::NearestLandmarks& nearest) {
  SaveOverview overview;
  overview.header = read_save_header(save, save_number);
  overview.event_count = save.event_count;
  QuestReader reader(save, readers, nearest);
  // Room for every event at once: a large save's quests would move many times as they grow.
  // Each is read in its place, not copied there.
  overview.quests.reserve(static_cast<std::size_t>(std::max(save.event_count, 0)));
  platform::advise_large_pages(overview.quests.data(),
                               overview.quests.capacity() * sizeof(QuestView));
  for (int i = 0; i < save.event_count; ++i) {
    if (!reader.read(i, &overview.quests.emplace_back())) overview.quests.pop_back();
  }
  overview.places = loaded_places(save);
  return overview;
}

}  // namespace ridedov::report
