// The port session end to end over real pseudo-terminals: the test plays the printer on the
// far end while the session opens the terminal side as it would a serial device.

#include "serial/port_session.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>

#include <future>
#include <string>
#include <thread>

#include "support/config_home.h"
#include "support/protocol_fakes.h"
#include "support/pty.h"

namespace lorvane {
namespace {

using namespace std::chrono_literals;
using testing_support::ManualTimers;
using testing_support::PseudoTerminal;
using testing_support::RecordingHost;
using testing_support::ScopedConfigHome;
using testing_support::WaitFor;

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

class PortSessionTest : public ::testing::Test {
 protected:
  ScopedConfigHome configHome;
  RecordingHost host;
  ManualTimers timers;
  CommandEnables enables;
  HandshakeFlags handshake;
  PortSessionLinks links{host, timers, enables, handshake};
  PseudoTerminal printer;
  PortSession session{links};

  void SetUp() override {
    session.settings().portNumber = 3;
    session.settings().baudRate = 115200;
    session.SetDeviceOverride(printer.devicePath());
  }
  bool LogHas(std::string_view text) { return WaitFor([&] { return host.Log().find(text) != std::string::npos; }); }
  termios LineOfDevice() {
    termios t{};  // the far end of a pty reports the terminal side's settings
    EXPECT_EQ(::tcgetattr(printer.farEnd(), &t), 0);
    return t;
  }
};

TEST_F(PortSessionTest, OpenReportsSuccessAndConfiguresTheLine) {
  ASSERT_EQ(session.OpenPort(), 1);
  EXPECT_TRUE(session.connected());
  EXPECT_EQ(host.Log(), "Connection success COM3,115200,8,0,0\n");
  EXPECT_EQ(host.PaneTexts(0), std::vector<std::string>{"Connection success"});
  EXPECT_EQ(host.PaneTexts(1), (std::vector<std::string>{"Base COM3,115200,8,0,0", "Base COM3,115200,8,0,0"}));
  EXPECT_TRUE(host.PaneTexts(2).empty());
  const termios line = LineOfDevice();
  EXPECT_EQ(cfgetospeed(&line), B115200);
  EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(line.c_oflag & OPOST, 0u);
  EXPECT_NE(line.c_iflag & IXON, 0u);  // the default flow control is XON/XOFF
}

TEST_F(PortSessionTest, TypedBytesGoOutAndPrinterBytesComeInAsOneBurst) {
  ASSERT_EQ(session.OpenPort(), 1);
  const WriteOutcome out = session.WriteBlock(Bytes("AB\r\n"));
  EXPECT_TRUE(out.complete);
  EXPECT_EQ(out.written, 4u);
  EXPECT_EQ(printer.Receive(4), "AB\r\n");

  printer.Send("\xC0\x10\xC1");
  EXPECT_TRUE(LogHas("Rcv Packet(HEX) :  c0  10  c1 \n"));
  printer.Send("ok\r\n");
  EXPECT_TRUE(LogHas(" c1 \nok\n"));
}

TEST_F(PortSessionTest, CloseWhileTheThreadWaitsThenReopenAtOnce) {
  ASSERT_EQ(session.OpenPort(), 1);
  EXPECT_EQ(session.ClosePort(), 1);
  EXPECT_FALSE(session.connected());
  EXPECT_EQ(host.Log(), "Connection success COM3,115200,8,0,0\nDisconnection\n");
  ASSERT_EQ(session.OpenPort(), 1);
  // One receive thread only: a burst shows once.
  printer.Send("xyz");
  EXPECT_TRUE(LogHas("Disconnection\nConnection success COM3,115200,8,0,0\nxyz"));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(host.Log().find("xyz"), host.Log().rfind("xyz"));
}

TEST_F(PortSessionTest, FarEndHangingUpClosesThePortOnce) {
  ASSERT_EQ(session.OpenPort(), 1);
  enables.Set(kPortOpenPattern);
  const std::string device = printer.devicePath();
  printer.HangUp();
  ASSERT_TRUE(WaitFor([&] { return !session.connected(); }));
  EXPECT_TRUE(LogHas("Connection lost COM3 (" + device + ": the device hung up)\n"));
  EXPECT_EQ(enables.Get(), kPortClosedPattern);
  EXPECT_FALSE(session.WriteBlock(Bytes("x")).complete);
  EXPECT_EQ(session.ClosePort(), 1);
  EXPECT_EQ(host.Log(), "Connection success COM3,115200,8,0,0\nConnection lost COM3 (" + device +
                            ": the device hung up)\nDisconnection\n");
}

}  // namespace
}  // namespace lorvane
