// The overview of a save made with the fixture builder, loaded through an in-memory host:
// for tests of the views, which take everything from the overview.
#ifndef RIDEDOV_TESTS_SUPPORT_OVERVIEW_H_
#define RIDEDOV_TESTS_SUPPORT_OVERVIEW_H_

#include <memory>
#include <stdexcept>
#include <string>

#include "data/records.h"
#include "data/save_file.h"
#include "geo/landmark.h"
#include "platform/memory_host.h"
#include "report/quest_view.h"
#include "support/save_builder.h"

namespace ridedov::fixture {

inline report::SaveOverview overview_from(const SaveBuilder& save, const ItemListBuilder& items,
                                          const std::string& number = "4") {
  platform::MemoryHost host;
  const std::string name = "RXSAVE" + number + ".SAV";
  host.add_file({"SAVES", name}, save.bytes());
  host.add_file({"tessmere.lst"}, items.bytes());
  auto loaded = std::make_unique<data::LoadedSave>();
  std::string message;
  if (!data::load_save(host, {"SAVES", name}, name, loaded.get(), &message)) {
    throw std::runtime_error(message);
  }
  data::RecordReaders readers(*loaded);
  geo::NearestLandmarks nearest(loaded->locations);
  return report::overview_of(*loaded, number, readers, nearest);
}

}  // namespace ridedov::fixture

#endif  // RIDEDOV_TESTS_SUPPORT_OVERVIEW_H_
