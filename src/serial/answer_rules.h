// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// What the receive thread makes of one burst of bytes from the printer: what to show in the
// log and, during a handshake, what the answer terminators mean. Pure rules: the caller reads
// the shared flags into a snapshot, calls OnBurst, and applies the outcome.
//
// Outside a handshake a burst is shown as text, or as one hex dump line when it ends with the
// packet end byte C1. During a handshake the burst is shown as text and its bytes gather into
// the answer, across bursts while the response timer runs:
//   '_'  ends the answer: it becomes the model name (its '_' included), the answer counts as
//        received, and the rest of the burst is not examined;
//   '.'  stops the header timer, clears the timer and answer flags, re-enables the commands
//        when the port is connected, clears headerSent, and ends answer recognition for this
//        handshake: no later '_' moves the run on until the next handshake begins.
// A burst without '_' after the timer stopped gives the handshake up. Each handshake (a new
// handshakeNumber) starts with an empty answer, so a partial answer from one that timed out
// never runs into the next.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace lorvane {

inline constexpr size_t kBurstCapacity = 2048;    // a longer burst ends early; the rest comes next
inline constexpr size_t kAnswerCapacity = 2048;   // bytes of an answer beyond this are not kept
inline constexpr size_t kLogLineCapacity = 2048;  // longer formatted lines are cut here
inline constexpr uint8_t kPacketEnd = 0xC1;
inline constexpr uint8_t kAnswerEnd = '_';
inline constexpr uint8_t kHeaderRefused = '.';

// The flags the rules read, as the thread found them when the burst arrived.
struct HandshakeSnapshot {
  bool awaitingAnswer = false;
  bool answerReceived = false;
  bool timerRunning = false;
  bool headerSent = false;
  bool portConnected = false;  // the Disconnect command is enabled
  uint32_t handshakeNumber = 0;
};

// What the thread does with the burst, in this order: show `shownText`, set the model name
// and show `modelNameLine`, then change the flags.
struct BurstOutcome {
  std::string shownText;                 // the burst as text, or its hex dump line
  std::optional<std::string> modelName;  // '_': the answer, at most 127 characters
  std::string modelNameLine;             // "***Model Name : ...***\r\n" unless headerSent
  bool answered = false;                 // '_': answerReceived := 1, awaitingAnswer := 0
  bool headerRefused = false;    // '.': stop timer 3, timerRunning := 0, answerReceived := 0
  bool enableCommands = false;   // with '.' while connected: four commands and logosDownloaded := 1
  bool clearHeaderSent = false;  // with '.' while headerSent is 1
  bool gaveUp = false;           // awaitingAnswer := 0: the handshake stopped waiting
};

// "Rcv Packet(HEX) : " then " %02x " per byte and CR LF, cut at 2048 characters.
std::string HexDumpLine(std::span<const uint8_t> burst);

// The log line announcing a model name.
std::string ModelNameLine(const std::string& modelName);

class AnswerRules {
 public:
  BurstOutcome OnBurst(std::span<const uint8_t> burst, const HandshakeSnapshot& flags);

  // The answer gathered so far in this handshake.
  const std::string& gatheredAnswer() const { return answer_; }

 private:
  std::string answer_;
  uint32_t handshakeNumber_ = 0;
  bool recognitionEnded_ = false;  // a '.' came in this handshake
};

}  // namespace lorvane
