// Replays inputs through the fuzz target without libFuzzer: every regular file named on the
// command line, and every regular file in a folder named there (in byte order of the names).
// Fails when a path cannot be read or when no input was found at all.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

bool replay_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "fuzz_replay: cannot read %s\n", path.string().c_str());
    return false;
  }
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
  LLVMFuzzerTestOneInput(data.data(), data.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    const fs::path path(argv[i]);
    std::error_code error;
    if (!fs::is_directory(path, error)) {
      files.push_back(path);  // read, or reported as unreadable, below
      continue;
    }
    std::vector<fs::path> found;
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
      if (it->is_regular_file()) found.push_back(it->path());
    }
    if (error) {
      std::fprintf(stderr, "fuzz_replay: %s: %s\n", argv[i], error.message().c_str());
      return 1;
    }
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
  }
  if (files.empty()) {
    std::fprintf(stderr, "fuzz_replay: no input to replay\n");
    return 1;
  }
  for (const fs::path& file : files) {
    if (!replay_file(file)) return 1;
  }
  std::printf("fuzz_replay: %zu inputs replayed\n", files.size());
  return 0;
}
