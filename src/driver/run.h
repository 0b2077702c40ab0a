// One run of the utility: the argument checks, the choice of save, loading, then the report.
#ifndef RIDEDOV_DRIVER_RUN_H_
#define RIDEDOV_DRIVER_RUN_H_

#include <cstdio>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/text_output.h"

namespace ridedov::driver {

/// Runs with the arguments after the program name; all text goes to out, the save's texts
/// shown in its mode. Returns the exit status (exit_codes.h). When out cannot be written,
/// prints one line to err and fails.
int run(const std::vector<std::string>& args, platform::Host& host, platform::TextOutput& out,
        std::FILE* err);

/// As above, to a stream that gets the save's texts as stored.
int run(const std::vector<std::string>& args, platform::Host& host, std::FILE* out, std::FILE* err);

}  // namespace ridedov::driver

#endif  // RIDEDOV_DRIVER_RUN_H_
