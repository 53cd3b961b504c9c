#pragma once
// A piece of a test run in a child process: for what must end the process (a signal, a
// kill) or what would otherwise block the test for good (an open that waits on a FIFO).

#include <chrono>
#include <functional>

namespace lorvane::testing_support {

struct ChildEnd {
  int exitStatus = -1;  // what `body` returned; -1 when a signal ended the child
  int signal = 0;       // the signal that ended it (SIGALRM: it was still going at the deadline)
};

// Forks, runs `body` in the child under a SIGALRM deadline and waits for it.
ChildEnd RunInChild(const std::function<int()>& body,
                    std::chrono::seconds deadline = std::chrono::seconds(20));

}  // namespace lorvane::testing_support
