#include "support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

namespace lorvane::testing_support {

ChildEnd RunInChild(const std::function<int()>& body, std::chrono::seconds deadline) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(static_cast<unsigned>(deadline.count()));
    ::_exit(body());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return {};
  if (WIFSIGNALED(status)) return {-1, WTERMSIG(status)};
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0};
}

}  // namespace lorvane::testing_support
