// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "serial/receive_thread.h"

#include <array>
#include <span>

#include "serial/answer_rules.h"
#include "terminal/posted_text.h"

namespace lorvane {
namespace {

// One snapshot per burst, so the rules judge all of it against the same flags. The number and
// awaitingAnswer come from a single ReadAwaiting call, so they belong to the same handshake. The
// port counts as connected while the Disconnect command is enabled.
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

// `handshakeNumber` is the one taken in the snapshot the rules saw, not the current one.
void ApplyOutcome(const PortSessionLinks& links, const BurstOutcome& out,
                  uint32_t handshakeNumber) {
  HandshakeFlags& h = links.handshake;
  PostTextToView(links.host, out.shownText);
  if (out.modelName) {
    h.SetModelName(*out.modelName);
    PostTextToView(links.host, out.modelNameLine);
  }
  if (out.headerRefused) {
    // Timer 3 is stopped before the flags are cleared, so the flags end cleared even if the timer
    // fires meanwhile.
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
void ReportLost(ReceiveContext& c, const std::string& reason) {
  PostLineToView(c.links.host, PortLostLine(c.portName, c.devicePath, reason));
  c.links.enables.Set(kPortClosedPattern);
  // `connected` is false before the lineLost callback runs, so the callback already sees the port
  // as closed.
  c.connected = false;
  if (c.links.lineLost) c.links.lineLost();
}

}  // namespace

std::string PortLostLine(const std::string& portName, const std::string& devicePath,
                         const std::string& reason) {
  // Longer lines are cut at kLogLineCapacity, so a long reason loses its end first, "\r\n"
  // included.
  std::string line = "Connection lost " + portName + " (" + devicePath + ": " + reason + ")\r\n";
  if (line.size() > kLogLineCapacity) line.resize(kLogLineCapacity);
  return line;
}

void ReceiveThread(ReceiveContext c) {
  AnswerRules rules;
  std::array<uint8_t, kBurstCapacity> burst;
  for (;;) {
    // One buffer of kBurstCapacity serves every read; its bytes are used before the next read.
    const LinkRead read = c.link.Read(burst);
    // The close neither logs nor changes the commands; only a lost device does.
    if (read.woken) return;  // ClosePort
    // Bytes that came in before the device went away still pass through the rules before the loss
    // is reported.
    if (read.count > 0) {
      const HandshakeSnapshot flags = ReadSnapshot(c.links);
      ApplyOutcome(c.links, rules.OnBurst({burst.data(), read.count}, flags),
                   flags.handshakeNumber);
    }
    if (read.lost) {
      ReportLost(c, read.reason);
      return;
    }
  }
}

}  // namespace lorvane
