// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The blocking write on a pseudo-terminal, with DSR output flow played by the test (a
// pseudo-terminal has no modem lines of its own).

#include "serial/port_writer.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <thread>

#include "config/connection_settings.h"
#include "serial/posix_port.h"
#include "support/protocol_fakes.h"
#include "support/pty.h"

namespace lorvane {
namespace {

using namespace std::chrono_literals;
using testing_support::PseudoTerminal;
using testing_support::WaitFor;

class PortWriterTest : public ::testing::Test {
 protected:
  PseudoTerminal printer;
  UniqueFd port;
  UniqueFd wake = MakeWakeDescriptor();
  std::string block = std::string(100, 'k');

  void SetUp() override {
    Result<UniqueFd, std::string> opened = OpenSerialDevice(printer.devicePath());
    ASSERT_TRUE(opened.ok()) << opened.error();
    port = std::move(opened.value());
    ASSERT_TRUE(port);
    ConnectionSettings line;
    line.flowControl = kFlowDtrDsr;
    ASSERT_TRUE(ConfigureLine(port.get(), line));
  }
  WriteTarget Target(uint32_t baud, std::function<std::optional<bool>()> dsr) {
    WriteTarget t;
    t.port = port.get();
    t.wake = wake.get();
    t.timeoutPerByte = std::chrono::milliseconds(19200 / baud);
    t.baudRate = baud;
    t.dsrFlow = true;
    t.readDsr = std::move(dsr);
    return t;
  }
  // Writes until the driver takes nothing more, not even after it has moved what it holds.
  void FillOutputQueue() {
    const std::string filler(4096, 'f');
    pollfd writable{port.get(), POLLOUT, 0};
    do {
      for (size_t size : {filler.size(), size_t{1}}) {
        while (::write(port.get(), filler.data(), size) > 0) {
        }
      }
    } while (::poll(&writable, 1, 50) > 0);
  }
  std::span<const uint8_t> Bytes() const {
    return {reinterpret_cast<const uint8_t*>(block.data()), block.size()};
  }
};

TEST_F(PortWriterTest, WithoutDsrNothingGoesOutAndTheTimeOutEndsTheWrite) {
  const PortWriteResult result = WriteToPort(Target(9600, [] { return false; }), Bytes());
  EXPECT_EQ(result.error, ETIMEDOUT);
  EXPECT_EQ(result.written, 0u);
  EXPECT_EQ(printer.ReceiveUntilQuiet(50ms), "");
}

TEST_F(PortWriterTest, TheWriteWaitsForDsrAndThenSendsEverything) {
  std::atomic<bool> dsr{false};
  auto writing = std::async(std::launch::async, [&] {
    return WriteToPort(Target(115200, [&] { return std::optional<bool>(dsr.load()); }), Bytes());
  });
  EXPECT_EQ(printer.ReceiveUntilQuiet(100ms), "");
  dsr = true;
  EXPECT_EQ(printer.Receive(block.size()), block);
  const PortWriteResult result = writing.get();
  EXPECT_EQ(result.error, 0);
  EXPECT_EQ(result.written, block.size());
}

TEST_F(PortWriterTest, DsrDroppingStopsTheOutputAtAPieceUntilThePortCloses) {
  // The first look only asks whether the driver has modem lines; then DSR allows two pieces.
  std::atomic<int> looks{0};
  auto writing = std::async(std::launch::async, [&] {
    return WriteToPort(Target(115200, [&] { return std::optional<bool>(++looks <= 3); }), Bytes());
  });
  EXPECT_EQ(printer.Receive(64), block.substr(0, 64));
  EXPECT_EQ(printer.ReceiveUntilQuiet(100ms), "");
  SignalWakeDescriptor(wake.get());
  const PortWriteResult result = writing.get();
  EXPECT_EQ(result.error, ECANCELED);
  EXPECT_EQ(result.written, 64u);
}

TEST_F(PortWriterTest, WithoutModemLinesDsrIsNotWatched) {
  const PortWriteResult result = WriteToPort(Target(9600, [] { return std::nullopt; }), Bytes());
  EXPECT_EQ(result.error, 0);
  EXPECT_EQ(printer.Receive(block.size()), block);
}

// Nobody reads the far end: no byte moves, and the stall limit ends the write.
TEST_F(PortWriterTest, ALineThatTakesNothingEndsTheWriteAtTheStallLimit) {
  FillOutputQueue();
  WriteTarget t;
  t.port = port.get();
  t.wake = wake.get();
  t.baudRate = 115200;  // no write time-out at this rate
  t.stallLimit = 100ms;
  auto writing = std::async(std::launch::async, [&] { return WriteToPort(t, Bytes()); });
  const bool ended = writing.wait_for(10s) == std::future_status::ready;
  if (!ended) SignalWakeDescriptor(wake.get());  // let the test end
  ASSERT_TRUE(ended) << "the write waited past its stall limit";
  const PortWriteResult result = writing.get();
  EXPECT_EQ(result.error, kWriteStalled);
  EXPECT_EQ(result.written, 0u);
}

// The driver's queue is full when the write starts; by the time the far end makes room the
// write's time has run out, or nothing has moved for its whole stall limit: the write is
// over although the port is writable again.
struct LateCase {
  const char* name;
  std::chrono::milliseconds timeoutPerByte, stallLimit;
  int error;
};

class LateWrite : public PortWriterTest, public testing::WithParamInterface<LateCase> {};

TEST_P(LateWrite, EndsWhateverThePortSaysLast) {
  const LateCase& c = GetParam();
  FillOutputQueue();
  const auto start = std::chrono::steady_clock::now();
  std::atomic<bool> late{false};
  WriteTarget t;
  t.port = port.get();
  t.wake = wake.get();
  t.timeoutPerByte = c.timeoutPerByte;  // an hour: no real wait reaches it, only `late` does
  t.stallLimit = c.stallLimit;
  t.baudRate = 9600;
  t.clock = [&] { return late ? start + std::chrono::hours(1000) : start; };
  auto writing = std::async(std::launch::async, [&] { return WriteToPort(t, Bytes()); });
  EXPECT_EQ(writing.wait_for(50ms), std::future_status::timeout) << "the queue is full";
  late = true;
  printer.ReceiveUntilQuiet(100ms);  // the far end reads: the port is writable again
  const PortWriteResult result = writing.get();
  EXPECT_EQ(result.error, c.error);
  EXPECT_EQ(result.written, 0u) << "nothing handed over once the write was over";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LateWrite,
    testing::Values(LateCase{"time_out", std::chrono::hours(1), 0ms, ETIMEDOUT},
                    LateCase{"stall_limit", 0ms, std::chrono::hours(1), kWriteStalled}),
    [](const testing::TestParamInfo<LateCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lorvane
