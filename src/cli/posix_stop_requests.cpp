// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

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
  int last = 0;  // the signal last taken

  // The signal that was waiting (it is taken), or 0.
  int Take() {
    signalfd_siginfo info{};
    if (!signals || ::read(signals.get(), &info, sizeof info) != ssize_t(sizeof info)) return 0;
    return int(info.ssi_signo);
  }
};

StopRequests::StopRequests() : state_(std::make_unique<State>()) {
  sigemptyset(&state_->set);
  for (const int signal : {SIGINT, SIGTERM}) {
    struct sigaction action {};
    if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
    sigaddset(&state_->set, signal);
  }
  ::pthread_sigmask(SIG_BLOCK, &state_->set, &state_->old);
  state_->signals.reset(::signalfd(-1, &state_->set, SFD_CLOEXEC | SFD_NONBLOCK));
}

StopRequests::~StopRequests() {
  while (state_->Take() != 0) {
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
    if (const int signal = state_->Take()) {
      state_->last = signal;
      return true;
    }
    if (notified) return false;
  }
}

void StopRequests::EndAtOnce() {
  const int signal = state_->last != 0 ? state_->last : SIGINT;
  ::signal(signal, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);  // not reached: the default action of both signals ends the program
}

void StopRequests::Notify() {
  SignalWakeDescriptor(state_->notified.get());
}

}  // namespace lorvane::cli
