// The checks of the first argument, and the usage text.
#ifndef RIDEDOV_DRIVER_ARGUMENTS_H_
#define RIDEDOV_DRIVER_ARGUMENTS_H_

#include <string>

#include "report/sink.h"

namespace ridedov::driver {

/// The numeric value of an argument: blanks and tabs skipped, one optional sign, then decimal
/// digits up to the first other character; no digits give 0. Values beyond +-1000 are held as
/// +-1000, so any digit string is worked out without overflow and stays out of range.
int numeric_value(const std::string& argument);

enum class ArgumentCheck {
  kAccepted,    ///< the argument names a save
  kUsageAsked,  ///< begins with "?": the usage text
  kOutOfRange,  ///< the range message, then the usage text
  kNotANumber,  ///< does not begin with a digit: the usage text alone
};

/// The checks in their order: "?", above 99, below 0, first character not a digit.
ArgumentCheck check_first_argument(const std::string& argument);

/// The usage text.
void print_usage(report::Sink& out);

}  // namespace ridedov::driver

#endif  // RIDEDOV_DRIVER_ARGUMENTS_H_
