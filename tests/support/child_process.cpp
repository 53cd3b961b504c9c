// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "support/child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lorvane::testing_support {

// In the child, the alarm's SIGALRM ends a body still running at the deadline. _exit skips the
// exit handlers of the forked copy of the test process.
ChildEnd RunInChild(const std::function<int()>& body, std::chrono::seconds deadline) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(static_cast<unsigned>(deadline.count()));
    ::_exit(body());
  }
  int status = 0;
  // If fork or waitpid fails, the result is {-1, 0}, neither a clean exit nor a signal.
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return {};
  if (WIFSIGNALED(status)) return {-1, WTERMSIG(status)};
  // A child stopped in any other way reads as -1 with no signal.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0};
}

std::optional<std::string> TextFromChild(const std::function<std::string()>& body,
                                         std::chrono::seconds deadline) {
  int ends[2];
  // O_CLOEXEC keeps the pipe's ends out of any program the child might start.
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  const ChildEnd end = RunInChild(
      [&] {
        ::close(ends[0]);
        const std::string text = body();
        size_t sent = 0;
        // Loops over short writes until all the text is sent; a failed write ends the child with
        // 3.
        while (sent < text.size()) {
          const ssize_t n = ::write(ends[1], text.data() + sent, text.size() - sent);
          if (n <= 0) return 3;
          sent += static_cast<size_t>(n);
        }
        return 0;
      },
      deadline);
  ::close(ends[1]);
  std::string text;
  char chunk[4096];
  for (ssize_t n; (n = ::read(ends[0], chunk, sizeof chunk)) > 0;)
    text.append(chunk, static_cast<size_t>(n));
  ::close(ends[0]);
  // Any nonzero status, including an end by signal, returns nothing.
  if (end.exitStatus != 0) return std::nullopt;
  return text;
}

}  // namespace lorvane::testing_support
