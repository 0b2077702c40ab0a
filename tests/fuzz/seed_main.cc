// Writes the seed corpus of the fuzz target into a folder: game directories made by the fixture
// builder, each encoded as one fuzz input (fuzz_input.h). Usage: ridedov_fuzz_seeds DIR
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "support/save_builder.h"

namespace ridedov::fuzz {

namespace {

using fixture::ItemListBuilder;
using fixture::SaveBuilder;

struct Seed {
  std::string name;
  FuzzInput input;
};

// An invented map: 92 towns, which serve as landmarks, and places beyond them up to `count`.
void add_world(SaveBuilder& save, int count) {
  static const char* const kHeads[] = {"Brael",  "Corvin", "Dunmar", "Eskel", "Fennow", "Gorrin",
                                       "Hallow", "Istra",  "Jorvel", "Kessa", "Lunder", "Morrow"};
  static const char* const kTails[] = {"wick", "stead", "mere",  "ford", "holt",
                                       "by",   "garde", "haven", "moor"};
  for (int a = 0; a < count; ++a) {
    const std::string name = std::string(kHeads[a % 12]) + kTails[(a / 12) % 9];
    // A rough grid with some scatter, so that bearings point every way.
    const int x = (a % 10) * 37 + (a * 13) % 11;
    const int y = (a / 10) * 29 + (a * 7) % 5;
    save.location(a, x, y, a >= 92 ? name + " Fen" : name);
  }
}

ItemListBuilder world_items() {
  ItemListBuilder items;
  items.leading({0x1A, 0x02, 0x00});
  const char* const kNames[] = {"",
                                "sack of brinewort",
                                "copper ewer",
                                "sealed writ",
                                "bolt of dyed wool",
                                "tallow candles",
                                "salt cod",
                                "lantern of horn",
                                "glazed jug",
                                "reliquary"};
  for (int k = 0; k < 10; ++k) items.item(k, kNames[k]);
  items.item(10, std::string(46, 'Q'));  // no NUL in its record
  return items;
}

// Every entry shape of the listing and every record kind of the dump.
SaveBuilder full_save(int block_count) {
  SaveBuilder save;
  save.first_text("Wenna Tollbright").second_text("Corvinmere, the Chandlers' Yard");
  save.header(7, 3, 1422, 11).block_count(block_count);
  add_world(save, 100);
  // Get, from beyond the towns, delivered to a town.
  save.event(0).tag(3).date_1(4, 3, 1422).start_date(1, 3, 1422).deadline(0, 0, 1499);
  save.event(0).giver(7).destination(96).delivery_place(5).origin(5).item(2);
  // Return by a date, to a town.
  save.event(1).tag(5).start_date(9, 10, 1421).deadline(30, 11, 1422);
  save.event(1).giver(5).destination(23).delivery_place(23).origin(23).item(4);
  // Return without a limit.
  save.event(2).tag(5).start_date(2, 0, 1419).deadline(0, 0, 1500);
  save.event(2).giver(8).destination(92).origin(61).item(9).word(16, 2);
  // Raubritter quest by a date, and one without a limit at the last landmark.
  save.event(3).tag(7).start_date(5, 4, 1422).deadline(15, 6, 1423);
  save.event(3).giver(6).destination(99).origin(70).word(17, -1).word(18, 300);
  save.event(4).tag(7).start_date(9, 8, 1420).deadline(0, 0, 1499).giver(0).destination(91);
  // Passed over by the listing: no giver (with and without a place), and equal years.
  save.event(5).tag(9).giver(-1).destination(27).word(19, -2).word(21, 1234);
  save.event(6).tag(1).giver(-1);
  save.event(7).tag(5).start_date(3, 1, 1421).deadline(28, 10, 1421).giver(2).item(6);
  // Givers without a name in the table.
  save.event(8).start_date(1, 0, 1420).deadline(1, 0, 1421).giver(11).destination(97).item(10);
  return save;
}

// Values at and past every edge the readers and printers meet.
SaveBuilder odd_fields_save() {
  SaveBuilder save;
  save.first_text(std::string(21, 'F')).second_text(std::string(80, 'S'));
  save.header(-32768, 32767, -1, 32767);
  add_world(save, 95);
  save.location(93, -32768, 32767, std::string(20, 'N'));  // a name with no NUL
  save.location(94, 32767, -32768, "Tavrelmoor Crossroads");
  const int kGivers[] = {12, 255, -32768, 32767, 0, 11};
  const int kPlaces[] = {91, 92, 419, 420, -1, 32767, 93, 94, 0, -32768};
  const int kItems[] = {0, 1, 10, 11, 500, -3, 32767, -32768};
  int i = 0;
  for (int g : kGivers) {
    for (int p : kPlaces) {
      const int item = kItems[i % 8];
      save.event(i).tag(i).giver(g).destination(p).delivery_place(kPlaces[(i + 3) % 10]);
      save.event(i).origin(kPlaces[(i + 5) % 10]).item(item);
      save.event(i).start_date(-1, 32767, i % 3 == 0 ? 999 : 1421);
      save.event(i).deadline(32767, -1, i % 2 == 0 ? 1499 : (i % 5 == 0 ? 32767 : -1));
      save.event(i).word(16, -1000).word(17, 256).word(20, -32768).word(21, 4095);
      ++i;
    }
  }
  save.event(i).giver(-1).destination(-5);
  return save;
}

Seed seed(const std::string& name, const std::string& number, bool verbose, const SaveBuilder& save,
          const ItemListBuilder& items) {
  Seed s{name, {}};
  s.input.save_number = number;
  s.input.verbose = verbose;
  s.input.save = save.bytes();
  s.input.item_list = items.bytes();
  return s;
}

std::vector<Seed> all_seeds() {
  const ItemListBuilder items = world_items();
  std::vector<Seed> seeds;
  seeds.push_back(seed("report-plain", "1", false, full_save(0), items));
  seeds.push_back(seed("report-verbose", "1", true, full_save(0), items));

  Seed implied = seed("blocks-255-implied", "07", true, full_save(255), items);
  implied.input.implied_blocks = true;
  seeds.push_back(implied);
  Seed written = seed("blocks-2-other-case", "5x", true, full_save(2), items);
  written.input.other_case_names = true;
  seeds.push_back(written);

  seeds.push_back(seed("odd-fields", "9", true, odd_fields_save(), items));
  seeds.push_back(seed("negative-event-count", "2", true, full_save(0).event_count(-2), items));
  seeds.push_back(
      seed("negative-location-count", "2", true, full_save(0).location_count(-1), items));
  SaveBuilder past = full_save(1).event_count(60);
  seeds.push_back(seed("counts-past-records", "3", true,
                       past.truncate_at(past.location_offset(40) + 50), items));

  SaveBuilder many = full_save(0);
  add_world(many, 430);
  many.location_count(500);
  many.event(9).giver(10).start_date(1, 0, 1400).deadline(1, 0, 1401).destination(419).item(1);
  many.event(10).giver(10).start_date(1, 0, 1400).deadline(1, 0, 1499).destination(425).item(3);
  seeds.push_back(seed("many-locations", "4", true, many, items));

  SaveBuilder cut_event = full_save(0);
  seeds.push_back(seed("cut-in-event", "6", true,
                       cut_event.truncate_at(cut_event.event_offset(2) + 30), items));
  seeds.push_back(seed("cut-in-header", "6", true, full_save(0).truncate_at(150), items));
  seeds.push_back(seed("cut-in-blocks", "6", true, full_save(3).truncate_at(1000), items));
  seeds.push_back(seed("empty-save", "0", true, SaveBuilder().truncate_at(0), items));
  seeds.push_back(
      seed("empty-item-list", "8", true, full_save(0), ItemListBuilder().truncate_at(0)));
  seeds.push_back(seed("huge-event-count", "8", true, SaveBuilder().event_count(32767), items));

  Seed no_save = seed("save-missing", "1", false, full_save(0), items);
  no_save.input.save_present = false;
  seeds.push_back(no_save);
  Seed no_items = seed("item-list-missing", "1", true, full_save(0), items);
  no_items.input.item_list_present = false;
  seeds.push_back(no_items);
  seeds.push_back(seed("number-with-slash", "5/", false, full_save(0), items));
  seeds.push_back(seed("long-number", "0005", true, full_save(0), items));
  seeds.push_back(seed("usage-asked", "?x", true, full_save(0), items));
  seeds.push_back(seed("out-of-range", "100", false, full_save(0), items));
  seeds.push_back(seed("not-a-number", "ab", false, full_save(0), items));
  return seeds;
}

}  // namespace

}  // namespace ridedov::fuzz

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ridedov_fuzz_seeds DIR\n");
    return 2;
  }
  try {
    for (const ridedov::fuzz::Seed& s : ridedov::fuzz::all_seeds()) {
      ridedov::fixture::write_bytes(std::string(argv[1]) + "/" + s.name,
                                    ridedov::fuzz::encode_input(s.input));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ridedov_fuzz_seeds: %s\n", e.what());
    return 1;
  }
  return 0;
}
