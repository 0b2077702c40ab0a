/*
 * The constructor copies the old value before changing the variable, and the destructor restores
 * from that copy.
 */
#include "support/scoped_variable.h"

#include <cstdlib>

namespace ridedov::fixture {

ScopedVariable::ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
  // Copied, because the setenv or unsetenv below may invalidate getenv's pointer.
  if (const char* old = std::getenv(name)) old_ = old;
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

ScopedVariable::~ScopedVariable() {
  if (old_) {
    ::setenv(name_, old_->c_str(), 1);
  } else {
    ::unsetenv(name_);
  }
}

}  // namespace ridedov::fixture
