// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The serial link on Windows: "\\.\COMn" opened for this program alone and overlapped, the
// line in a DCB, the time-outs in COMMTIMEOUTS, every wait beside one manual-reset event that
// Wake() sets and nothing resets, so closing the port ends a wait at once.
//
// The receive thread waits in a one-byte overlapped read, not in WaitCommEvent: with the read
// time-outs below (no interval time-out, 1 s in all) it returns as soon as a byte arrives,
// or empty after a second, and then the rest of the queue is read at once. The same wait
// works where WaitCommEvent cannot be waited on (Wine on a pseudo-terminal ends a pending
// WaitCommEvent at once as aborted).

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <span>
#include <utility>

#include "files/win32_handle.h"
#include "files/win32_text.h"
#include "serial/serial_link.h"
#include "serial/stall_watch.h"

namespace lorvane {
namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kQueueBytes = 4096;  // the driver's queues, each way
constexpr DWORD kPurgeAll = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;
constexpr DWORD kReadTotalMs = 1000;
constexpr std::chrono::milliseconds kLookAtTheQueue{100};  // how often a write checks progress
// Reads that fail this often in a row, though the driver still answers, mean the device is
// gone all the same.
constexpr int kFailedReadsToGiveUp = 8;
constexpr BYTE kXon = 0x11, kXoff = 0x13;

// A manual-reset event, not signalled.
UniqueHandle NewEvent() {
  return UniqueHandle(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
}

class Win32Link : public SerialLink {
 public:
  Win32Link(UniqueHandle port, UniqueHandle wake, UniqueHandle readEvent, UniqueHandle writeEvent,
            const DCB& lineFound)
      : port_(std::move(port)),
        wake_(std::move(wake)),
        readEvent_(std::move(readEvent)),
        writeEvent_(std::move(writeEvent)),
        lineFound_(lineFound) {}
  ~Win32Link() override { ::SetCommState(port_.get(), &lineFound_); }

  bool Configure(const ConnectionSettings& s) override {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(port_.get(), &dcb)) return false;
    // Every field not set here keeps what the driver reported.
    dcb.BaudRate = s.baudRate;
    dcb.ByteSize = s.dataBits;
    dcb.Parity = s.parity;
    dcb.StopBits = s.stopBits;
    const bool dsr = s.flowControl & kFlowDtrDsr, rts = s.flowControl & kFlowRtsCts,
               xon = s.flowControl & kFlowXonXoff;
    dcb.fOutxDsrFlow = dsr;
    dcb.fDtrControl = dsr ? DTR_CONTROL_HANDSHAKE : DTR_CONTROL_ENABLE;
    dcb.fOutxCtsFlow = rts;
    dcb.fRtsControl = rts ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb.fOutX = xon;
    dcb.fInX = xon;
    dcb.fBinary = TRUE;
    dcb.fParity = TRUE;  // checking on, whatever the parity code
    dcb.XonLim = 100;
    dcb.XoffLim = 100;
    dcb.XonChar = char(kXon);
    dcb.XoffChar = char(kXoff);
    return ::SetCommState(port_.get(), &dcb) != 0;
  }

  void SetDtr(bool raised) override {
    ::EscapeCommFunction(port_.get(), raised ? SETDTR : CLRDTR);  // fails without modem lines
  }

  LinkRead Read(std::span<uint8_t> room) override {
    int failures = 0;
    while (!Woken()) {
      DWORD n = 0;
      const DWORD error = ReadOverlapped(room.data(), 1, n);
      if (Woken()) break;
      if (error == 0 && n == 0) continue;  // a second without a byte
      if (error == ERROR_TIMEOUT) continue;  // the same, as Wine reports it
      if (error != 0) {
        // A line error ends a read too; the device is gone when the driver no longer
        // answers, the far end hung up, or reads keep failing.
        if (error == ERROR_BROKEN_PIPE) return {0, false, true, "the device hung up"};
        if (!NoteLineErrors() || ++failures >= kFailedReadsToGiveUp)
          return {0, false, true, SystemErrorText(error)};
        continue;
      }
      return {1 + ReadQueued(room.subspan(1)), false, false, {}};
    }
    return {0, true, false, {}};
  }

  LinkWrite Write(std::span<const uint8_t> bytes, std::chrono::milliseconds stallLimit) override {
    LinkWrite result;
    if (Woken()) {
      result.error = ERROR_OPERATION_ABORTED;
      return result;
    }
    ::ResetEvent(writeEvent_.get());
    OVERLAPPED o{};
    o.hEvent = writeEvent_.get();
    DWORD n = 0;
    if (!::WriteFile(port_.get(), bytes.data(), DWORD(bytes.size()), nullptr, &o) &&
        ::GetLastError() != ERROR_IO_PENDING) {
      result.error = ::GetLastError();
      NoteLineErrors();
      return result;
    }
    StallWatch stall(stallLimit, Clock::now());
    std::optional<DWORD> queued;
    const HANDLE waits[2] = {writeEvent_.get(), wake_.get()};
    for (;;) {
      const int64_t left = stall.RemainingMs(Clock::now());
      const DWORD step = left < 0 ? INFINITE : DWORD(std::min<int64_t>(left, kLookAtTheQueue.count()));
      const DWORD woke = ::WaitForMultipleObjects(2, waits, FALSE, step);
      if (woke == WAIT_OBJECT_0) break;
      if (woke == WAIT_OBJECT_0 + 1) {
        result.error = ERROR_OPERATION_ABORTED;
        break;
      }
      // Bytes leaving the driver's queue are progress; where the driver does not count them,
      // only the end of the write is.
      const std::optional<DWORD> now = OutputQueued();
      if (now && queued && *now < *queued) stall.Moved(Clock::now());
      queued = now;
      if (stall.Stalled(Clock::now())) {
        result.stalled = true;
        break;
      }
    }
    if (result.error != 0 || result.stalled) ::CancelIoEx(port_.get(), &o);
    const bool done = ::GetOverlappedResult(port_.get(), &o, &n, TRUE) != 0;
    result.written = n;
    if (result.stalled || result.error != 0) return result;
    if (!done) {
      result.error = ::GetLastError();
      NoteLineErrors();
    } else if (n < bytes.size()) {
      result.error = ERROR_TIMEOUT;  // the driver cut the write short at its time-out
    }
    return result;
  }

  void Wake() override { ::SetEvent(wake_.get()); }

  uint32_t TakeLineErrors() override {
    NoteLineErrors();
    return lineErrors_.exchange(0);
  }

  void PurgeAll() override { ::PurgeComm(port_.get(), kPurgeAll); }
  void DiscardOutput() override { ::PurgeComm(port_.get(), PURGE_TXABORT | PURGE_TXCLEAR); }
  void PurgeInput() override { ::PurgeComm(port_.get(), PURGE_RXCLEAR); }

 private:
  bool Woken() const { return ::WaitForSingleObject(wake_.get(), 0) == WAIT_OBJECT_0; }

  // Reads up to `want` bytes into `into` and waits for the read's end or the wake-up (then
  // cancels it). 0 with `n` set when it completed, else the error.
  DWORD ReadOverlapped(uint8_t* into, DWORD want, DWORD& n) {
    ::ResetEvent(readEvent_.get());
    OVERLAPPED o{};
    o.hEvent = readEvent_.get();
    n = 0;
    if (!::ReadFile(port_.get(), into, want, nullptr, &o)) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_IO_PENDING) return error;
      const HANDLE waits[2] = {readEvent_.get(), wake_.get()};
      if (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0)
        ::CancelIoEx(port_.get(), &o);
    }
    return ::GetOverlappedResult(port_.get(), &o, &n, TRUE) ? 0 : ::GetLastError();
  }

  // Reads what the driver holds right now, up to `room`, without waiting for more.
  size_t ReadQueued(std::span<uint8_t> room) {
    size_t count = 0;
    while (count < room.size()) {
      COMSTAT stat{};
      if (!ClearErrors(stat) || stat.cbInQue == 0) break;
      const DWORD want = DWORD(std::min<size_t>(stat.cbInQue, room.size() - count));
      DWORD n = 0;
      const DWORD error = ReadOverlapped(room.data() + count, want, n);
      count += n;
      if (error != 0 || n == 0) break;
    }
    return count;
  }

  bool ClearErrors(COMSTAT& stat) {
    DWORD errors = 0;
    if (!::ClearCommError(port_.get(), &errors, &stat)) return false;
    lineErrors_ |= errors;
    return true;
  }
  // False when the driver no longer answers.
  bool NoteLineErrors() {
    COMSTAT stat{};
    return ClearErrors(stat);
  }

  std::optional<DWORD> OutputQueued() {
    COMSTAT stat{};
    if (!ClearErrors(stat) || stat.cbOutQue == 0) return std::nullopt;
    return stat.cbOutQue;
  }

  UniqueHandle port_;
  UniqueHandle wake_;  // set once, when the port closes
  UniqueHandle readEvent_;
  UniqueHandle writeEvent_;
  std::atomic<uint32_t> lineErrors_{0};  // CE_ flags seen since the last TakeLineErrors
  DCB lineFound_;                        // put back when the port closes
};

}  // namespace

Result<std::unique_ptr<SerialLink>, std::string> SerialLink::Open(
    const std::string& device, std::chrono::milliseconds timeoutPerByte) {
  // Share mode 0: nobody else may open the port while we have it.
  UniqueHandle port(::CreateFileW(WideFromUtf8(device).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                  nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr));
  auto fail = [&](DWORD code) -> Result<std::unique_ptr<SerialLink>, std::string> {
    return device + ": " + SystemErrorText(code);
  };
  if (!port) return fail(::GetLastError());
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!::GetCommState(port.get(), &dcb)) return fail(::GetLastError());  // not a serial port
  UniqueHandle wake = NewEvent(), readEvent = NewEvent(), writeEvent = NewEvent();
  if (!wake || !readEvent || !writeEvent) return fail(::GetLastError());

  ::SetCommMask(port.get(), EV_RXCHAR);
  ::SetupComm(port.get(), kQueueBytes, kQueueBytes);
  ::PurgeComm(port.get(), kPurgeAll);
  // Reads: no interval time-out, one second in all; a read asks only for what is there, or for
  // one byte while it waits. Writes: the time-out per byte (0: none).
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutMultiplier = 0;
  timeouts.ReadTotalTimeoutConstant = kReadTotalMs;
  timeouts.WriteTotalTimeoutMultiplier = DWORD(timeoutPerByte.count());
  timeouts.WriteTotalTimeoutConstant = 0;
  ::SetCommTimeouts(port.get(), &timeouts);
  return std::unique_ptr<SerialLink>(std::make_unique<Win32Link>(
      std::move(port), std::move(wake), std::move(readEvent), std::move(writeEvent), dcb));
}

}  // namespace lorvane
