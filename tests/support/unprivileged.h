// What the tests need to hold on any machine: cases about file permissions run as a user that
// permissions bind even when the suite runs as root (as CI does). The skips (support/skip.h)
// come with it.
#ifndef RIDEDOV_TESTS_SUPPORT_UNPRIVILEGED_H_
#define RIDEDOV_TESTS_SUPPORT_UNPRIVILEGED_H_

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <string>

#include "support/skip.h"

namespace ridedov::fixture {

/// The identity that permission cases run as: the process's own when it is not root; as root the
/// user "nobody", or uid and gid 65534 (which need no account) where it has none.
struct Identity {
  uid_t uid = 0;
  gid_t gid = 0;
  bool drops = false;  ///< true when the process is root and must give that up first
};
Identity unprivileged_identity();

/// Gives the folder at `path` and everything in it to the unprivileged identity, so that it can
/// enter the folder and change modes there; nothing when the process is not root.
void hand_over(const std::string& path);

/// In a forked child: becomes `who`, supplementary groups dropped, with no way back to root.
/// Only async-signal-safe calls, so it may run between fork and exec. False with errno set on
/// a failure, which the child must not go on from.
bool become(const Identity& who);

/// Runs `body` in a forked child that has become the unprivileged identity and returns the text
/// the body returned. Throws std::runtime_error when the child cannot drop root or ends without
/// answering.
std::string in_unprivileged_child(const std::function<std::string()>& body);

}  // namespace ridedov::fixture

#endif  // RIDEDOV_TESTS_SUPPORT_UNPRIVILEGED_H_
