#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>

#include "cli/stop_requests.h"
#include "files/unique_fd.h"
#include "serial/posix_port.h"

namespace lorvane::cli {

// SIGINT and SIGTERM as input on a descriptor while the object lives, beside a descriptor
// that Notify() signals.
struct StopRequests::State {
  sigset_t set{}, old{};
  UniqueFd signals;
  UniqueFd notified = MakeWakeDescriptor();

  // True when a signal was waiting (it is taken).
  bool Take() {
    signalfd_siginfo info{};
    return signals && ::read(signals.get(), &info, sizeof info) == ssize_t(sizeof info);
  }
};

StopRequests::StopRequests() : state_(std::make_unique<State>()) {
  sigemptyset(&state_->set);
  sigaddset(&state_->set, SIGINT);
  sigaddset(&state_->set, SIGTERM);
  ::pthread_sigmask(SIG_BLOCK, &state_->set, &state_->old);
  state_->signals.reset(::signalfd(-1, &state_->set, SFD_CLOEXEC | SFD_NONBLOCK));
}

StopRequests::~StopRequests() {
  while (state_->Take()) {
  }
  ::pthread_sigmask(SIG_SETMASK, &state_->old, nullptr);
}

bool StopRequests::Wait() {
  for (;;) {
    std::array<pollfd, 2> fds{{{state_->notified.get(), POLLIN, 0}, {state_->signals.get(), POLLIN, 0}}};
    if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return false;
    uint64_t count = 0;
    const bool notified = (fds[0].revents & POLLIN) &&
                          ::read(state_->notified.get(), &count, sizeof count) == sizeof count;
    if (state_->Take()) return true;
    if (notified) return false;
  }
}

void StopRequests::Notify() {
  SignalWakeDescriptor(state_->notified.get());
}

}  // namespace lorvane::cli
