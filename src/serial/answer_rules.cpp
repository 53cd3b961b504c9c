// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "serial/answer_rules.h"

#include <cstdio>
#include <string_view>

#include "serial/handshake_flags.h"

namespace lorvane {
namespace {

// Every byte is kept, including zeros and bytes that are not printable.
std::string AsText(std::span<const uint8_t> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The model name: the answer up to its first zero byte, at most 127 characters.
std::string ModelNameOf(const std::string& answer) {
  std::string_view name(answer);
  // Example: the answer "AB\0CD" plus its end byte gives the name "AB". With no zero byte the
  // whole collected answer is kept, end byte included, up to the cap.
  name = name.substr(0, name.find('\0'));
  return std::string(name.substr(0, kModelNameSize - 1));
}

}  // namespace

std::string HexDumpLine(std::span<const uint8_t> burst) {
  std::string line = "Rcv Packet(HEX) : ";
  for (uint8_t byte : burst) {
    char hex[8];
    // Each byte takes four characters, so bytes 0x1b and 0x40 make "Rcv Packet(HEX) :  1b  40
    // \r\n".
    std::snprintf(hex, sizeof hex, " %02x ", byte);
    line += hex;
    if (line.size() >= kLogLineCapacity) break;
  }
  line += "\r\n";
  // The loop stops only once the line has reached capacity, so the line is trimmed again after
  // "\r\n" is added.
  if (line.size() > kLogLineCapacity) line.resize(kLogLineCapacity);
  return line;
}

std::string ModelNameLine(const std::string& modelName) {
  std::string line = "***Model Name : " + modelName + "***\r\n";
  if (line.size() > kLogLineCapacity) line.resize(kLogLineCapacity);
  return line;
}

BurstOutcome AnswerRules::OnBurst(std::span<const uint8_t> burst, const HandshakeSnapshot& flags) {
  BurstOutcome out;
  // Outside a handshake nothing is recognised. A burst ending in kPacketEnd is shown as hex and
  // anything else as text.
  if (!flags.awaitingAnswer) {
    const bool packet = !burst.empty() && burst.back() == kPacketEnd;
    out.shownText = packet ? HexDumpLine(burst) : AsText(burst);
    return out;
  }
  // A new handshake number throws away the bytes collected for the previous one and starts
  // recognising again.
  if (flags.handshakeNumber != handshakeNumber_) {
    handshakeNumber_ = flags.handshakeNumber;
    answer_.clear();
    recognitionEnded_ = false;
  }
  out.shownText = AsText(burst);
  bool answerReceived = flags.answerReceived;
  bool timerRunning = flags.timerRunning;
  for (size_t i = 0; i < burst.size() && !recognitionEnded_; ++i) {
    const uint8_t byte = burst[i];
    // Bytes past the capacity are no longer stored, but they are still checked for the end and
    // refusal bytes.
    if (answer_.size() < kAnswerCapacity) answer_.push_back(char(byte));
    if (byte == kAnswerEnd) {
      out.modelName = ModelNameOf(answer_);
      // The model-name line is logged only for the model query, before any store header has been
      // sent.
      if (!flags.headerSent) out.modelNameLine = ModelNameLine(*out.modelName);
      out.answered = true;
      answer_.clear();
      return out;  // the rest of the burst was shown but is not examined
    }
    if (byte == kHeaderRefused) {
      out.headerRefused = true;
      out.enableCommands = flags.portConnected;
      out.clearHeaderSent = flags.headerSent;
      timerRunning = false;
      answerReceived = false;
      // Further bytes of this handshake are ignored until the handshake number changes.
      recognitionEnded_ = true;
    }
  }
  // The handshake gives up only when the answer has not been received and no timer is still
  // waiting for the rest.
  if (answerReceived || timerRunning) return out;  // the answer goes on in the next burst
  answer_.clear();
  out.gaveUp = true;
  return out;
}

}  // namespace lorvane
