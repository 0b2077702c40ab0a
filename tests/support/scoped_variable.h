// An environment variable changed for one test, and put back as it was.
#ifndef RIDEDOV_TESTS_SUPPORT_SCOPED_VARIABLE_H_
#define RIDEDOV_TESTS_SUPPORT_SCOPED_VARIABLE_H_

#include <optional>
#include <string>

namespace ridedov::fixture {

/// Sets the variable `name` to `value` (or, with no value, removes it) for as long as the object
/// lives; then gives it its old value again, or removes it when it had none. `name` must outlive
/// the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace ridedov::fixture

#endif  // RIDEDOV_TESTS_SUPPORT_SCOPED_VARIABLE_H_
