#include "report/quest_list.h"

#include <cstdio>

#include "geo/landmark.h"

namespace ridedov::report {

namespace {

constexpr const char* kGivers[12] = {"Merchant",       "#1",         "#2",      "#3",
                                     "Foreign Trader", "Pharmacist", "Meddici", "Hanseatic League",
                                     "Fuggar",         "#9",         "Mayor",   "#11"};

}  // namespace

geo::Nearest fetch_nearest_landmark(const geo::Landmarks& landmarks, data::RecordReaders& readers,
                                    int destination) {
  readers.fetch_location_slot(destination);
  const geo::Nearest nearest =
      geo::find_nearest_landmark(landmarks, readers.current_x(), readers.current_y());
  // The search passes over every landmark, so the winner's name is fetched afresh.
  readers.fetch_location_slot(nearest.slot);
  return nearest;
}

GiverName giver_name(int giver) {
  GiverName name;
  if (giver >= 0 && giver < 12) {
    name.row = kGivers[giver];
  } else {
    std::snprintf(name.number.data(), name.number.size(), "#%d", giver);
  }
  return name;
}

void print_quest_list(const data::LoadedSave& save, const geo::Landmarks& landmarks,
                      data::RecordReaders& readers, Sink& out) {
  for (int i = 0; i < save.event_count; ++i) {
    const data::EventRecord& e = readers.read_event_record(i);
    if (e.giver() < 0) continue;
    if (e.deadline_year() == e.start_year()) continue;

    const GiverName giver = giver_name(e.giver());
    const bool get_quest = e.is_get_quest();
    if (get_quest) {
      out.print("Get %s from ", readers.read_item_record(e.item()));
    } else if (e.item() != 0) {
      out.print("Return %s to %s at ", readers.read_item_record(e.item()), giver.c_str());
    } else {
      out.print("Raubritter Quest (%s) - go to - ", giver.c_str());
    }

    out.print("%s ", readers.read_location_name(e.destination()));
    if (e.destination() > geo::kLastLandmark) {
      const geo::Nearest nearest = fetch_nearest_landmark(landmarks, readers, e.destination());
      out.print("(%s of %s) ", geo::direction_name(nearest.bearing), readers.landmark_name());
    }

    // Any year from the no-limit year on, 1500 and later too, has no deadline to show.
    if (e.deadline_year() >= data::kNoLimitYear) {
      out.print("(no limit from %4d/%02d/%02d)", e.start_year(), e.start_month() + 1,
                e.start_day());
    } else {
      out.print("by %4d/%02d/%02d ", e.deadline_year(), e.deadline_month() + 1, e.deadline_day());
    }

    if (get_quest) {
      out.print("\nDeliver to %s at %s", giver.c_str(),
                readers.read_location_name(e.delivery_place()));
    }
    out.print("\n\n");
  }
}

}  // namespace ridedov::report
