// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The termios port helpers on pseudo-terminals, and the line-error flags from the driver's
// counters.

#include "serial/posix_port.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <filesystem>

#include "support/failure_text.h"
#include "support/pty.h"

namespace lorvane {
namespace {

using testing_support::FailureOf;
using testing_support::PseudoTerminal;

TEST(LineErrorFlags, GivesOneBitPerCounterThatMoved) {
  const serial_icounter_struct before{};
  struct Case {
    // A pointer to member lets one loop set each counter in turn on a fresh struct.
    int serial_icounter_struct::*counter;
    uint32_t flag;
  };
  const Case cases[] = {{&serial_icounter_struct::buf_overrun, 0x01},
                        {&serial_icounter_struct::overrun, 0x02},
                        {&serial_icounter_struct::parity, 0x04},
                        {&serial_icounter_struct::frame, 0x08},
                        {&serial_icounter_struct::brk, 0x10},
                        {&serial_icounter_struct::rx, 0}};  // received bytes are no error
  for (const Case& c : cases) {
    serial_icounter_struct after{};
    // Only the size of the change matters to the flag: a counter moved by 3 gives the same single
    // bit as one moved by 1.
    after.*c.counter = 3;
    // The `rx` row checks that received bytes give 0 even though that counter moved.
    EXPECT_EQ(LineErrorFlags(before, after), c.flag);
  }
  serial_icounter_struct both{};
  both.frame = 1;
  both.parity = 9;
  // Two counters moving give their bits together: frame 0x08 | parity 0x04 = 0x0C.
  EXPECT_EQ(LineErrorFlags(before, both), 0x0Cu);
  // Identical snapshots give no flags, however high the counts are.
  EXPECT_EQ(LineErrorFlags(both, both), 0u);
}

TEST(OpenSerialDevice, ClaimsTheDeviceForOneOpenerAndGivesItBack) {
  PseudoTerminal pty;
  Result<UniqueFd, std::string> first = OpenSerialDevice(pty.devicePath());
  ASSERT_TRUE(first.ok() && first.value()) << FailureOf(first).value_or("");
  // While the first descriptor holds the claim, a second open fails with the path, a colon and the
  // system's text for EBUSY.
  EXPECT_EQ(FailureOf(OpenSerialDevice(pty.devicePath())),
            pty.devicePath() + ": Device or resource busy");
  // The claim is released before the descriptor is closed by reset; after that, the device opens
  // again.
  ReleaseSerialDevice(first.value().get());
  first.value().reset();
  const Result<UniqueFd, std::string> again = OpenSerialDevice(pty.devicePath());
  EXPECT_TRUE(again.ok() && again.value()) << FailureOf(again).value_or("");
}

TEST(OpenSerialDevice, RefusesMissingDevicesAndFilesThatAreNoTerminal) {
  EXPECT_EQ(FailureOf(OpenSerialDevice("/nonexistent/ttyQ9")),
            "/nonexistent/ttyQ9: No such file or directory");
  const std::string file = (std::filesystem::temp_directory_path() / "lorvane-not-a-tty").string();
  {
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);
  }
  // A regular file opens, but the terminal request on it fails, giving the ENOTTY text.
  EXPECT_EQ(FailureOf(OpenSerialDevice(file)), file + ": Inappropriate ioctl for device");
  std::filesystem::remove(file);
}

TEST(PosixPort, APseudoTerminalHasNoModemLinesNorErrorCounters) {
  PseudoTerminal pty;
  Result<UniqueFd, std::string> opened = OpenSerialDevice(pty.devicePath());
  ASSERT_TRUE(opened.ok() && opened.value()) << FailureOf(opened).value_or("");
  const UniqueFd& fd = opened.value();
  // A pseudo-terminal reports DSR as not raised and yields no counters, since it has no modem
  // lines or error counters.
  EXPECT_FALSE(DsrRaised(fd.get()));
  EXPECT_FALSE(ErrorCounters(fd.get()));
  SetDtr(fd.get(), true);  // quietly nothing
  // Nothing has been written, so the driver holds no output.
  EXPECT_EQ(OutputQueued(fd.get()), 0);
}

TEST(WakeDescriptor, StaysReadableOnceSignalled) {
  UniqueFd wake = MakeWakeDescriptor();
  ASSERT_TRUE(wake);
  pollfd p{wake.get(), POLLIN, 0};
  // A zero timeout makes poll return at once; 0 ready descriptors means nothing was signalled yet.
  EXPECT_EQ(::poll(&p, 1, 0), 0);
  SignalWakeDescriptor(wake.get());
  EXPECT_EQ(::poll(&p, 1, 0), 1);
  // Polling does not use up the signal, so every later waiter also sees it ready.
  EXPECT_EQ(::poll(&p, 1, 0), 1);
}

}  // namespace
}  // namespace lorvane
