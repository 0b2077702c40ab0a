/*
 * Sorts the first argument into the cases of ArgumentCheck and prints the usage text.
 * check_first_argument takes its number from numeric_value, which stops at the first character
 * after the digits, so "5x" counts as 5. It only returns the case, without printing.
 */
#include "driver/arguments.h"

namespace ridedov::driver {

namespace {
constexpr int kValueBound = 1000;  // any magnitude past 99 is out of range; stop growing here
}  // namespace

int numeric_value(const std::string& argument) {
  std::size_t p = 0;
  while (p < argument.size() && (argument[p] == ' ' || argument[p] == '\t')) ++p;
  bool negative = false;
  if (p < argument.size() && (argument[p] == '+' || argument[p] == '-')) {
    negative = argument[p] == '-';
    ++p;
  }
  int value = 0;
  for (; p < argument.size() && argument[p] >= '0' && argument[p] <= '9'; ++p) {
    // "12345" grows to 1234, ignores the 5 and is then cut to 1000; value stays at most 999*10 + 9
    // = 9999.
    if (value < kValueBound) value = value * 10 + (argument[p] - '0');
  }
  if (value > kValueBound) value = kValueBound;
  return negative ? -value : value;
}

ArgumentCheck check_first_argument(const std::string& argument) {
  if (!argument.empty() && argument[0] == '?') return ArgumentCheck::kUsageAsked;
  const int value = numeric_value(argument);
  if (value > 99 || value < 0) return ArgumentCheck::kOutOfRange;
  // "+5" and " 5" are in range and refused here, while "+100" has already left as out of range.
  if (argument.empty() || argument[0] < '0' || argument[0] > '9') return ArgumentCheck::kNotANumber;
  return ArgumentCheck::kAccepted;
}

void print_usage(report::Sink& out) {
  out.print("\nUSAGE RIDEDOV <n>\n");
  out.print("\n Where <n> is the saved game number.\n");
  out.print("For example,  RIDEDOV 2\n");
  out.print("will display the current quests in RXSAVE2.SAV\n");
  out.print("NOTE: If you do not specify <n>, your most recent (by DOS date & time)\n");
  out.print("saved game will be reported.\n");
}

}  // namespace ridedov::driver
