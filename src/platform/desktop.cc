// The parts of the desktop that are the same on every host: joining names to a folder, and
// reading the BROWSER variable.
#include "platform/desktop.h"

#include <cstring>

namespace ridedov::platform {

namespace {

bool is_separator(char c) { return c == '/' || c == kPathSeparator; }

// A command line split at blanks, as a shell would split it without expanding anything: quotes
// keep blanks inside a word and are dropped.
std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  char quote = '\0';
  for (const char c : line) {
    if (quote != '\0') {
      if (c == quote) {
        quote = '\0';
      } else {
        word += c;
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
      in_word = true;
    } else if (c == ' ' || c == '\t') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

std::string replace_all(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

}  // namespace

std::string path_in(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (is_separator(folder.back())) return folder + name;
  return folder + kPathSeparator + name;
}

std::vector<BrowserCommand> browser_commands(const char* browser, const std::string& path) {
  std::vector<BrowserCommand> commands;
  const std::string value = browser == nullptr ? "" : browser;
  std::size_t start = 0;
  while (start <= value.size()) {
    std::size_t end = value.find(':', start);
    if (end == std::string::npos) end = value.size();
    const std::string entry = value.substr(start, end - start);
    start = end + 1;
    if (entry.empty()) continue;
    if (entry.find("%s") == std::string::npos) {
      commands.push_back({entry, path});
      continue;
    }
    BrowserCommand command;
    for (const std::string& word : split_words(entry)) {
      command.push_back(replace_all(word, "%s", path));
    }
    // A shell's "&" at the end means nothing without a shell.
    if (!command.empty() && command.back() == "&") command.pop_back();
    if (!command.empty()) commands.push_back(command);
  }
  return commands;
}

}  // namespace ridedov::platform
