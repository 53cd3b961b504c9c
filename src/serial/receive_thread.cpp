#include "serial/receive_thread.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <span>

#include "serial/answer_rules.h"
#include "terminal/posted_text.h"

namespace lorvane {
namespace {

enum class ReadEnd { kDrained, kFull, kLost };

struct Burst {
  std::array<uint8_t, kBurstCapacity> bytes;
  size_t length = 0;
  int error = 0;  // with kLost: the system's error, 0 for a hang-up
};

// One read of what the port holds, into `room`: the count read (0 when the queue is empty),
// or -1 with `error` set when the device is gone (0 for a hang-up, else the system's error).
ssize_t ReadPortBlock(int port, std::span<uint8_t> room, int& error) {
  for (;;) {
    const ssize_t n = ::read(port, room.data(), room.size());
    if (n > 0) return n;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return 0;
    error = n == 0 ? 0 : errno;  // a read of 0 is the tty hanging up
    return -1;
  }
}

// Reads what the port holds, until it is empty or the burst is full.
ReadEnd GatherBurst(int port, Burst& burst) {
  burst.length = 0;
  while (burst.length < burst.bytes.size()) {
    const auto room = std::span(burst.bytes).subspan(burst.length);
    const ssize_t n = ReadPortBlock(port, room, burst.error);
    if (n < 0) return ReadEnd::kLost;
    if (n == 0) return ReadEnd::kDrained;
    burst.length += size_t(n);
  }
  return ReadEnd::kFull;
}

HandshakeSnapshot ReadSnapshot(const PortSessionLinks& links) {
  const HandshakeFlags& h = links.handshake;
  const HandshakeFlags::Awaiting awaiting = h.ReadAwaiting();
  HandshakeSnapshot s;
  s.handshakeNumber = awaiting.handshakeNumber;
  s.awaitingAnswer = awaiting.awaitingAnswer;
  s.answerReceived = h.answerReceived.load() != 0;
  s.timerRunning = h.timerRunning.load() != 0;
  s.headerSent = h.headerSent.load() != 0;
  s.portConnected = links.enables.disconnect.load() != 0;
  return s;
}

void ApplyOutcome(const PortSessionLinks& links, const BurstOutcome& out,
                  uint32_t handshakeNumber) {
  HandshakeFlags& h = links.handshake;
  PostTextToView(links.host, out.shownText);
  if (out.modelName) {
    h.SetModelName(*out.modelName);
    PostTextToView(links.host, out.modelNameLine);
  }
  if (out.headerRefused) {
    links.timers.StopTimer(3);  // queued to the user-interface thread; returns at once
    h.timerRunning = 0;
    h.answerReceived = 0;
    if (out.enableCommands) {
      links.enables.loadImage = 1;
      links.enables.download = 1;
      links.enables.serialSetting = 1;
      links.enables.testPrint = 1;
      h.logosDownloaded = 1;
    }
    if (out.clearHeaderSent) h.headerSent = 0;
  }
  // A handshake the user-interface thread began meanwhile is not ours to end.
  if (out.answered) h.CompleteAnswer(handshakeNumber);
  if (out.gaveUp) h.GiveUpWaiting(handshakeNumber);
}

// The line goes to the log first: whoever sees the port closed finds the reason there.
void ReportLost(ReceiveContext& c, int error) {
  PostLineToView(c.links.host, PortLostLine(c.portName, c.devicePath, error));
  c.links.enables.Set(kPortClosedPattern);
  c.connected = false;
  if (c.links.lineLost) c.links.lineLost();
}

}  // namespace

std::string PortLostLine(const std::string& portName, const std::string& devicePath, int error) {
  const std::string reason = error != 0 ? std::strerror(error) : "the device hung up";
  std::string line = "Connection lost " + portName + " (" + devicePath + ": " + reason + ")\r\n";
  if (line.size() > kLogLineCapacity) line.resize(kLogLineCapacity);
  return line;
}

int ReceiveThread(ReceiveContext c) {
  AnswerRules rules;
  Burst burst;
  for (;;) {
    std::array<pollfd, 2> fds{{{c.port, POLLIN, 0}, {c.wake, POLLIN, 0}}};
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      ReportLost(c, errno);
      return 0;
    }
    if (fds[1].revents != 0) return 1;  // ClosePort
    const short events = fds[0].revents;
    if (events == 0) continue;
    if (events & POLLNVAL) {
      ReportLost(c, EBADF);
      return 0;
    }
    const ReadEnd end = GatherBurst(c.port, burst);
    if (burst.length > 0) {
      const HandshakeSnapshot flags = ReadSnapshot(c.links);
      ApplyOutcome(c.links, rules.OnBurst({burst.bytes.data(), burst.length}, flags),
                   flags.handshakeNumber);
    }
    // An error or hang-up with nothing left to read would wake poll() again at once.
    if (end == ReadEnd::kLost || (burst.length == 0 && (events & (POLLHUP | POLLERR)))) {
      ReportLost(c, end == ReadEnd::kLost ? burst.error : EIO);
      return 0;
    }
  }
}

}  // namespace lorvane
