// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The port session end to end over real pseudo-terminals: the test plays the printer on the
// far end while the session opens the terminal side as it would a serial device.

#include "serial/port_session.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>

#include <sys/ioctl.h>

#include <filesystem>
#include <fstream>
#include <functional>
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

// The view points into the caller's text without a copy, so that text must outlive the write.
std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// links refers to the members above it, and the session is built from links after the
// pseudo-terminal exists.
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
    // The override sends the open straight to the pseudo-terminal without the port list.
    session.SetDeviceOverride(printer.devicePath());
  }
  bool LogHas(std::string_view text) {
    // The log is filled from the session's receive side asynchronously, so this polls until the
    // text shows up or WaitFor gives up.
    return WaitFor([&] { return host.Log().find(text) != std::string::npos; });
  }
  termios LineOfDevice() {
    termios t{};  // the far end of a pty reports the terminal side's settings
    EXPECT_EQ(::tcgetattr(printer.farEnd(), &t), 0);
    return t;
  }
};

TEST_F(PortSessionTest, OpenReportsSuccessAndConfiguresTheLine) {
  // A good open writes "Connection success" to pane 0, the base line twice to pane 1 and nothing
  // to pane 2.
  ASSERT_TRUE(session.OpenPort());
  EXPECT_TRUE(session.connected());
  EXPECT_EQ(host.Log(), "Connection success COM3,115200,8,0,0\n");
  EXPECT_EQ(host.PaneTexts(0), std::vector<std::string>{"Connection success"});
  EXPECT_EQ(host.PaneTexts(1),
            (std::vector<std::string>{"Base COM3,115200,8,0,0", "Base COM3,115200,8,0,0"}));
  EXPECT_TRUE(host.PaneTexts(2).empty());
  const termios line = LineOfDevice();
  EXPECT_EQ(cfgetospeed(&line), B115200);
  // The line is raw: no line editing, echo, signal characters or output processing.
  EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(line.c_oflag & OPOST, 0u);
  EXPECT_NE(line.c_iflag & IXON, 0u);  // the default flow control is XON/XOFF
}

TEST_F(PortSessionTest, TypedBytesGoOutAndPrinterBytesComeInAsOneBurst) {
  ASSERT_TRUE(session.OpenPort());
  const WriteOutcome out = session.WriteBlock(Bytes("AB\r\n"));
  EXPECT_TRUE(out.complete);
  EXPECT_EQ(out.written, 4u);
  // A complete write means every byte was handed over; the far end reads all 4.
  EXPECT_EQ(printer.Receive(4), "AB\r\n");

  // These bytes are logged as one hex packet line.
  printer.Send("\xC0\x10\xC1");
  EXPECT_TRUE(LogHas("Rcv Packet(HEX) :  c0  10  c1 \n"));
  printer.Send("ok\r\n");
  // Text that follows is logged after that line with its carriage return dropped.
  EXPECT_TRUE(LogHas(" c1 \nok\n"));
}

TEST_F(PortSessionTest, CloseWhileTheThreadWaitsThenReopenAtOnce) {
  ASSERT_TRUE(session.OpenPort());
  session.ClosePort();
  EXPECT_FALSE(session.connected());
  EXPECT_EQ(host.Log(), "Connection success COM3,115200,8,0,0\nDisconnection\n");
  // Reopening straight after a close must not leave a second receive thread reading the device.
  ASSERT_TRUE(session.OpenPort());
  // One receive thread only: a burst shows once.
  printer.Send("xyz");
  EXPECT_TRUE(LogHas("Disconnection\nConnection success COM3,115200,8,0,0\nxyz"));
  // The wait gives a stray second reader time to log the burst again; find equal to rfind means
  // "xyz" shows once.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(host.Log().find("xyz"), host.Log().rfind("xyz"));
}

TEST_F(PortSessionTest, FarEndHangingUpClosesThePortOnce) {
  ASSERT_TRUE(session.OpenPort());
  // The enables are set to the open pattern, so switching them to the closed one on hang-up can be
  // checked.
  enables.Set(kPortOpenPattern);
  const std::string device = printer.devicePath();
  printer.HangUp();
  ASSERT_TRUE(WaitFor([&] { return !session.connected(); }));
  EXPECT_TRUE(LogHas("Connection lost COM3 (" + device + ": the device hung up)\n"));
  EXPECT_EQ(enables.Get(), kPortClosedPattern);
  // Writes fail once the hang-up has closed the port.
  EXPECT_FALSE(session.WriteBlock(Bytes("x")).complete);
  // A close after the hang-up still logs Disconnection.
  session.ClosePort();
  EXPECT_EQ(host.Log(), "Connection success COM3,115200,8,0,0\nConnection lost COM3 (" + device +
                            ": the device hung up)\nDisconnection\n");
}

// ClosePort beeps each time, even with nothing open; opening and CloseQuietly never do.
TEST_F(PortSessionTest, ClosingBeepsOpeningAndClosingQuietlyDoNot) {
  session.ClosePort();  // nothing open: the beep all the same
  EXPECT_EQ(host.Beeps(), 1);
  ASSERT_TRUE(session.OpenPort());
  EXPECT_EQ(host.Beeps(), 1);
  session.ClosePort();
  EXPECT_EQ(host.Beeps(), 2);
  ASSERT_TRUE(session.OpenPort());
  session.CloseQuietly();  // the end of the program
  EXPECT_EQ(host.Beeps(), 2);
}

TEST_F(PortSessionTest, TheLostLineStartsALineOfItsOwn) {
  ASSERT_TRUE(session.OpenPort());
  printer.Send("Processing......");
  ASSERT_TRUE(LogHas("Processing......"));
  const std::string device = printer.devicePath();
  printer.HangUp();
  // A lost connection in the middle of printer text starts on its own line.
  EXPECT_TRUE(
      LogHas("Processing......\nConnection lost COM3 (" + device + ": the device hung up)\n"))
      << host.Log();
}

// useCurrentSetting picks which baud the download pane shows after a failed open.
struct FailureCase {
  uint8_t useCurrentSetting;
  const char* downloadPane;
};

class OpenFailure : public PortSessionTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(OpenFailure, ReportsTheLineAndAllThreePanes) {
  session.settings().portNumber = 7;
  session.settings().printerSet.useCurrentSetting = GetParam().useCurrentSetting;
  session.SetDeviceOverride("/nonexistent/ttyQ7");
  // The failed open shows COM7 followed by a colon in panes 1 and 2, and lastOpenError holds the
  // path and the system's error text.
  EXPECT_FALSE(session.OpenPort());
  EXPECT_FALSE(session.connected());
  EXPECT_EQ(host.Log(), "Connection failure COM7,115200,8,0,0\n");
  EXPECT_EQ(host.PaneTexts(0), std::vector<std::string>{"Connection failure"});
  EXPECT_EQ(host.PaneTexts(1), std::vector<std::string>{"Base COM7:,115200,8,0,0"});
  EXPECT_EQ(host.PaneTexts(2), std::vector<std::string>{GetParam().downloadPane});
  EXPECT_EQ(session.lastOpenError(), "/nonexistent/ttyQ7: No such file or directory");
}

INSTANTIATE_TEST_SUITE_P(DownloadBaud, OpenFailure,
                         ::testing::Values(FailureCase{0, "Download COM7:,0,8,0,0"},
                                           FailureCase{1, "Download COM7:,115200,8,0,0"}));

TEST_F(PortSessionTest, OpensThroughThePortListOrFailsForAPortNotInIt) {
  // An empty override makes the open go through the port list, here built from the environment.
  session.SetDeviceOverride({});
  ::setenv("LORVANE_SERIALCOMM", ("COM5=" + printer.devicePath()).c_str(), 1);
  session.settings().portNumber = 200;
  EXPECT_FALSE(session.OpenPort());
  EXPECT_EQ(session.lastOpenError(), "COM200 is not in the port list");
  session.settings().portNumber = 5;
  EXPECT_TRUE(session.OpenPort());
  EXPECT_EQ(session.lastOpenError(), "");
  EXPECT_TRUE(LogHas("Connection success COM5,115200,8,0,0\n"));
}

// The first session holds the device exclusively, so a second session's open fails with "busy"
// until the first one closes.
TEST_F(PortSessionTest, ASecondSessionCannotOpenAPortInUse) {
  ASSERT_TRUE(session.OpenPort());
  RecordingHost otherHost;
  PortSession other({otherHost, timers, enables, handshake});
  other.settings() = session.settings();
  other.SetDeviceOverride(printer.devicePath());
  EXPECT_FALSE(other.OpenPort());
  EXPECT_EQ(otherHost.Log(), "Connection failure COM3,115200,8,0,0\n");
  EXPECT_EQ(other.lastOpenError(), printer.devicePath() + ": Device or resource busy");
  session.ClosePort();
  EXPECT_TRUE(other.OpenPort());
}

TEST_F(PortSessionTest, RefusedLineSettingsCloseThePortAgain) {
  // An open refused only at the line settings logs "Connection failed" and still shows the base
  // line twice, unlike a failed open.
  session.settings().baudRate = 12345;  // no termios speed for it
  EXPECT_FALSE(session.OpenPort());
  EXPECT_FALSE(session.connected());
  EXPECT_EQ(host.Log(), "Connection failed COM3,12345,8,0,0\n");
  EXPECT_EQ(host.PaneTexts(0), std::vector<std::string>{"Connection failed"});
  EXPECT_EQ(host.PaneTexts(1),
            (std::vector<std::string>{"Base COM3,12345,8,0,0", "Base COM3,12345,8,0,0"}));
  EXPECT_TRUE(host.PaneTexts(2).empty());
  session.settings().baudRate = 9600;
  // The device was released after the refusal, since it opens again at 9600.
  EXPECT_TRUE(session.OpenPort());  // nothing was left holding the device
}

TEST_F(PortSessionTest, ApplyLineSettingsChangesAnOpenPortAndAlwaysShowsTheBaseLine) {
  // With nothing open it returns false, but the base line is still shown.
  EXPECT_FALSE(session.ApplyLineSettings());
  EXPECT_EQ(host.PaneTexts(1), std::vector<std::string>{"Base COM3,115200,8,0,0"});
  ASSERT_TRUE(session.OpenPort());
  session.settings().baudRate = 9600;
  // RTS/CTS turns on hardware flow control and turns XON/XOFF input control off.
  session.settings().flowControl = kFlowRtsCts;
  EXPECT_TRUE(session.ApplyLineSettings());
  termios line = LineOfDevice();
  EXPECT_EQ(cfgetospeed(&line), B9600);
  EXPECT_NE(line.c_cflag & CRTSCTS, 0u);
  EXPECT_EQ(line.c_iflag & IXON, 0u);
  EXPECT_EQ(host.PaneTexts(1).back(), "Base COM3,9600,8,0,0");
  session.settings().baudRate = 12345;
  // A speed termios cannot take leaves the line at 9600 and the port open.
  EXPECT_FALSE(session.ApplyLineSettings());
  line = LineOfDevice();
  EXPECT_EQ(cfgetospeed(&line), B9600);
  EXPECT_TRUE(session.connected());
}

// With nothing open, ClosePort only logs Disconnection and leaves the panes alone. A non-empty
// write fails with 0 written, an empty one counts as complete, and WritePortBlock adds nothing to
// the log.
TEST_F(PortSessionTest, NothingOpenCloseLogsAndWritesFailQuietly) {
  session.ClosePort();
  EXPECT_EQ(host.Log(), "Disconnection\n");
  EXPECT_TRUE(host.PaneTexts(0).empty() && host.PaneTexts(1).empty());
  const WriteOutcome out = session.WriteBlock(Bytes("abc"));
  EXPECT_FALSE(out.complete);
  EXPECT_EQ(out.written, 0u);
  EXPECT_TRUE(session.WriteBlock({}).complete);
  WritePortBlock(session, "abc", 3);
  EXPECT_EQ(host.Log(), "Disconnection\n");
}

TEST_F(PortSessionTest, AWriteHeldUpPastItsTimeOutFails) {
  session.settings().baudRate = 9600;  // 2 ms a byte
  ASSERT_TRUE(session.OpenPort());
  // XOFF from the far end holds the session's output.
  printer.Send("\x13m");  // XOFF, then a byte that shows once XOFF has been taken
  ASSERT_TRUE(LogHas("m"));
  const WriteOutcome out = session.WriteBlock(Bytes("hello"));
  EXPECT_FALSE(out.complete);
  EXPECT_EQ(out.written, 0u);
  // At 9600 the write has a time-out, so the held write ends with 0 written and the error code is
  // logged. After XON, writes go out again.
  EXPECT_TRUE(host.Log().ends_with("m<CE-110>")) << host.Log();  // ETIMEDOUT
  printer.Send("\x11");                                          // XON
  EXPECT_TRUE(WaitFor([&] { return session.WriteBlock(Bytes("again")).complete; }));
  EXPECT_EQ(printer.Receive(5), "again");
}

TEST_F(PortSessionTest, AStallLimitEndsAWriteTheLineHoldsAndSaysWhy) {
  session.settings().flowControl = kFlowXonXoff;
  // At 115200 only the stall limit can end a held write. 100 ms is logged as 0.1 s, and
  // out.stalled tells this end apart from others.
  session.SetStallLimit(100ms);
  ASSERT_TRUE(session.OpenPort());  // 115200: no write time-out
  printer.Send("\x13m");             // XOFF, then a byte that shows once XOFF has been taken
  ASSERT_TRUE(LogHas("m"));
  auto writing = std::async(std::launch::async, [&] { return session.WriteBlock(Bytes("hello")); });
  // The ten-second bound keeps a hung write from hanging the whole run; closing quietly releases
  // it before the assertion fails.
  const bool ended = writing.wait_for(10s) == std::future_status::ready;
  if (!ended) session.CloseQuietly();  // let the test end
  ASSERT_TRUE(ended) << "the write waited past the stall limit";
  const WriteOutcome out = writing.get();
  EXPECT_FALSE(out.complete);
  EXPECT_TRUE(out.stalled);
  EXPECT_TRUE(host.Log().ends_with("m\nThe printer stopped reading: no byte moved for 0.1 s\n"))
      << host.Log();
  printer.Send("\x11");  // XON: the line moves again and the next write goes out
  EXPECT_TRUE(WaitFor([&] { return session.WriteBlock(Bytes("again")).complete; }));
  EXPECT_EQ(printer.Receive(5), "again");
}

TEST_F(PortSessionTest, ClosingEndsAWriteThatWaitsForTheFarEnd) {
  ASSERT_TRUE(session.OpenPort());       // 115200: no write time-out
  // At 1 MiB the write is still blocked when the far end first has bytes waiting, so the close
  // comes during the write.
  const std::string block(1 << 20, 'z');  // far more than a pseudo-terminal buffers
  auto writer = std::async(std::launch::async, [&] { return session.WriteBlock(Bytes(block)); });
  ASSERT_TRUE(WaitFor([&] {
    int waiting = 0;
    return ::ioctl(printer.farEnd(), FIONREAD, &waiting) == 0 && waiting > 0;
  }));
  session.ClosePort();
  const WriteOutcome out = writer.get();
  EXPECT_FALSE(out.complete);
  EXPECT_LT(out.written, block.size());
  // The write ends incomplete and its cancel code is logged just before Disconnection.
  EXPECT_TRUE(host.Log().ends_with("<CE-125>Disconnection\n")) << host.Log();  // ECANCELED
}

// A stop from another thread: the write held up by the far end ends at once, later writes
// fail without a word, and the user-interface thread closes the port afterwards.
TEST_F(PortSessionTest, InterruptFromAnotherThreadEndsAHeldWrite) {
  ASSERT_TRUE(session.OpenPort());
  const std::string block(1 << 20, 'z');
  auto writer = std::async(std::launch::async, [&] { return session.WriteBlock(Bytes(block)); });
  ASSERT_TRUE(WaitFor([&] {
    int waiting = 0;
    return ::ioctl(printer.farEnd(), FIONREAD, &waiting) == 0 && waiting > 0;
  }));
  // Interrupt comes from a thread of its own. It ends the held write and leaves the session
  // unconnected without logging.
  std::thread([&] { session.Interrupt(); }).join();
  ASSERT_EQ(writer.wait_for(10s), std::future_status::ready) << "the write went on";
  EXPECT_FALSE(writer.get().complete);
  EXPECT_FALSE(session.connected());
  const std::string logged = host.Log();
  // Later writes fail without adding to the log, and so does the quiet close that follows.
  EXPECT_FALSE(session.WriteBlock(Bytes("late")).complete);
  EXPECT_EQ(host.Log(), logged);
  session.CloseQuietly();
  EXPECT_EQ(host.Log(), logged) << "closed without logging";
  // A second Interrupt with nothing open does nothing.
  session.Interrupt();  // nothing open: nothing to do
}

TEST_F(PortSessionTest, ClosingKeepsTheBytesOfCompletedWrites) {
  ASSERT_TRUE(session.OpenPort());
  // Many small writes the far end has not read yet: each counted as done, so closing the
  // port must not take any of them back.
  std::string sent;
  // The pieces add up to 4,890 bytes: 10 of 8 bytes, 90 of 9 and 400 of 10.
  for (int i = 0; i < 500; ++i) {
    const std::string piece = "line " + std::to_string(i) + "\r\n";
    ASSERT_TRUE(session.WriteBlock(Bytes(piece)).complete);
    sent += piece;
  }
  session.ClosePort();
  // The far end reads them all after the close, so closing kept bytes that were counted as
  // written.
  EXPECT_EQ(printer.Receive(sent.size()), sent);
}

// A stop that comes while the port is opening is kept: once open, the port counts as closed
// at once, and nothing goes out on it.
TEST_F(PortSessionTest, AStopWhileThePortOpensIsNotLost) {
  // The hook runs while OpenPort is running and calls Interrupt on another thread. The pointer is
  // filled in after the session is built, before the open that uses it.
  PortSession* opening = nullptr;
  PortSessionLinks stopped = links;
  stopped.whileOpening = [&] { std::thread([&] { opening->Interrupt(); }).join(); };
  PortSession late(stopped);
  opening = &late;
  late.settings() = session.settings();
  late.SetDeviceOverride(printer.devicePath());
  late.OpenPort();
  EXPECT_FALSE(late.connected());
  auto writing = std::async(std::launch::async, [&] { return late.WriteBlock(Bytes("print")); });
  const bool ended = writing.wait_for(10s) == std::future_status::ready;
  if (!ended) late.CloseQuietly();  // let the test end
  ASSERT_TRUE(ended) << "the write waited on a port that was told to stop";
  EXPECT_FALSE(writing.get().complete);
  // Nothing reaches the far end within 100 ms, so the stop given during the open held.
  EXPECT_EQ(printer.ReceiveUntilQuiet(100ms), "") << "a byte went out after the stop";
}

// However the port closes, the line is left with the settings it had before the port opened.
TEST_F(PortSessionTest, ClosingPutsBackTheLineSettingsFoundAtOpen) {
  // Both ways of closing are checked on the same pseudo-terminal, one after the other.
  const std::function<void()> closers[] = {[&] { session.ClosePort(); },
                                           [&] { session.CloseQuietly(); }};
  for (const auto& close : closers) {
    termios before = LineOfDevice();
    // 2400 baud with line editing and echo on differs from the settings the session sets, so a
    // restore can be told apart.
    cfsetispeed(&before, B2400);
    cfsetospeed(&before, B2400);
    before.c_lflag |= ICANON | ECHO;
    before.c_iflag &= ~tcflag_t(IXON | IXOFF);
    ASSERT_EQ(::tcsetattr(printer.farEnd(), TCSANOW, &before), 0);
    before = LineOfDevice();  // as the driver keeps it
    ASSERT_TRUE(session.OpenPort());
    const termios opened = LineOfDevice();
    ASSERT_EQ(cfgetospeed(&opened), B115200);
    close();
    const termios after = LineOfDevice();
    // After each close the line is back at 2400 with the four flag words as they were read before
    // the open.
    EXPECT_EQ(cfgetospeed(&after), B2400);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
  }
}

// A write given up on (stalled, or stopped from another thread) leaves bytes in the queue
// that never went out: closing drops them, so a line held by flow control cannot hold the
// close up. What the far end can still read is less than the write handed over.
TEST_F(PortSessionTest, ClosingDropsWhatAnAbandonedWriteLeftQueued) {
  // A 64 KiB block cannot all be taken unread, so the write is still under way when it is
  // abandoned.
  const std::string block(1 << 16, 'z');  // more than a pseudo-terminal holds unread
  struct Abandon {
    const char* how;
    std::chrono::milliseconds stallLimit;
  };
  // The "stalled" row ends the write after 200 ms of no progress. The "stopped" row sets 0 ms and
  // ends the write by Interrupt once bytes reach the far end.
  for (const Abandon& a : {Abandon{"stalled", 200ms}, Abandon{"stopped", 0ms}}) {
    PseudoTerminal far;
    PortSession port(links);
    port.settings() = session.settings();
    port.SetDeviceOverride(far.devicePath());
    port.SetStallLimit(a.stallLimit);
    ASSERT_TRUE(port.OpenPort());
    auto writing = std::async(std::launch::async, [&] { return port.WriteBlock(Bytes(block)); });
    if (a.stallLimit.count() == 0) {
      ASSERT_TRUE(WaitFor([&] {
        int waiting = 0;
        return ::ioctl(far.farEnd(), FIONREAD, &waiting) == 0 && waiting > 0;
      }));
      std::thread([&] { port.Interrupt(); }).join();
    }
    ASSERT_EQ(writing.wait_for(10s), std::future_status::ready) << a.how;
    const WriteOutcome out = writing.get();
    ASSERT_FALSE(out.complete) << a.how;
    ASSERT_GT(out.written, 0u) << a.how;
    port.CloseQuietly();
    const std::string arrived = far.ReceiveUntilQuiet(100ms);
    // The far end can read less than the write reported, and what it reads is the start of the
    // block, in order.
    EXPECT_LT(arrived.size(), out.written) << a.how;
    EXPECT_EQ(arrived, block.substr(0, arrived.size())) << a.how;
  }
}

TEST_F(PortSessionTest, AHandshakeAnswerOverTheLineSetsTheModelName) {
  ASSERT_TRUE(session.OpenPort());
  // The first answer gets only "AB" before it is abandoned; a second BeginHandshake starts afresh.
  handshake.BeginHandshake();
  handshake.awaitingAnswer = 1;
  handshake.timerRunning = 1;
  printer.Send("AB");  // a partial answer, then the handshake times out
  ASSERT_TRUE(LogHas("AB"));
  handshake.awaitingAnswer = 0;
  handshake.BeginHandshake();
  handshake.awaitingAnswer = 1;
  printer.Send("QN-T35");
  ASSERT_TRUE(LogHas("QN-T35"));
  // The model name comes from both pieces of the second answer, "QN-T35" and "0_", without the
  // earlier "AB". The log adds the model line after the echoed bytes.
  printer.Send("0_");
  ASSERT_TRUE(WaitFor([&] { return handshake.answerReceived == 1; }));
  EXPECT_EQ(handshake.ModelName(), "QN-T350_");
  EXPECT_EQ(handshake.awaitingAnswer, 0u);
  EXPECT_TRUE(LogHas("ABQN-T350_***Model Name : QN-T350_***\n"));
}

TEST_F(PortSessionTest, ADotInTheHeaderWaitStopsTimer3AndFreesTheCommands) {
  // A "." that arrives while a header has been sent and an answer is awaited stops timer 3 and
  // clears the handshake flags. It also counts one logo as downloaded and sets the enables to
  // {0,1,1,1,1,1}.
  ASSERT_TRUE(session.OpenPort());
  enables.Set(kDownloadRunningPattern);
  timers.StartTimer(3, 550ms);
  handshake.BeginHandshake();
  handshake.headerSent = 1;
  handshake.awaitingAnswer = 1;
  handshake.timerRunning = 1;
  printer.Send(".");
  ASSERT_TRUE(WaitFor([&] { return !timers.Running(3); }));
  ASSERT_TRUE(WaitFor([&] { return handshake.awaitingAnswer == 0; }));
  EXPECT_EQ(handshake.timerRunning, 0u);
  EXPECT_EQ(handshake.headerSent, 0u);
  EXPECT_EQ(handshake.logosDownloaded, 1u);
  EXPECT_EQ(enables.Get(), (CommandEnablesValues{0, 1, 1, 1, 1, 1}));
}

TEST_F(PortSessionTest, ABurstLongerThanTheBufferArrivesWhole) {
  ASSERT_TRUE(session.OpenPort());
  std::string text;
  // 5,000 bytes of a repeating alphabet must reach the log whole and in order after the success
  // line.
  for (int i = 0; i < 5000; ++i) text += char('a' + i % 26);
  printer.Send(text);
  const std::string expected = "Connection success COM3,115200,8,0,0\n" + text;
  EXPECT_TRUE(WaitFor([&] { return host.Log().size() >= expected.size(); }));
  EXPECT_EQ(host.Log(), expected);
}

TEST_F(PortSessionTest, TheDestructorClosesWithoutLogging) {
  {
    PortSession scoped(links);
    scoped.settings() = session.settings();
    scoped.SetDeviceOverride(printer.devicePath());
    ASSERT_TRUE(scoped.OpenPort());
  }
  EXPECT_EQ(host.Log(), "Connection success COM3,115200,8,0,0\n");
  EXPECT_TRUE(session.OpenPort());
}

TEST_F(PortSessionTest, InitLoadsTheStoredSettings) {
  const std::string folder = configHome.path() + "/TarvikSystems";
  std::filesystem::create_directories(folder);
  // BAUD=0 reads as 57600 and PORT and FLOW as given. Loading the settings does not open the port.
  std::ofstream(folder + "/TKFw_Download.conf") << "[SERIAL]\nPORT=4\nBAUD=0\nFLOW=2\n";
  session.InitPortSession();
  EXPECT_EQ(session.settings().portNumber, 4);
  EXPECT_EQ(session.settings().baudRate, 57600u);
  EXPECT_EQ(session.settings().flowControl, 2);
  EXPECT_FALSE(session.connected());
}

}  // namespace
}  // namespace lorvane
