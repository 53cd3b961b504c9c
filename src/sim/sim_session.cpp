// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "sim/sim_session.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <optional>
#include <thread>
#include <vector>

#include "serial/line_settings.h"
#include "sim/line_pace.h"
#include "sim/png_output.h"
#include "sim/printer_state.h"

namespace lorvane::sim {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr size_t kReadSize = 4096;
constexpr auto kHangUpRetry = 20ms;  // how often to look whether the program reopened the line
constexpr auto kPaceBatch = 1ms;     // paced reads wait for about this much of the line
constexpr auto kSplitPause = 100ms;  // between the two bursts of a split answer
// A transfer that gets no data for this long is cut off. A program sends its blocks back to
// back, so only one that gave up (its port still open) leaves the line this quiet.
constexpr auto kQuietGap = 5s;
constexpr const char* kQuietGapText = "the line went quiet for 5 s";
// Print requests taken in any one second; more are dropped, so a program that floods the
// line with them cannot fill the disk with PNG files.
constexpr size_t kPrintRequestsPerSecond = 5;

// The times of the print requests taken in the last second.
class RequestRate {
 public:
  bool Take(Clock::time_point now) {
    while (!taken_.empty() && now - taken_.front() >= 1s) taken_.pop_front();
    if (taken_.size() >= kPrintRequestsPerSecond) return false;
    taken_.push_back(now);
    return true;
  }

 private:
  std::deque<Clock::time_point> taken_;
};

class Session {
 public:
  Session(const SimOptions& options, PtyEndpoint& pty, int signalFd, std::FILE* log,
          std::FILE* paths, const std::string& logName)
      : options_(options),
        logName_(logName),
        pty_(pty),
        signalFd_(signalFd),
        log_(log),
        paths_(paths),
        printer_(PrinterBehaviour{options.modelName, options.answerQuery, options.answerHeader,
                                  options.dotToHeader, options.faultAfterData}) {
    if (options.throttleBaud) pace_.emplace(*options.throttleBaud);
  }

  int Run();

 private:
  enum class Wake { kSignal, kInput, kHangUp, kReopened, kTimeout };

  Wake WaitFor(Clock::time_point until, bool watchLine);
  bool ReadAndHandle(Clock::time_point now);
  void Handle(const PrinterOutput& out, Clock::time_point readAt);
  void Play(LineFault fault);
  void Reply(const std::vector<uint8_t>& answer);
  void Print(int number);
  void Log(const std::string& line);

  const SimOptions& options_;
  const std::string& logName_;
  PtyEndpoint& pty_;
  int signalFd_;
  std::FILE* log_;
  std::FILE* paths_;
  EmulatedPrinter printer_;
  std::optional<LinePace> pace_;
  RequestRate printRate_;
  Clock::time_point lastTraffic_ = Clock::now();
  std::optional<Clock::time_point> firstDataAt_;
  uint64_t dataBytes_ = 0;
  int printed_ = 0;
  bool lineDrained_ = true;  // the last read took all the input there was
  // The program's end was seen closed; input may still wait, and a new connection clears it.
  bool lineClosed_ = false;
  bool lineFailed_ = false;
  bool hungUp_ = false;
  bool readingStopped_ = false;  // --stop-reading-after: the line stays open, unread
};

int Session::Run() {
  const auto idle = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(options_.idleExitSeconds));
  while (!hungUp_ && !lineFailed_) {
    const auto now = Clock::now();
    if (now - lastTraffic_ >= idle) {
      char line[80];
      std::snprintf(line, sizeof line, "no traffic for %g s, exiting", options_.idleExitSeconds);
      Log(line);
      break;
    }
    auto until = lastTraffic_ + idle;
    if (printer_.InTransfer() && !readingStopped_) {
      if (now - lastTraffic_ >= kQuietGap) {
        Handle(printer_.CutOffTransfer(kQuietGapText), now);
        continue;
      }
      until = std::min(until, lastTraffic_ + kQuietGap);
    }
    const Wake wake = WaitFor(until, /*watchLine=*/!readingStopped_);
    if (wake == Wake::kSignal) {
      Log("signal received, exiting");
      break;
    }
    // A closed line with nothing left to read, or a line opened again: the last connection
    // is over, and what it left unfinished is cut off.
    if (wake == Wake::kHangUp || wake == Wake::kReopened) Handle(printer_.LineClosed(), now);
    if (wake == Wake::kHangUp) {
      // The program closed its end; wait for it to open the line again.
      if (WaitFor(Clock::now() + kHangUpRetry, false) == Wake::kSignal) {
        Log("signal received, exiting");
        break;
      }
      continue;
    }
    if (wake == Wake::kInput && !ReadAndHandle(Clock::now())) continue;
  }
  Handle(printer_.CutOffTransfer("the printer stopped"), Clock::now());
  std::string done = "done: " + std::to_string(printer_.Downloads()) + " download(s), " +
                     std::to_string(printer_.LogoCount()) + " logo(s) stored, " +
                     std::to_string(printed_) + " logo(s) printed, " +
                     std::to_string(printer_.ChecksumMismatches()) + " checksum mismatch(es)";
  if (printer_.CutOffs() > 0) done += ", " + std::to_string(printer_.CutOffs()) + " cut off";
  Log(done);
  const bool failed = printer_.ChecksumMismatches() > 0 || printer_.CutOffs() > 0;
  return failed || lineFailed_ ? 1 : 0;
}

// Sleeps until `until`, a signal, or (when `watchLine`) input or a hang-up on the line. The
// line is also looked at, while its state is not known, for its end closing (poll() reports
// that whatever it is asked for) or opening again: the first time either is seen it is the
// answer even when the line's input is not watched.
Session::Wake Session::WaitFor(Clock::time_point until, bool watchLine) {
  const bool lookAtLine = pty_.fd() >= 0 && (watchLine || !lineClosed_);
  pollfd fds[2] = {{signalFd_, POLLIN, 0}, {pty_.fd(), short(watchLine ? POLLIN : 0), 0}};
  const auto left = std::max(Clock::duration::zero(), until - Clock::now());
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
  const timespec timeout{static_cast<time_t>(ns / 1'000'000'000),
                         static_cast<long>(ns % 1'000'000'000)};
  const int n = ::ppoll(fds, lookAtLine ? 2 : 1, &timeout, nullptr);
  if (n < 0) return Wake::kTimeout;  // EINTR: look again
  if (fds[0].revents & POLLIN) return Wake::kSignal;
  if (lookAtLine) {
    // A closed end is reported at once, so a look that does not report it found it open.
    const bool closed = (fds[1].revents & POLLHUP) != 0;
    const bool changed = closed != lineClosed_;
    lineClosed_ = closed;
    if (changed && !closed) return Wake::kReopened;
    if (changed && !watchLine) return Wake::kHangUp;
  }
  if (!watchLine || n == 0) return Wake::kTimeout;
  if (fds[1].revents & POLLIN) return Wake::kInput;
  if (fds[1].revents & (POLLHUP | POLLERR)) return Wake::kHangUp;
  return Wake::kTimeout;
}

// Reads what the pace allows and hands it to the printer. False when nothing was read.
bool Session::ReadAndHandle(Clock::time_point now) {
  size_t allowance = kReadSize;
  if (pace_) {
    if (lineDrained_) pace_->InputArrived(now);
    allowance = pace_->Allowance(now, kReadSize);
    if (allowance == 0) {
      if (WaitFor(pace_->NextByteTime() + kPaceBatch, false) == Wake::kSignal) {
        Log("signal received, exiting");
        hungUp_ = true;
      }
      return false;
    }
  }
  std::vector<uint8_t> buffer(allowance);
  const ssize_t n = ::read(pty_.fd(), buffer.data(), buffer.size());
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (n < 0 && errno == EIO) return false;  // the program closed its end
  if (n <= 0) {
    Log(std::string("reading the line failed: ") + std::strerror(errno));
    lineFailed_ = true;
    return false;
  }
  if (pace_) pace_->Took(static_cast<size_t>(n));
  lineDrained_ = static_cast<size_t>(n) < allowance;
  lastTraffic_ = now;
  Handle(printer_.Feed({buffer.data(), static_cast<size_t>(n)}), now);
  return true;
}

void Session::Handle(const PrinterOutput& out, Clock::time_point readAt) {
  if (out.dataCutOff) {
    firstDataAt_.reset();
    dataBytes_ = 0;
  }
  if (out.dataBytes > 0 && !firstDataAt_) firstDataAt_ = readAt;
  dataBytes_ += out.dataBytes;
  for (const std::string& line : out.log) Log(line);
  if (out.dataEnded && firstDataAt_) {
    const double seconds = std::chrono::duration<double>(readAt - *firstDataAt_).count();
    char line[160];
    std::snprintf(line, sizeof line,
                  "data: %llu bytes in %.6f s from the first byte to the last (%.4g MB/s)",
                  static_cast<unsigned long long>(dataBytes_), seconds,
                  seconds > 0 ? dataBytes_ / seconds / 1e6 : 0.0);
    Log(line);
    firstDataAt_.reset();
    dataBytes_ = 0;
  }
  for (const auto& answer : out.replies) Reply(answer);
  for (const std::vector<int>& request : out.printRequests) {
    if (!printRate_.Take(readAt)) {
      Log("print request dropped: more than " + std::to_string(kPrintRequestsPerSecond) +
          " a second");
      continue;
    }
    for (const int number : request) Print(number);
  }
  if (out.fault) Play(*out.fault);
}

void Session::Play(LineFault fault) {
  switch (fault) {
    case LineFault::kHangUp:
      pty_.HangUp();
      hungUp_ = true;
      return;
    case LineFault::kStopReading:
      readingStopped_ = true;
      return;
    case LineFault::kXoff:
      if (!pty_.WriteAll(&kXoffChar, 1)) Log("XOFF not sent: " + pty_.error());
      return;
  }
}

void Session::Reply(const std::vector<uint8_t>& answer) {
  size_t first = answer.size();
  if (options_.splitAnswer && answer.size() >= 2) first = answer.size() / 2;
  bool ok = pty_.WriteAll(answer.data(), first);
  if (ok && first < answer.size()) {
    std::this_thread::sleep_for(kSplitPause);
    ok = pty_.WriteAll(answer.data() + first, answer.size() - first);
  }
  if (!ok) Log("answer not sent: " + pty_.error());
}

void Session::Print(int number) {
  const auto file = printer_.LogoFile(number);
  if (file.empty()) {
    Log("print: logo " + std::to_string(number) + " is not stored, nothing printed");
    return;
  }
  if (const auto read = ReadPcx(file, /*keepRows=*/false);
      const auto* error = std::get_if<std::string>(&read)) {
    Log("print: logo " + std::to_string(number) + ": " + *error);
    return;
  }
  char name[64];
  std::snprintf(name, sizeof name, "print-%03d-logo-%02d.png", printed_ + 1, number);
  const std::string path = options_.outDir + "/" + name;
  if (const std::string error = WritePrintedLogo(path, file); !error.empty()) {
    Log("print: " + error);
    return;
  }
  ++printed_;
  Log("printed logo " + std::to_string(number) + " to " + path);
  std::fprintf(paths_, "%s\n", path.c_str());
  std::fflush(paths_);
}

void Session::Log(const std::string& line) {
  std::fprintf(log_, "%s: %s\n", logName_.c_str(), line.c_str());
  std::fflush(log_);
}

}  // namespace

bool HoldsLineFromTheStart(const SimOptions& options) {
  const auto& f = options.faultAfterData;
  return f && f->fault == LineFault::kXoff && f->afterBytes == 0;
}

int RunSimSession(const SimOptions& options, PtyEndpoint& pty, int signalFd, std::FILE* log,
                  std::FILE* paths, const std::string& logName) {
  return Session(options, pty, signalFd, log, paths, logName).Run();
}

}  // namespace lorvane::sim
