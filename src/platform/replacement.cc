#include "platform/replacement.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/replacement_system.h"
#include "platform/signals.h"

namespace ridedov::platform {

namespace {

// Writes all of `bytes` into the target from offset 0, a piece at a time.
bool write_pieces(ReplacementFiles& files, const std::string& bytes, std::string* reason) {
  for (std::size_t at = 0; at < bytes.size(); at += kInPlacePiece) {
    const std::size_t size = std::min(kInPlacePiece, bytes.size() - at);
    if (!files.write_target(at, bytes.data() + at, size, reason)) return false;
  }
  return true;
}

// Writes `bytes` over the target, all or nothing: the old bytes that the new ones cover are
// read aside first, every step runs with the signals held, and a failure before the target is
// cut to its new size puts the old bytes and size back. Past the cut the new content is in
// place, and a failure to flush it is only reported.
bool write_in_place(ReplacementFiles& files, const std::string& bytes, std::string* reason) {
  std::string old;
  std::uint64_t old_size = 0;
  if (!files.read_target(bytes.size(), &old, &old_size, reason)) return false;
  const SignalsHeld held;
  if (files.reserve_target(bytes.size(), reason) && write_pieces(files, bytes, reason) &&
      files.flush_target(reason) && files.cut_target(bytes.size(), reason)) {
    return files.flush_target(reason);
  }
  // Put back as far as it can be; the failure reported is the first one.
  std::string ignored;
  const bool written_back = write_pieces(files, old, &ignored);
  const bool cut_back = files.cut_target(old_size, &ignored);
  if (written_back && cut_back) files.flush_target(&ignored);
  return false;
}

// The one order of a replacement's steps, whatever the system: the first failure is kept and
// removes the new file at once, and so does a drop without a commit. An in-place replacement
// keeps the new content in memory until the commit writes it over the target.
class SafeReplacement final : public Replacement {
 public:
  SafeReplacement(ReplacementKind kind, std::unique_ptr<ReplacementFiles> files)
      : kind_(kind), files_(std::move(files)) {}
  SafeReplacement(const SafeReplacement&) = delete;
  SafeReplacement& operator=(const SafeReplacement&) = delete;
  ~SafeReplacement() override { files_->discard(); }

  bool write(const char* data, std::size_t size) override {
    if (failed_) return false;
    std::string reason;
    if (kind_ == ReplacementKind::kInPlace) {
      in_place_.append(data, size);
    } else if (!files_->write(data, size, &reason)) {
      fail(reason);
    }
    return !failed_;
  }

  bool commit() override {
    if (failed_) return false;
    std::string reason;
    if (kind_ == ReplacementKind::kDevice) {
      if (!files_->close_device(&reason)) fail(reason);
      return !failed_;
    }
    if (kind_ == ReplacementKind::kInPlace) {
      if (!write_in_place(*files_, in_place_, &reason)) return fail(reason);
      files_->discard();
      return true;
    }
    if (!files_->flush(&reason)) return fail(reason);
    if (!files_->rename_over_target(&reason)) return fail(reason);
    // Past the rename a failure leaves the new content in place, and nothing to remove.
    if (!files_->flush_folder(&reason)) return fail(reason);
    return true;
  }

  const std::string& error() const override { return error_; }

 private:
  bool fail(const std::string& reason) {
    if (!failed_) {
      failed_ = true;
      error_ = reason;
    }
    files_->discard();
    return false;
  }

  ReplacementKind kind_;
  std::unique_ptr<ReplacementFiles> files_;
  std::string in_place_;  // the new content of an in-place replacement
  bool failed_ = false;
  std::string error_;
};

// ".", the target's name as far as there is room, and ".tmp-<process>-<attempt>". `continues`
// says of a unit of the name that it continues a character, so that no cut falls before it.
template <typename String, typename Continues>
String temp_name_of(const String& name, long limit, unsigned long process, int attempt,
                    Continues continues) {
  const std::string suffix = ".tmp-" + std::to_string(process) + "-" + std::to_string(attempt);
  if (limit <= 0 || limit > static_cast<long>(kMaxTempName)) limit = kMaxTempName;
  const auto most = static_cast<std::size_t>(limit);
  const std::size_t room = most > suffix.size() + 1 ? most - 1 - suffix.size() : 0;
  std::size_t cut = std::min(room, name.size());
  while (cut > 0 && cut < name.size() && continues(name[cut])) --cut;
  String made(1, '.');
  made += name.substr(0, cut);
  made.append(suffix.begin(), suffix.end());
  return made;
}

}  // namespace

std::string temp_name(const std::string& name, long limit, unsigned long process, int attempt) {
  return temp_name_of(name, limit, process, attempt,
                      [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; });
}

std::wstring temp_name(const std::wstring& name, long limit, unsigned long process, int attempt) {
  return temp_name_of(name, limit, process, attempt,
                      [](wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; });
}

bool make_unique_file(const std::function<NewFileMade(int attempt)>& make) {
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const NewFileMade made = make(attempt);
    if (made != NewFileMade::kNameTaken) return made == NewFileMade::kMade;
  }
  return false;
}

std::unique_ptr<Replacement> begin_replacement(const std::string& path, std::string* error) {
  guard_replacements_against_signals();
  ReplacementKind kind = ReplacementKind::kRename;
  std::unique_ptr<ReplacementFiles> files = open_replacement_files(path, &kind, error);
  if (files == nullptr) return nullptr;
  return replacement_of(kind, std::move(files));
}

std::unique_ptr<Replacement> replacement_of(ReplacementKind kind,
                                            std::unique_ptr<ReplacementFiles> files) {
  return std::make_unique<SafeReplacement>(kind, std::move(files));
}

bool replace_file(const std::string& path, const std::string& bytes, std::string* error) {
  const std::unique_ptr<Replacement> file = begin_replacement(path, error);
  if (file == nullptr) return false;
  if (file->write(bytes.data(), bytes.size()) && file->commit()) return true;
  *error = file->error();
  return false;
}

}  // namespace ridedov::platform
