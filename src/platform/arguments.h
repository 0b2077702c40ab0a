// The program's command-line arguments as the rest of the program takes text: UTF-8 on
// Windows, where the arguments main receives are in the ANSI code page and lose every letter
// outside it; as given elsewhere.
#ifndef RIDEDOV_PLATFORM_ARGUMENTS_H_
#define RIDEDOV_PLATFORM_ARGUMENTS_H_

#include <string>
#include <vector>

namespace ridedov::platform {

/// The arguments after the program's name: argv's own on POSIX systems, and on Windows those
/// of the process's wide command line, converted to UTF-8 (argv only where that cannot be read).
std::vector<std::string> program_arguments(int argc, char** argv);

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_ARGUMENTS_H_
