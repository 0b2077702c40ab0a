// bench-timer RUNS DIR COMMAND [ARG...] [-- COMMAND [ARG...]]...: runs each command once to warm
// the caches, then RUNS times in turn (first, second, ..., first, second, ...), so that every
// command meets the same load on the machine. Each run starts in folder DIR with standard input
// from /dev/null and standard output and error to /dev/null. Prints one line per command: the
// median wall time in microseconds and the median peak resident memory in kilobytes. Exits 1
// when a run fails to start or ends with a status other than 0.
//
// A run is a plain fork and exec, timed from before the fork to the end of wait4, so a command
// and its floor pay the same start-up. The peak memory comes from wait4 as well; the timer
// keeps its own memory small, since a child's peak counts what it held before the exec.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr int kMaxRuns = 1000;
constexpr int kMaxCommands = 8;

struct Sample {
  double wall_us = 0;
  long peak_kb = 0;
};

double now_us() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

bool run_once(const char* dir, char** command, Sample* sample) {
  const double start = now_us();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("bench-timer: fork");
    return false;
  }
  if (pid == 0) {
    const int null_fd = open("/dev/null", O_RDWR);
    if (null_fd < 0 || chdir(dir) != 0) _exit(126);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    execvp(command[0], command);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("bench-timer: wait4");
      return false;
    }
  }
  sample->wall_us = now_us() - start;
  sample->peak_kb = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "bench-timer: %s in %s ended with status %d\n", command[0], dir,
                 WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return false;
  }
  return true;
}

template <typename T>
T median(T* values, int count) {
  std::nth_element(values, values + count / 2, values + count);
  return values[count / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc >= 4 ? std::atoi(argv[1]) : 0;
  if (runs < 1 || runs > kMaxRuns) {
    std::fputs("usage: bench-timer RUNS(1-1000) DIR COMMAND [ARG...] [-- COMMAND [ARG...]]...\n",
               stderr);
    return 2;
  }
  const char* dir = argv[2];

  // Split the rest at each "--" into commands, each ended by a null pointer for execvp.
  char** commands[kMaxCommands];
  int count = 0;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      argv[i] = nullptr;
    } else if (i == 3 || argv[i - 1] == nullptr) {
      if (count == kMaxCommands) {
        std::fputs("bench-timer: too many commands\n", stderr);
        return 2;
      }
      commands[count++] = &argv[i];
    }
  }
  if (count == 0) {
    std::fputs("bench-timer: no command\n", stderr);
    return 2;
  }

  static double walls[kMaxCommands][kMaxRuns];
  static long peaks[kMaxCommands][kMaxRuns];
  Sample sample;
  for (int c = 0; c < count; ++c) {
    if (!run_once(dir, commands[c], &sample)) return 1;  // warm-up, not counted
  }
  for (int r = 0; r < runs; ++r) {
    for (int c = 0; c < count; ++c) {
      if (!run_once(dir, commands[c], &sample)) return 1;
      walls[c][r] = sample.wall_us;
      peaks[c][r] = sample.peak_kb;
    }
  }
  for (int c = 0; c < count; ++c) {
    std::printf("%.1f %ld\n", median(walls[c], runs), median(peaks[c], runs));
  }
  return 0;
}
