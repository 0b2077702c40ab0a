// bench-inputs OUTPUT_DIR: writes the benchmark's game folders with the fixture builder, each
// holding SAVES/RXSAVE1.SAV and tessmere.lst:
//   typical  400 locations, 60 events of every kind, 40 item names
//   largest  block_count 255, event_count 32767, 420 locations, every record a listed Get quest
//            with a destination above 91 (two name reads, an item read, two landmark searches)
//   tenth    the largest with a tenth of its events
//   empty    no events and no locations, the baseline for peak memory
//   places   the largest's 420 locations without any event: the baseline of the map's work per
//            event, which also draws and labels every place
// Everything is made from a fixed seed, so every run measures the same bytes.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "support/save_builder.h"

namespace {

using ridedov::fixture::ItemListBuilder;
using ridedov::fixture::SaveBuilder;

constexpr int kItemCount = 40;
constexpr int kLargestEvents = 32767;

// A small linear congruential generator: the same sequence on every host.
class Sequence {
 public:
  explicit Sequence(std::uint32_t seed) : state_(seed) {}
  /// A number from 0 to bound - 1.
  int below(int bound) {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(bound));
  }

 private:
  std::uint32_t state_;
};

// Invented place names: two syllables and, for some, a second word.
std::string place_name(int a) {
  static constexpr const char* kFirst[] = {"Vel",  "Orr", "Tam", "Bris", "Kel", "Mor",
                                           "Hael", "Dun", "Sar", "Ulm",  "Fen", "Gor"};
  static constexpr const char* kSecond[] = {"mark", "wick", "stead", "holm", "bury", "ford",
                                            "gard", "leth", "sund",  "tor",  "wold"};
  static constexpr const char* kThird[] = {"", " Moor", " Cross", "", " Vale", "", " Heath"};
  std::string name = kFirst[a % 12];
  name += kSecond[(a / 12) % 11];
  name += kThird[(a / 132) % 7];
  return name;
}

std::string item_name(int k) {
  static constexpr const char* kWhat[] = {"Amber",  "Copper", "Salted", "Woven",
                                          "Gilded", "Pewter", "Dyed",   "Carved"};
  static constexpr const char* kThing[] = {"Brooch", "Ewer", "Herring", "Bolt of Cloth", "Psalter"};
  return std::string(kWhat[k % 8]) + " " + kThing[(k / 8) % 5];
}

void add_world(SaveBuilder& save, int locations, Sequence& seq) {
  save.first_text("Ada Venholm").second_text("The long road to Kelford").header(14, 6, 1487, 3);
  for (int a = 0; a < locations; ++a) {
    save.location(a, seq.below(2400) - 200, seq.below(1800) - 100, place_name(a));
  }
}

ItemListBuilder item_list() {
  ItemListBuilder items;
  for (int k = 1; k <= kItemCount; ++k) items.item(k, item_name(k));
  return items;
}

// 60 events: Get quests with their delivery, Return quests by a date and without a limit,
// Raubritter quests, and records the listing passes over; about half go beyond the landmarks.
SaveBuilder typical_save() {
  Sequence seq(7);
  SaveBuilder save;
  add_world(save, 400, seq);
  for (int i = 0; i < 60; ++i) {
    auto& e = save.event(i);
    e.tag(i % 7).date_1(seq.below(28) + 1, seq.below(12), 1486);
    e.giver(seq.below(12)).origin(seq.below(400)).delivery_place(seq.below(400));
    e.destination(i % 2 == 0 ? 92 + seq.below(308) : seq.below(92));
    e.start_date(seq.below(28) + 1, seq.below(12), 1486);
    switch (i % 6) {
      case 0:
      case 1:  // Get
        e.item(1 + seq.below(kItemCount)).deadline(0, 0, 1499);
        break;
      case 2:  // Return by a date
        e.item(1 + seq.below(kItemCount)).deadline(seq.below(28) + 1, seq.below(12), 1488);
        break;
      case 3:  // Return without a limit
        e.item(1 + seq.below(kItemCount)).deadline(0, 0, 1500);
        break;
      case 4:  // Raubritter
        e.deadline(seq.below(28) + 1, seq.below(12), 1487);
        break;
      default:  // passed over: no giver, or a deadline in the start's year
        if (i % 12 == 5) {
          e.giver(-1);
        } else {
          e.deadline(30, 11, 1486);
        }
        break;
    }
  }
  return save;
}

SaveBuilder largest_save(int events) {
  Sequence seq(11);
  SaveBuilder save;
  save.block_count(255);
  add_world(save, 420, seq);
  for (int i = 0; i < events; ++i) {
    auto& e = save.event(i);
    e.tag(i % 100).date_1(seq.below(28) + 1, seq.below(12), 1480 + seq.below(10));
    e.start_date(seq.below(28) + 1, seq.below(12), 1480 + seq.below(10)).deadline(0, 0, 1499);
    e.giver(seq.below(12)).item(1 + seq.below(kItemCount));
    e.destination(92 + seq.below(328)).delivery_place(seq.below(420)).origin(seq.below(420));
    for (int w = 16; w <= 21; ++w) e.word(w, seq.below(70000) - 2000);
  }
  return save;
}

void write_game(const std::string& dir, const SaveBuilder& save) {
  save.write_to(dir, "1");
  item_list().write_to(dir);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: bench-inputs OUTPUT_DIR\n", stderr);
    return 2;
  }
  const std::string out = argv[1];
  try {
    write_game(out + "/typical", typical_save());
    write_game(out + "/largest", largest_save(kLargestEvents));
    write_game(out + "/tenth", largest_save((kLargestEvents + 5) / 10));
    write_game(out + "/empty", SaveBuilder());
    write_game(out + "/places", largest_save(0));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench-inputs: %s\n", error.what());
    return 1;
  }
  return 0;
}
