// bench-timer RUNS DIR COMMAND [ARG...] [-- DIR COMMAND [ARG...]]...: runs each command once to
// warm the caches, then RUNS rounds in which every command runs once, in turn (first, second,
// ..., first, second, ...), so that the commands of a round meet the same load on the machine.
// Each run starts in its command's folder DIR with standard input from /dev/null and standard
// output and error to /dev/null. Prints one line per run: the round, the command's index, its
// wall time and CPU time (user and system) in microseconds and its peak resident memory in
// kilobytes. The caller takes the medians, and the medians of ratios within a round. Exits 1
// when a run fails to start or ends with a status other than 0.
//
// A run is a plain fork and exec, timed from before the fork to the end of wait4, so a command
// and its floor pay the same start-up. CPU time and peak memory come from wait4 as well; the
// timer keeps its own memory small, since a child's peak counts what it held before the exec.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr int kMaxCommands = 16;

struct Sample {
  double wall_us = 0;
  double cpu_us = 0;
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
  sample->cpu_us = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  sample->peak_kb = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "bench-timer: %s in %s ended with status %d\n", command[0], dir,
                 WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc >= 4 ? std::atoi(argv[1]) : 0;
  if (runs < 1) {
    std::fputs("usage: bench-timer RUNS DIR COMMAND [ARG...] [-- DIR COMMAND [ARG...]]...\n",
               stderr);
    return 2;
  }

  // Split the rest at each "--" into a folder and a command, ended by a null pointer for execvp.
  const char* dirs[kMaxCommands];
  char** commands[kMaxCommands];
  int count = 0;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      argv[i] = nullptr;
    } else if (i == 2 || argv[i - 1] == nullptr) {
      if (count == kMaxCommands || i + 1 == argc || std::strcmp(argv[i + 1], "--") == 0) {
        std::fputs("bench-timer: a folder and a command each, at most 16\n", stderr);
        return 2;
      }
      dirs[count] = argv[i];
      commands[count++] = &argv[++i];
    }
  }

  Sample sample;
  for (int c = 0; c < count; ++c) {
    if (!run_once(dirs[c], commands[c], &sample)) return 1;  // warm-up, not counted
  }
  for (int r = 0; r < runs; ++r) {
    for (int c = 0; c < count; ++c) {
      if (!run_once(dirs[c], commands[c], &sample)) return 1;
      std::printf("%d %d %.1f %.1f %ld\n", r, c, sample.wall_us, sample.cpu_us, sample.peak_kb);
    }
  }
  return 0;
}
