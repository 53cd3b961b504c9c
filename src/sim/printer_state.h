// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The emulated printer's side of the logo protocol, without any I/O: bytes from the line go
// in, and out come the answers to send back, the logos to print and the lines for the log.
//
//   model query   -> the model name and '_'
//   store header  -> '_'; then exactly the announced number of data bytes, whose two XOR
//                    checksums are compared with the header's, and which are cut into logos
//   print request text or print packet -> the requested stored logos, in order (a logo
//                    that a request names twice is printed once)
//
// Anything else (typed keys, noise) is logged and dropped.
//
// A transfer the line leaves unfinished (it closes, or goes quiet, before the announced data
// has come) is cut off: nothing of it is stored, and the printer waits for a command again,
// so the next connection's handshake is answered instead of being taken as data.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/pcx_logo.h"

namespace lorvane::sim {

// What the printer does to the line once it has taken a number of logo data bytes.
enum class LineFault {
  kHangUp,       // closes the line; the bytes after the limit are not taken
  kStopReading,  // reads nothing more but keeps the line open
  kXoff,         // sends XOFF and never XON; the bytes already on their way are still taken
};

struct FaultAfterData {
  LineFault fault = LineFault::kHangUp;
  uint64_t afterBytes = 0;
};

struct PrinterBehaviour {
  std::string modelName = "QN-T350";
  bool answerQuery = true;
  bool answerHeader = true;
  bool dotToHeader = false;  // answer the header with '.' and take no data
  std::optional<FaultAfterData> faultAfterData;
};

// What one piece of input led to.
struct PrinterOutput {
  std::vector<std::vector<uint8_t>> replies;  // to send back, in order
  // One entry per print request or packet: the logos it asks for, in order, each once.
  std::vector<std::vector<int>> printRequests;
  std::vector<std::string> log;
  uint64_t dataBytes = 0;          // logo data bytes taken from this piece
  bool dataEnded = false;          // the last announced data byte was among them
  bool dataCutOff = false;         // the transfer under way was given up
  std::optional<LineFault> fault;  // to play on the line now

  // The printer takes no more input after this piece (it hangs up or stops reading).
  bool TakesNoMore() const { return fault && *fault != LineFault::kXoff; }
};

class EmulatedPrinter {
 public:
  explicit EmulatedPrinter(PrinterBehaviour behaviour);

  PrinterOutput Feed(std::span<const uint8_t> bytes);

  // Gives up a transfer under way, `why` ending the log line ("the line closed"): what came
  // of it is not stored, and the printer waits for a command again. Nothing outside one.
  PrinterOutput CutOffTransfer(const std::string& why);
  // The line closed: a transfer under way is cut off and a command begun is dropped, so the
  // next connection starts afresh. Nothing when there is neither.
  PrinterOutput LineClosed();
  bool InTransfer() const { return inData_; }

  // The PCX file of stored logo `number`; empty when there is no such logo.
  std::span<const uint8_t> LogoFile(int number) const;
  size_t LogoCount() const { return logos_.size(); }
  int Downloads() const { return downloads_; }
  int ChecksumMismatches() const { return mismatches_; }
  // Transfers cut off without a fault the printer was asked to play.
  int CutOffs() const { return cutOffs_; }

 private:
  enum class Match { kNo, kPartial, kYes };
  struct Parsed {
    Match match = Match::kNo;
    size_t size = 0;
  };

  size_t TakeCommand(std::span<const uint8_t> bytes, PrinterOutput& out);
  Parsed ModelQuery(std::span<const uint8_t> bytes, PrinterOutput& out);
  Parsed StoreHeader(std::span<const uint8_t> bytes, PrinterOutput& out);
  Parsed PrintRequest(std::span<const uint8_t> bytes, PrinterOutput& out);
  Parsed PrintPacket(std::span<const uint8_t> bytes, PrinterOutput& out);
  size_t TakeData(std::span<const uint8_t> bytes, PrinterOutput& out);
  uint64_t LimitForFault(uint64_t take, PrinterOutput& out);
  void EndOfData(PrinterOutput& out);
  void FlushStray(PrinterOutput& out);

  PrinterBehaviour behaviour_;
  bool faultPlayed_ = false;
  bool faultInTransfer_ = false;  // the fault was played during the transfer under way
  bool inData_ = false;
  std::vector<uint8_t> pending_;  // the start of a command still incomplete
  std::vector<uint8_t> stray_;    // bytes that were no command, logged in one line

  uint64_t announced_ = 0, received_ = 0, dataTakenEver_ = 0;
  std::array<uint8_t, 2> announcedChecksum_{}, checksum_{};
  std::vector<uint8_t> incoming_;  // the data of the download under way (up to the area size)

  std::vector<uint8_t> stored_;  // the data of the last good download
  std::vector<StoredLogo> logos_;
  int downloads_ = 0;
  int mismatches_ = 0;
  int cutOffs_ = 0;
};

}  // namespace lorvane::sim
