/*
 * Checks that a report does not depend on the save files once they are open. The fixture makes a
 * temporary folder the current one, and the test writes the longest save and an item list there.
 * It runs the report first through the system host and then through CuttingHost, which empties
 * each file as it is opened. Both runs must give the same text.
 */
#include "driver/run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "driver/exit_codes.h"
#include "support/save_builder.h"
#include "support/temp_folder.h"

namespace ridedov::driver {
namespace {

namespace fs = std::filesystem;

// The system host, with every file cut to nothing right after it is opened: another program
// rewriting the save while the report is being written.
class CuttingHost final : public platform::Host {
 public:
  explicit CuttingHost(fs::path root) : root_(std::move(root)) {}

  std::unique_ptr<platform::File> open_file(const platform::RelativePath& path, std::int64_t reach,
                                            std::string* error) override {
    std::unique_ptr<platform::File> file = system_->open_file(path, reach, error);
    if (file != nullptr) {
      // The path is rebuilt under root_ from the names passed in, so they must be spelled as on
      // disk: resize_file throws when there is no such file. The cut comes before the caller gets
      // the file, so its bytes must have been taken inside open_file.
      fs::path on_disk = root_;
      for (const std::string& name : path) on_disk /= name;
      fs::resize_file(on_disk, 0);
    }
    return file;
  }
  bool list_folder(const platform::RelativePath& path,
                   std::vector<platform::FolderEntry>* entries) override {
    return system_->list_folder(path, entries);
  }

 private:
  fs::path root_;
  std::unique_ptr<platform::Host> system_ = platform::make_system_host();
};

struct Output {
  // Stays -1 until run has returned a status.
  int status = -1;
  std::string text;
};

Output run_with(platform::Host& host, const std::vector<std::string>& args) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Output result;
  result.status = run(args, host, out, err);
  // Writing left the position at the end of the stream, so it goes back to the start before the
  // text is read.
  std::rewind(out);
  char chunk[1 << 14];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, out)) > 0;) {
    result.text.append(chunk, got);
  }
  std::fclose(out);
  std::fclose(err);
  return result;
}

class RunTest : public testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = fs::current_path();
    // Runs on the system host find the game files through the current folder. TearDown moves back
    // out before folder_ is destroyed.
    fs::current_path(root_);
  }
  void TearDown() override { fs::current_path(old_cwd_); }

  // Declared before root_, whose initial value is taken from it.
  fixture::TempFolder folder_{"run"};
  fs::path root_ = folder_.path();
  fs::path old_cwd_;
};

// The longest save: 255 blocks, 32767 events, and the name of location 32767, the furthest any
// read reaches.
fixture::SaveBuilder longest_save() {
  fixture::SaveBuilder save;
  save.first_text("Odrun Velsk").second_text("Harrowgate").header(3, 4, 1422, 9);
  save.block_count(255);
  for (int a = 0; a < 100; ++a) save.location(a, a * 7, a * 3, "Place" + std::to_string(a));
  for (int i = 0; i < 32767; ++i) {
    save.event(i).tag(i % 9).giver(i % 12).destination(i % 100).origin(i % 90).item(1 + i % 3);
    save.event(i).start_date(1, 2, 1420).deadline(3, 4, i % 2 == 0 ? 1421 : 1499);
  }
  // The last event, number 32766, goes to location 32767 instead of 32766 % 100 = 66, so the
  // report has to show that far name.
  save.event(32766).giver(4).deadline(3, 4, 1421).destination(32767);
  save.location(32767, 5, 5, "Farthest Marsh");
  return save;
}

TEST_F(RunTest, SaveCutAfterOpenStillGivesTheWholeReport) {
  fixture::ItemListBuilder items;
  items.item(1, "cask of pitch").item(2, "wax tablet").item(3, "iron key");
  longest_save().write_to(root_.string(), "3");
  items.write_to(root_.string());

  // The uncut run has to come first, since the cutting run leaves both files empty.
  std::unique_ptr<platform::Host> system = platform::make_system_host();
  const Output whole = run_with(*system, {"3", "v"});
  ASSERT_EQ(kExitOk, whole.status);
  ASSERT_NE(std::string::npos, whole.text.find("Farthest Marsh"));

  CuttingHost cutting(root_);
  const Output cut = run_with(cutting, {"3", "v"});
  EXPECT_EQ(kExitOk, cut.status);
  EXPECT_EQ(whole.text, cut.text);
  // Sizes of zero show that both files were opened through the cutting host, so the equal texts
  // mean something.
  EXPECT_EQ(0u, fs::file_size(root_ / "SAVES" / "RXSAVE3.SAV"));
  EXPECT_EQ(0u, fs::file_size(root_ / "tessmere.lst"));
}

}  // namespace
}  // namespace ridedov::driver
