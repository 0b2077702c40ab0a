/*
 * Decides whether a test case may skip. note_skip takes the running case's name from GoogleTest,
 * looks it up in the exclusions parsed from the testing document, logs the outcome, and returns
 * the verdict. The environment is read again on each call, while the parsed list is kept.
 */
#include "support/skip.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace ridedov::fixture {

namespace {

// The cases of the table under doc/testing.md's heading "Cases a platform leaves out" whose
// place (the second column) names Wine: the first column's `Suite.Case`.
std::set<std::string> listed_exclusions() {
  std::set<std::string> names;
  // A document that cannot be opened yields no lines, so nothing is excluded.
  std::ifstream doc(RIDEDOV_TESTING_DOC);
  bool in_section = false;
  for (std::string line; std::getline(doc, line);) {
    if (line.rfind("## ", 0) == 0) in_section = line == "## Cases a platform leaves out";
    if (!in_section || line.rfind("| `", 0) != 0) continue;
    // The name starts at 3, after the bar, blank and backquote: "| `A.B` | Wine |" has its closing
    // backquote at 6, so substr(3, 3) gives "A.B".
    const std::size_t end = line.find('`', 3);
    const std::size_t place = line.find('|', end);
    if (end == std::string::npos || place == std::string::npos) continue;
    if (line.find("Wine", place) == std::string::npos) continue;
    names.insert(line.substr(3, end - 3));
  }
  return names;
}

std::string current_case() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  return info == nullptr ? "?" : std::string(info->test_suite_name()) + "." + info->name();
}

}  // namespace

bool every_case_must_run() {
  const char* all = std::getenv("RIDEDOV_TEST_ALL");
  return all != nullptr && std::strcmp(all, "1") == 0;
}

bool platform_excludes(const std::string& name) {
  const char* runner = std::getenv("RIDEDOV_RUNNER");
  if (runner == nullptr || *runner == '\0') return false;
  // Parsed once per process, on the first call made under a runner.
  static const std::set<std::string> listed = listed_exclusions();
  return listed.count(name) > 0;
}

bool note_skip(const std::string& why) {
  const std::string name = current_case();
  const bool excluded = platform_excludes(name);
  if (const char* log = std::getenv("RIDEDOV_SKIP_LOG"); log != nullptr && *log != '\0') {
    std::string line = why;
    // A tab or line feed in the reason would break the log's one line of three tab-separated
    // fields.
    for (char& c : line) {
      if (c == '\n' || c == '\t') c = ' ';
    }
    std::ofstream(log, std::ios::app)
        << (excluded ? "excluded" : "skipped") << '\t' << name << '\t' << line << '\n';
  }
  return excluded || !every_case_must_run();
}

}  // namespace ridedov::fixture
