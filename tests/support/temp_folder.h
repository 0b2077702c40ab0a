// A test's own folder on real files, and whole files read and written in it.
#ifndef RIDEDOV_TESTS_SUPPORT_TEMP_FOLDER_H_
#define RIDEDOV_TESTS_SUPPORT_TEMP_FOLDER_H_

#include <string>
#include <vector>

namespace ridedov::fixture {

/// A fresh, empty, uniquely named folder, "ridedov-<prefix>-" and six characters, in the
/// temporary folder; removed with everything in it when the object goes.
class TempFolder {
 public:
  /// Where the folder is made.
  enum class Base {
    kTmpdir,  ///< $TMPDIR, or /tmp when that is unset or empty
    kTmp,     ///< /tmp itself, which every user may reach, whatever $TMPDIR names
  };
  /// Who besides the owner may enter the folder.
  enum class Others {
    kKeptOut,  ///< nobody: mode 0700, as mkdtemp makes it
    kMayLook,  ///< anyone may read and enter it (0755), as a home folder
  };
  /// What happens to the folder's own mode before it is removed.
  enum class Removal {
    kAsLeft,    ///< nothing: removed as the test left it
    kReopened,  ///< given 0755 again first, so that a test that took the owner's write
                ///< permission away still leaves nothing behind
  };

  /// Throws std::runtime_error, with the system's reason, when the folder cannot be made.
  explicit TempFolder(const std::string& prefix = "test", Others others = Others::kKeptOut,
                      Removal removal = Removal::kAsLeft, Base base = Base::kTmpdir);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  /// The path of `relative` inside the folder.
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
  Removal removal_;
};

/// The bytes of the file at `path`; empty when it cannot be read.
std::string read_text(const std::string& path);

/// Makes the file at `path` hold exactly `text`, created or emptied first; nothing when it
/// cannot be opened (the test's next read shows it).
void write_text(const std::string& path, const std::string& text);

/// The names of the entries of the folder at `folder`, sorted; throws
/// std::filesystem::filesystem_error when it cannot be listed.
std::vector<std::string> entries_of(const std::string& folder);

}  // namespace ridedov::fixture

#endif  // RIDEDOV_TESTS_SUPPORT_TEMP_FOLDER_H_
