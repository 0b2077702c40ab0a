#include "driver/map_watch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "support/save_builder.h"
#include "support/temp_folder.h"

namespace ridedov::driver {
namespace {

using fixture::Bytes;
using fixture::ItemListBuilder;
using fixture::SaveBuilder;

// A save of `quests` Return quests, of items 1, 2, ..., at two invented places.
Bytes save_with(int quests) {
  SaveBuilder save;
  save.header(3, 4, 1421, 1);
  save.location(0, 100, 100, "Quillmarsh").location(1, 400, 300, "Dunwary");
  for (int i = 0; i < quests; ++i) {
    save.event(i)
        .giver(5)
        .item(i + 1)
        .destination(i % 2)
        .start_date(1, 1, 1421)
        .deadline(9, 9, 1422);
  }
  return save.bytes();
}

// The game folder as the system holds it, where the game saves again just after the watch has
// opened the save: what the watch read is already replaced.
class GameSavingDuringARead final : public platform::Host {
 public:
  GameSavingDuringARead(std::unique_ptr<platform::Host> real, std::string save_path, Bytes next)
      : real_(std::move(real)), save_path_(std::move(save_path)), next_(std::move(next)) {}

  std::unique_ptr<platform::File> open_file(const platform::RelativePath& path, std::int64_t reach,
                                            std::string* error) override {
    std::unique_ptr<platform::File> file = real_->open_file(path, reach, error);
    if (!saved_again_ && path.size() == 2 && path[0] == "SAVES") {
      saved_again_ = true;
      fixture::write_bytes(save_path_, next_);
    }
    return file;
  }
  bool list_folder(const platform::RelativePath& path,
                   std::vector<platform::FolderEntry>* entries) override {
    return real_->list_folder(path, entries);
  }

 private:
  std::unique_ptr<platform::Host> real_;
  std::string save_path_;
  Bytes next_;
  bool saved_again_ = false;
};

std::string text_of(std::FILE* stream) {
  std::rewind(stream);
  std::string text;
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, stream)) > 0;)
    text.append(chunk, got);
  return text;
}

// The watch writes only a save read whole while nothing changed: a save the game replaced
// during the read is read again once it holds still, and only that is written.
TEST(MapWatch, ASaveChangedWhileItIsReadIsReadAgainAndWrittenOnce) {
  const fixture::TempFolder game("watch");
  ItemListBuilder().item(1, "Brass Lantern").item(2, "Tin Whistle").write_to(game.path());
  const std::string save = game / "SAVES/RXSAVE5.SAV";
  fixture::write_bytes(save, save_with(1));
  std::string error;
  auto host = std::make_unique<GameSavingDuringARead>(
      platform::make_system_host_at(game.path(), &error), save, save_with(2));
  MapOptions options;
  options.watch = true;
  options.format = MapFormat::kJson;
  options.directory = game.path();
  options.has_directory = true;
  options.output = game / "quests.json";
  options.interval = 0.05;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ASSERT_NE(nullptr, out);
  ASSERT_NE(nullptr, err);

  // Ctrl-C once the page is written and a few looks have passed, or after 10 s whatever came.
  std::thread stopper([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline &&
           fixture::read_text(options.output).find("Tin Whistle") == std::string::npos) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ::kill(::getpid(), SIGINT);
  });
  const int status = watch_map(options, *host, game.path(), out, err);
  stopper.join();
  EXPECT_EQ(0, status);
  const std::string lines = text_of(out);
  EXPECT_NE(std::string::npos, lines.find(" RXSAVE5.SAV: 2 quests -> ")) << lines;
  EXPECT_EQ(std::string::npos, lines.find("1 quest"))
      << "the save read while it changed: " << lines;
  EXPECT_EQ("", text_of(err));
  std::fclose(out);
  std::fclose(err);
}

}  // namespace
}  // namespace ridedov::driver
