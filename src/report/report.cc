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
  const geo::Landmarks landmarks(save.locations);
  if (verbose) print_event_dump(save, landmarks, readers, out);
  print_report_header(save, save_number, out);
  print_quest_list(save, landmarks, readers, out);
  save.close_files();
}

void print_report_header(const data::LoadedSave& save, const std::string& save_number, Sink& out) {
  // One byte more than each field, so that a text without its NUL ends with its field.
  std::array<char, data::kFirstTextWidth + 1> first_text{};
  std::array<char, data::kSecondTextWidth + 1> second_text{};
  save.save_file->read_at(0, data::as_bytes(first_text.data()), data::kFirstTextWidth);
  save.save_file->read_at(data::kFirstTextWidth, data::as_bytes(second_text.data()),
                          data::kSecondTextWidth);
  const int* v = save.header_values;
  out.print("Quests for RXSAVE%s.SAV %s %s %d/%d/%d  %d\n\n", save_number.c_str(),
            first_text.data(), second_text.data(), v[0], v[1], v[2], v[3]);
}

}  // namespace ridedov::report
