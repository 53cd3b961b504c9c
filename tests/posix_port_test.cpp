// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The termios port helpers on pseudo-terminals, and the line-error flags from the driver's
// counters.

#include "serial/posix_port.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <filesystem>

#include "support/pty.h"

namespace lorvane {
namespace {

using testing_support::PseudoTerminal;

TEST(LineErrorFlags, GivesOneBitPerCounterThatMoved) {
  const serial_icounter_struct before{};
  struct Case {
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
    after.*c.counter = 3;
    EXPECT_EQ(LineErrorFlags(before, after), c.flag);
  }
  serial_icounter_struct both{};
  both.frame = 1;
  both.parity = 9;
  EXPECT_EQ(LineErrorFlags(before, both), 0x0Cu);
  EXPECT_EQ(LineErrorFlags(both, both), 0u);
}

TEST(OpenSerialDevice, ClaimsTheDeviceForOneOpenerAndGivesItBack) {
  PseudoTerminal pty;
  std::string error;
  UniqueFd first = OpenSerialDevice(pty.devicePath(), error);
  ASSERT_TRUE(first) << error;
  UniqueFd second = OpenSerialDevice(pty.devicePath(), error);
  EXPECT_FALSE(second);
  EXPECT_EQ(error, pty.devicePath() + ": Device or resource busy");
  ReleaseSerialDevice(first.get());
  first.reset();
  EXPECT_TRUE(OpenSerialDevice(pty.devicePath(), error)) << error;
}

TEST(OpenSerialDevice, RefusesMissingDevicesAndFilesThatAreNoTerminal) {
  std::string error;
  EXPECT_FALSE(OpenSerialDevice("/nonexistent/ttyQ9", error));
  EXPECT_EQ(error, "/nonexistent/ttyQ9: No such file or directory");
  const std::string file = (std::filesystem::temp_directory_path() / "lorvane-not-a-tty").string();
  {
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);
  }
  EXPECT_FALSE(OpenSerialDevice(file, error));
  EXPECT_EQ(error, file + ": Inappropriate ioctl for device");
  std::filesystem::remove(file);
}

TEST(PosixPort, APseudoTerminalHasNoModemLinesNorErrorCounters) {
  PseudoTerminal pty;
  std::string error;
  UniqueFd fd = OpenSerialDevice(pty.devicePath(), error);
  ASSERT_TRUE(fd) << error;
  EXPECT_FALSE(DsrRaised(fd.get()));
  EXPECT_FALSE(ErrorCounters(fd.get()));
  SetDtr(fd.get(), true);  // quietly nothing
  EXPECT_EQ(OutputQueued(fd.get()), 0);
}

TEST(WakeDescriptor, StaysReadableOnceSignalled) {
  UniqueFd wake = MakeWakeDescriptor();
  ASSERT_TRUE(wake);
  pollfd p{wake.get(), POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 0), 0);
  SignalWakeDescriptor(wake.get());
  EXPECT_EQ(::poll(&p, 1, 0), 1);
  EXPECT_EQ(::poll(&p, 1, 0), 1);
}

}  // namespace
}  // namespace lorvane
