#include "report/report.h"

#include <array>
#include <cstdint>

#include "data/bytes.h"
#include "data/records.h"
#include "report/event_dump.h"
#include "report/quest_list.h"

namespace ridedov::report {

void run_report(data::LoadedSave& save, const std::string& save_number, bool verbose, Sink& out) {
  data::RecordReaders readers(save);
  if (verbose) print_event_dump(save, readers, out);
  print_report_header(save, save_number, out);
  print_quest_list(save, readers, out);
  save.close_files();
}

void print_report_header(const data::LoadedSave& save, const std::string& save_number, Sink& out) {
  std::array<std::uint8_t, data::kFirstTextWidth> first{};
  std::array<std::uint8_t, data::kSecondTextWidth> second{};
  save.save_file->read_at(0, first.data(), first.size());
  save.save_file->read_at(data::kFirstTextWidth, second.data(), second.size());
  const CText first_text(data::text_field(first.data(), first.size()));
  const CText second_text(data::text_field(second.data(), second.size()));
  const int* v = save.header_values;
  out.print("Quests for RXSAVE%s.SAV %s %s %d/%d/%d  %d\n\n", save_number.c_str(),
            first_text.c_str(), second_text.c_str(), v[0], v[1], v[2], v[3]);
}

}  // namespace ridedov::report
