// The blocking write on a pseudo-terminal, with DSR output flow played by the test (a
// pseudo-terminal has no modem lines of its own).

#include "serial/port_writer.h"

#include <gtest/gtest.h>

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
    std::string error;
    port = OpenSerialDevice(printer.devicePath(), error);
    ASSERT_TRUE(port) << error;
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

}  // namespace
}  // namespace lorvane
