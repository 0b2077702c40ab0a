/*
 * Makes a uniquely named folder for a test and removes it in the destructor, with helpers that
 * read, write and list real files. The constructor throws on failure, whereas cleanup stays
 * silent.
 */
#include "support/temp_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace ridedov::fixture {

TempFolder::TempFolder(const std::string& prefix, Others others, Removal removal, Base base)
    : removal_(removal) {
  const char* tmpdir = base == Base::kTmpdir ? std::getenv("TMPDIR") : nullptr;
  std::string pattern = std::string(tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp") +
                        "/ridedov-" + prefix + "-XXXXXX";
  // mkdtemp replaces the six X's in place, so afterwards pattern holds the real path.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
  }
  path_ = pattern;
  if (others == Others::kMayLook) ::chmod(path_.c_str(), 0755);
}

TempFolder::~TempFolder() {
  if (removal_ == Removal::kReopened) ::chmod(path_.c_str(), 0755);
  // With an error code remove_all reports failures without throwing filesystem_error, which would
  // end the program if it left a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A stream that failed to open equals the end iterator at once, giving an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::string> entries_of(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator promises no order, so sorting keeps comparisons stable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace ridedov::fixture
