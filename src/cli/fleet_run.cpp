#include "cli/fleet_run.h"

#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "files/unique_fd.h"
#include "imaging/image_error.h"
#include "serial/posix_port.h"

namespace lorvane::cli {
namespace {

using Clock = std::chrono::steady_clock;

// SIGINT and SIGTERM as input on a descriptor while the object lives. The mask is set before
// the port threads start, so they inherit it and no handler ever runs on them. Signals that
// came meanwhile are taken before the old mask returns: they did their work as a stop. A
// signal the program was started with ignored (nohup, `&` in a script) stays ignored, as it
// does for a job on one port.
class StopSignals {
 public:
  StopSignals() {
    sigemptyset(&set_);
    for (const int signal : {SIGINT, SIGTERM}) {
      struct sigaction action {};
      if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
      sigaddset(&set_, signal);
    }
    ::pthread_sigmask(SIG_BLOCK, &set_, &old_);
    fd_.reset(::signalfd(-1, &set_, SFD_CLOEXEC | SFD_NONBLOCK));
  }
  ~StopSignals() {
    while (Take() != 0) {
    }
    ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  int fd() const { return fd_.get(); }
  // The signal that was waiting (it is taken), or 0.
  int Take() {
    signalfd_siginfo info{};
    if (!fd_ || ::read(fd_.get(), &info, sizeof info) != ssize_t(sizeof info)) return 0;
    return int(info.ssi_signo);
  }
  // Ends the program by `signal`, as its default action would have at once.
  [[noreturn]] static void EndBy(int signal) {
    ::signal(signal, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);  // not reached: the default action of both signals ends the program
  }

 private:
  sigset_t set_{}, old_{};
  UniqueFd fd_;
};

// One port's place: its thread, its stop flag, and its session while the station lives, so
// a stop can end a write the port's own thread is blocked in.
struct PortSlot {
  std::thread thread;
  std::atomic<bool> stop{false};
  std::mutex sessionMutex;
  PortSession* session = nullptr;
  PortReport report;

  void Stop() {
    stop = true;
    std::lock_guard lock(sessionMutex);
    if (session != nullptr) session->Interrupt();
  }
  void Expose(PortSession* open) {
    std::lock_guard lock(sessionMutex);
    session = open;
  }
};

// The body of a port's thread.
void RunPort(PortSlot& slot, const PortTarget& target, size_t row, FleetConsole& console,
             const PortJob& job) {
  const Clock::time_point start = Clock::now();
  PortFrontEnd front(console, row, target.name());
  {
    CliEventLoop loop;  // built here: this thread is its user-interface thread
    LogoStation station({front, loop, front, front});
    ApplyPortTarget(target, station.port());
    slot.Expose(&station.port());
    PortWork work{station, loop, front, slot.stop};
    slot.report = job(work);
    slot.Expose(nullptr);
  }  // the station closes its port and joins its threads here
  front.FlushLine();
  slot.report.name = target.name();
  slot.report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
}

// Sleeps until a port finishes or a signal comes; stops every port on a signal, and ends
// the program at once on a second one (a stop that something holds up).
void WaitForPorts(std::vector<std::unique_ptr<PortSlot>>& slots, std::atomic<size_t>& running,
                  int finished, StopSignals& signals, FleetConsole& console) {
  bool stopping = false;
  while (running > 0) {
    std::array<pollfd, 2> fds{{{finished, POLLIN, 0}, {signals.fd(), POLLIN, 0}}};
    if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
    uint64_t count = 0;
    if (fds[0].revents & POLLIN) (void)!::read(finished, &count, sizeof count);
    const int signal = signals.Take();
    if (signal == 0) continue;
    if (stopping) {
      console.ErrLine("lorvane-cli: stopped at once");
      StopSignals::EndBy(signal);
    }
    stopping = true;
    console.ErrLine("lorvane-cli: stopping; every port is being closed (Ctrl+C again: at once)");
    for (auto& slot : slots) slot->Stop();
  }
}

}  // namespace

std::vector<PortReport> RunOnEveryPort(const std::vector<PortTarget>& targets,
                                       FleetConsole& console, const PortJob& job) {
  StopSignals signals;
  const UniqueFd finished = MakeWakeDescriptor();
  std::vector<std::unique_ptr<PortSlot>> slots;
  std::atomic<size_t> running{0};
  for (size_t i = 0; i < targets.size(); ++i) {
    PortSlot& slot = *slots.emplace_back(std::make_unique<PortSlot>());
    slot.report.name = targets[i].name();
    ++running;
    try {
      slot.thread = std::thread([&, i] {
        RunPort(slot, targets[i], i, console, job);
        --running;
        SignalWakeDescriptor(finished.get());
      });
    } catch (const std::system_error& e) {
      --running;
      slot.report.result = PortResult::kFailedToOpen;
      console.ErrLine("[" + PrintableName(targets[i].name()) +
                      "] lorvane-cli: no thread: " + e.what());
    }
  }
  WaitForPorts(slots, running, finished.get(), signals, console);
  std::vector<PortReport> reports;
  for (auto& slot : slots) {
    if (slot->thread.joinable()) slot->thread.join();
    reports.push_back(slot->report);
  }
  return reports;
}

}  // namespace lorvane::cli
