// ridedov-fixture DESCRIPTION_FILE OUTPUT_DIR: writes the game directory that a description
// names (save files, item list files, folders and their stamps) below OUTPUT_DIR.
#include <cstdio>
#include <string>

#include "support/fixture_text.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: ridedov-fixture DESCRIPTION_FILE OUTPUT_DIR\n", stderr);
    return 2;
  }
  ridedov::fixture::GameDirectory game;
  std::string error;
  if (!ridedov::fixture::parse_description_file(argv[1], &game, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (!ridedov::fixture::write_game_directory(game, argv[2], &error)) {
    std::fprintf(stderr, "ridedov-fixture: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
