// Exit statuses of a run.
#ifndef RIDEDOV_DRIVER_EXIT_CODES_H_
#define RIDEDOV_DRIVER_EXIT_CODES_H_

namespace ridedov::driver {

inline constexpr int kExitOk = 0;       ///< a report, or the usage text asked for with "?"
inline constexpr int kExitFailure = 1;  ///< no file selected, or standard output not writable
inline constexpr int kExitUsage = 2;    ///< the usage text after a refused argument

}  // namespace ridedov::driver

#endif  // RIDEDOV_DRIVER_EXIT_CODES_H_
