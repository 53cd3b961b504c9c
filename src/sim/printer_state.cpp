// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "sim/printer_state.h"

#include <algorithm>
#include <cstdio>

#include "imaging/download_image.h"
#include "protocol/command_bytes.h"

namespace lorvane::sim {

namespace {

// TakeCommand keeps waiting on a partial match only while the pending bytes are fewer than this;
// at 8192 the first of them is made stray, so a start that never completes cannot grow the buffer
// without end.
constexpr size_t kPendingLimit = 8192;  // longer than any command; past it, drop a byte
// A print request with more records than this is no match at all, so its bytes end up logged as
// stray.
constexpr size_t kMaxRecords = 256;

// Up to `limit` bytes as two-digit upper-case hex, separated by spaces, with " ..." when more were
// cut: {0x1B, 0x59} gives "1B 59". `two` holds a space, two digits and the terminator.
std::string Hex(std::span<const uint8_t> bytes, size_t limit = 32) {
  std::string text;
  char two[4];
  for (size_t i = 0; i < std::min(bytes.size(), limit); ++i) {
    std::snprintf(two, sizeof two, "%s%02X", i ? " " : "", bytes[i]);
    text += two;
  }
  if (bytes.size() > limit) text += " ...";
  return text;
}

// How `bytes` stands against the fixed `pattern`: all of it, a start of it, or not it.
template <typename Pattern>
bool StartsLike(std::span<const uint8_t> bytes, const Pattern& pattern, bool& complete) {
  // Only the overlap is compared, so an empty `bytes` counts as a start of any pattern. Example:
  // {0x1B} against a three-byte pattern returns true with `complete` false.
  const size_t n = std::min(bytes.size(), std::size(pattern));
  complete = bytes.size() >= std::size(pattern);
  return std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n),
                    std::begin(pattern),
                    [](uint8_t a, auto b) { return a == static_cast<uint8_t>(b); });
}

// The logo number a 13-byte record asks for, or -1 when it is not a record.
int RecordNumber(std::span<const uint8_t> r, std::vector<std::string>& log) {
  // The caller passes exactly kPrintRecordSize bytes. The shape is "[ddd]", CR LF, ESC 'f', the
  // logo number byte, FF, CR LF; the number byte itself may hold any value.
  const auto digit = [](uint8_t c) { return c >= '0' && c <= '9'; };
  const bool shape = r[0] == '[' && digit(r[1]) && digit(r[2]) && digit(r[3]) && r[4] == ']' &&
                     r[5] == 0x0D && r[6] == 0x0A && r[7] == 0x1B && r[8] == 'f' && r[10] == 0x0C &&
                     r[11] == 0x0D && r[12] == 0x0A;
  if (!shape) return -1;
  const int shown = (r[1] - '0') * 100 + (r[2] - '0') * 10 + (r[3] - '0');
  // A mismatch is only noted, not refused: "[002]" with number byte 3 logs the difference and
  // returns 3.
  if (shown != r[9]) {
    log.push_back("print record shows [" + std::to_string(shown) + "] but asks for logo " +
                  std::to_string(r[9]));
  }
  return r[9];  // the printer goes by the ESC 'f' byte
}

}  // namespace

EmulatedPrinter::EmulatedPrinter(PrinterBehaviour behaviour) : behaviour_(std::move(behaviour)) {}

// In data mode, whole runs go to TakeData; otherwise input enters `pending_` one byte at a time.
// Once a fault that takes no more input is set, the rest of `bytes` is left untaken.
PrinterOutput EmulatedPrinter::Feed(std::span<const uint8_t> bytes) {
  PrinterOutput out;
  while (!bytes.empty() && !out.TakesNoMore()) {
    if (inData_) {
      bytes = bytes.subspan(TakeData(bytes, out));
      continue;
    }
    pending_.push_back(bytes.front());
    bytes = bytes.subspan(1);
    // Commands are looked for at the start of `pending_`, one byte of input at a time, so a
    // store header's data that follows in the same piece is taken as data.
    while (!pending_.empty() && !inData_) {
      // 0 means the pending bytes could still become a command, so they are kept until the next
      // byte arrives.
      const size_t used = TakeCommand(pending_, out);
      if (used == 0) break;
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
    }
  }
  // Stray bytes left at the end of the piece are logged now, so each piece closes its own run of
  // ignored bytes.
  FlushStray(out);
  return out;
}

// Bytes used from the start of `bytes`: a whole command, one stray byte, or 0 to wait for more.
size_t EmulatedPrinter::TakeCommand(std::span<const uint8_t> bytes, PrinterOutput& out) {
  // Each parser is tried in turn and the first whole match wins. A partial match from any of them
  // keeps the bytes waiting, so a shorter unrelated match cannot cut off a longer command still
  // arriving.
  bool partial = false;
  for (auto parse : {&EmulatedPrinter::ModelQuery, &EmulatedPrinter::StoreHeader,
                     &EmulatedPrinter::PrintRequest, &EmulatedPrinter::PrintPacket}) {
    const Parsed parsed = (this->*parse)(bytes, out);
    if (parsed.match == Match::kYes) {
      // A command ends the run of stray bytes before it, which is logged as one line.
      FlushStray(out);
      return parsed.size;
    }
    partial = partial || parsed.match == Match::kPartial;
  }
  if (partial && bytes.size() < kPendingLimit) return 0;
  // Only the first byte is dropped; Feed's loop then looks for a command again from the next one.
  stray_.push_back(bytes.front());
  return 1;
}

EmulatedPrinter::Parsed EmulatedPrinter::ModelQuery(std::span<const uint8_t> bytes,
                                                    PrinterOutput& out) {
  bool complete = false;
  // Logging and replies happen only on a whole match, because a partial command is parsed again
  // with every new byte.
  if (!StartsLike(bytes, kModelQuery, complete)) return {};
  if (!complete) return {Match::kPartial};
  if (behaviour_.answerQuery) {
    std::vector<uint8_t> answer(behaviour_.modelName.begin(), behaviour_.modelName.end());
    answer.push_back(kHandshakeAnswerEnd);
    out.replies.push_back(answer);
    out.log.push_back("model query: answered \"" + behaviour_.modelName + "_\"");
  } else {
    out.log.push_back("model query: not answered (--no-answer query)");
  }
  return {Match::kYes, kModelQuery.size()};
}

EmulatedPrinter::Parsed EmulatedPrinter::StoreHeader(std::span<const uint8_t> bytes,
                                                     PrinterOutput& out) {
  constexpr uint8_t kStart[] = {0x1B, 0x59};
  bool complete = false;
  if (!StartsLike(bytes, kStart, complete)) return {};
  // A sequence whose third byte matches the model query's third byte is left to ModelQuery.
  if (bytes.size() >= 3 && bytes[2] == kModelQuery[2]) return {};
  if (bytes.size() < kStoreHeaderSize) return {Match::kPartial};
  // The data length is the big-endian value of bytes 3 to 6: 00 00 10 00 announces 4096 bytes.
  // Bytes 7 and 8 are the two announced checksum bytes.
  const uint64_t length =
      uint64_t(bytes[3]) << 24 | uint64_t(bytes[4]) << 16 | uint64_t(bytes[5]) << 8 | bytes[6];
  char line[160];
  std::snprintf(line, sizeof line, "store header: mode %02X, %llu bytes, checksum %02X %02X",
                bytes[2], static_cast<unsigned long long>(length), bytes[7], bytes[8]);
  // Without an answer, or with '.', data mode is not entered, so any data sent anyway is parsed as
  // commands or logged as stray.
  if (!behaviour_.answerHeader) {
    out.log.push_back(std::string(line) + "; not answered (--no-answer header)");
    return {Match::kYes, kStoreHeaderSize};
  }
  if (behaviour_.dotToHeader) {
    out.replies.push_back({kPrinterRefusal});
    out.log.push_back(std::string(line) + "; answered '.' (--dot)");
    return {Match::kYes, kStoreHeaderSize};
  }
  out.replies.push_back({kHandshakeAnswerEnd});
  out.log.push_back(std::string(line) + "; answered '_'");
  announced_ = length;
  received_ = 0;
  announcedChecksum_ = {bytes[7], bytes[8]};
  checksum_ = {};
  incoming_.clear();
  // Only the first kAreaSize bytes are kept (see TakeData), so the reservation is capped at that
  // size whatever length is announced.
  incoming_.reserve(std::min<uint64_t>(length, kAreaSize));
  inData_ = true;
  faultInTransfer_ = false;
  // With no data announced, the transfer ends at once and the empty checksum is compared with the
  // announced one.
  if (length == 0) EndOfData(out);
  return {Match::kYes, kStoreHeaderSize};
}

// A title, then 13-byte records until the end pattern. Notes go to a local list and reach the log
// only on a whole match, so re-parsing a partial request byte by byte logs them once.
EmulatedPrinter::Parsed EmulatedPrinter::PrintRequest(std::span<const uint8_t> bytes,
                                                      PrinterOutput& out) {
  bool complete = false;
  if (!StartsLike(bytes, kPrintRequestTitle, complete)) return {};
  if (!complete) return {Match::kPartial};
  std::vector<int> numbers;
  std::vector<std::string> notes;
  size_t records = 0;
  size_t at = kPrintRequestTitle.size();
  while (true) {
    const auto rest = bytes.subspan(at);
    bool ended = false;
    // The `!rest.empty()` guard is needed because StartsLike accepts an empty span as the start of
    // any pattern.
    if (StartsLike(rest, kPrintRequestEnd, ended) && !rest.empty()) {
      if (!ended) return {Match::kPartial};
      at += kPrintRequestEnd.size();
      break;
    }
    if (rest.empty()) return {Match::kPartial};
    // A short tail can still become a record only when it begins with '['; anything else cannot,
    // so the request is no match.
    if (rest.size() < kPrintRecordSize) return {rest[0] == '[' ? Match::kPartial : Match::kNo};
    const int number = RecordNumber(rest.first(kPrintRecordSize), notes);
    // A malformed record, or the 257th record, rejects the whole request.
    if (number < 0 || ++records > kMaxRecords) return {};
    // Repeats are dropped and first-seen order is kept: records 1, 2, 1 give {1, 2}, and the log
    // line says one record was repeated.
    if (std::find(numbers.begin(), numbers.end(), number) == numbers.end())
      numbers.push_back(number);
    at += kPrintRecordSize;
  }
  out.log.insert(out.log.end(), notes.begin(), notes.end());
  std::string line = "print request for " + std::to_string(numbers.size()) + " logo(s)";
  if (records > numbers.size())
    line += "; " + std::to_string(records - numbers.size()) + " repeated record(s) printed once";
  out.log.push_back(line);
  out.printRequests.push_back(std::move(numbers));
  return {Match::kYes, at};
}

EmulatedPrinter::Parsed EmulatedPrinter::PrintPacket(std::span<const uint8_t> bytes,
                                                     PrinterOutput& out) {
  if (bytes.empty() || bytes[0] != kPrintPacketStart) return {};
  if (bytes.size() < kPacketHeaderSize) return {Match::kPartial};
  // The total is the header, the payload length in byte 3, a check byte and an end byte: a payload
  // of 40 needs kPacketHeaderSize + 42 bytes.
  const size_t size = kPacketHeaderSize + bytes[3] + 2;
  if (bytes.size() < size) return {Match::kPartial};
  const auto packet = bytes.first(size);
  // A wrong end byte is no match, so the start byte may become stray and the rest is searched
  // again.
  if (packet.back() != kPrintPacketEnd) return {};
  // The check is the XOR of every byte between the start byte and the check byte.
  const uint8_t check = XorOfBytes(packet.subspan(1, size - 3));
  // A well-framed packet with a bad check or command is consumed whole and logged, not broken up
  // into stray bytes.
  if (check != packet[size - 2] || packet[1] != kPacketPrintCommand) {
    out.log.push_back("packet " + Hex(packet) + ": wrong command or check byte, ignored");
    return {Match::kYes, size};
  }
  // A separate output keeps the payload's log lines and requests out of `out` unless the payload
  // is exactly one whole print request.
  PrinterOutput inner;
  const auto payload = packet.subspan(kPacketHeaderSize, bytes[3]);
  const Parsed request = PrintRequest(payload, inner);
  if (request.match != Match::kYes || request.size != payload.size()) {
    out.log.push_back("print packet without a print request, ignored");
    return {Match::kYes, size};
  }
  out.log.push_back("print packet, check byte " + Hex(packet.subspan(size - 2, 1)) + " correct");
  out.log.insert(out.log.end(), inner.log.begin(), inner.log.end());
  out.printRequests.insert(out.printRequests.end(), inner.printRequests.begin(),
                           inner.printRequests.end());
  return {Match::kYes, size};
}

// The data bytes to take of `take` when the fault's limit falls among them; the fault is
// then played once.
uint64_t EmulatedPrinter::LimitForFault(uint64_t take, PrinterOutput& out) {
  // The fault plays at most once in the printer's life, counted over the data of every transfer.
  // Example: afterBytes 1000, 900 taken before and 200 offered gives allowed 100; a hang-up or
  // stop-reading fault then takes 100, while XOFF takes all 200.
  if (!behaviour_.faultAfterData || faultPlayed_) return take;
  const FaultAfterData& f = *behaviour_.faultAfterData;
  const uint64_t allowed = f.afterBytes - std::min(f.afterBytes, dataTakenEver_);
  // `take == allowed` plays the fault as well, so the limit byte itself is the last one taken.
  if (take < allowed) return take;
  struct Said {
    LineFault fault;
    const char* first;
    const char* option;
  };
  static constexpr Said kSaid[] = {
      {LineFault::kHangUp, "hanging up", "--hangup-after"},
      {LineFault::kStopReading, "no longer reading", "--stop-reading-after"},
      {LineFault::kXoff, "sending XOFF", "--xoff-after"},
  };
  for (const Said& said : kSaid) {
    if (said.fault != f.fault) continue;
    out.log.push_back(std::string(said.first) + " after " + std::to_string(f.afterBytes) +
                      " data bytes (" + said.option + ")");
  }
  faultPlayed_ = true;
  faultInTransfer_ = true;
  out.fault = f.fault;
  return f.fault == LineFault::kXoff ? take : allowed;
}

size_t EmulatedPrinter::TakeData(std::span<const uint8_t> bytes, PrinterOutput& out) {
  const uint64_t take =
      LimitForFault(std::min<uint64_t>(bytes.size(), announced_ - received_), out);
  const auto taken = bytes.first(take);
  FoldChecksum(checksum_, taken, received_);
  // Past kAreaSize, bytes are still checksummed and counted but no longer kept, so `keep` becomes
  // 0.
  const size_t keep =
      std::min<uint64_t>(take, kAreaSize - std::min<uint64_t>(kAreaSize, received_));
  incoming_.insert(incoming_.end(), taken.begin(),
                   taken.begin() + static_cast<std::ptrdiff_t>(keep));
  received_ += take;
  dataTakenEver_ += take;
  out.dataBytes += take;
  // After a hang-up or stop-reading fault, the data is not ended even when complete, so the
  // transfer stays under way.
  if (!out.TakesNoMore() && received_ == announced_) EndOfData(out);
  return take;
}

// Every finished transfer counts as a download. A mismatch also drops the logos stored before, so
// a failed download never leaves older logos to print.
void EmulatedPrinter::EndOfData(PrinterOutput& out) {
  inData_ = false;
  out.dataEnded = true;
  ++downloads_;
  const std::string sums = Hex(checksum_) + " (announced " + Hex(announcedChecksum_) + ")";
  if (checksum_ != announcedChecksum_) {
    ++mismatches_;
    stored_.clear();
    logos_.clear();
    out.log.push_back("checksum MISMATCH: received " + sums + "; nothing stored");
    return;
  }
  // `incoming_` is reset after the move so that it holds no storage while no transfer is under
  // way.
  stored_ = std::move(incoming_);
  incoming_ = {};
  LogoCut cut = CutIntoLogos(stored_);
  // Logos are numbered by position from 0, the numbers that print requests and LogoFile use.
  logos_ = std::move(cut.logos);
  out.log.push_back("checksum matched: " + sums + "; " + std::to_string(logos_.size()) +
                    " logo(s) stored");
  for (size_t i = 0; i < logos_.size(); ++i) {
    const StoredLogo& logo = logos_[i];
    out.log.push_back("  logo " + std::to_string(i) + ": " + std::to_string(logo.width) + " x " +
                      std::to_string(logo.height) + " dots, " + std::to_string(logo.size) +
                      " bytes at offset " + std::to_string(logo.offset));
  }
  if (!cut.problem.empty()) out.log.push_back("  " + cut.problem);
}

PrinterOutput EmulatedPrinter::CutOffTransfer(const std::string& why) {
  PrinterOutput out;
  if (!inData_) return out;
  inData_ = false;
  out.dataCutOff = true;
  incoming_ = {};
  // As after a checksum that did not match: the store had begun, the old logos are gone.
  stored_.clear();
  logos_.clear();
  // A fault the printer was asked to play cuts a transfer off on purpose: said, not counted.
  if (!faultInTransfer_) ++cutOffs_;
  out.log.push_back(std::string("transfer cut off") +
                    (faultInTransfer_ ? " after the fault it played: " : ": ") +
                    std::to_string(received_) + " of " + std::to_string(announced_) +
                    " data bytes came before " + why + "; nothing stored");
  return out;
}

PrinterOutput EmulatedPrinter::LineClosed() {
  PrinterOutput out = CutOffTransfer("the line closed");
  // Half a command from the last connection must not swallow the start of the next one.
  stray_.insert(stray_.end(), pending_.begin(), pending_.end());
  pending_.clear();
  FlushStray(out);
  return out;
}

void EmulatedPrinter::FlushStray(PrinterOutput& out) {
  if (stray_.empty()) return;
  out.log.push_back("ignored " + std::to_string(stray_.size()) + " byte(s): " + Hex(stray_));
  stray_.clear();
}

std::span<const uint8_t> EmulatedPrinter::LogoFile(int number) const {
  if (number < 0 || static_cast<size_t>(number) >= logos_.size()) return {};
  const StoredLogo& logo = logos_[static_cast<size_t>(number)];
  // The span views `stored_`, so it holds only until the next download ends or is cut off.
  return std::span(stored_).subspan(logo.offset, logo.size);
}

}  // namespace lorvane::sim
