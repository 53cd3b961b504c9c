// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The connection settings as termios settings, checked on the structure (a pseudo-terminal
// keeps 8 data bits without parity whatever it is told, so a device cannot show these).

#include "serial/line_settings.h"

#include <gtest/gtest.h>

#include "serial/write_timeout.h"

namespace lorvane {
namespace {

// A terminal left in cooked mode has line editing, echo, signals, output processing, parity
// checking, HUPCL, VINTR 3, VMIN 0 and 9600 baud. The tests start from it to see which of these
// TermiosForSettings clears and which it keeps.
termios Cooked() {
  termios t{};
  t.c_iflag = ICRNL | IXANY | IMAXBEL | INPCK;
  t.c_oflag = OPOST | ONLCR;
  t.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
  t.c_cflag = CS8 | HUPCL | PARENB;
  t.c_cc[VINTR] = 3;
  t.c_cc[VMIN] = 0;
  cfsetispeed(&t, B9600);
  cfsetospeed(&t, B9600);
  return t;
}

// The defaults are 8 data bits, parity code 0, stop-bit code 0 and 115200 baud, so a test names
// only the field it varies.
ConnectionSettings With(uint8_t flow, uint8_t dataBits = 8, uint8_t parity = 0,
                        uint8_t stopBits = 0, uint32_t baud = 115200) {
  ConnectionSettings s;
  s.flowControl = flow;
  s.dataBits = dataBits;
  s.parity = parity;
  s.stopBits = stopBits;
  s.baudRate = baud;
  return s;
}

// VMIN 1 with VTIME 0 makes a read wait for at least one byte, with no inter-byte timer. VSTART
// and VSTOP are set to XON 0x11 and XOFF 0x13 for software flow control. HUPCL and VINTR, which
// the settings do not name, come through from the input unchanged.
TEST(TermiosForSettings, RunsTheLineRawAndKeepsWhatTheSettingsDoNotName) {
  const auto t = TermiosForSettings(Cooked(), With(0));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(t->c_oflag & OPOST, 0u);
  EXPECT_EQ(t->c_iflag & (ICRNL | IXANY | INPCK), 0u);  // bytes arrive as sent
  EXPECT_EQ(t->c_cflag & (CREAD | CLOCAL), tcflag_t(CREAD | CLOCAL));
  EXPECT_NE(t->c_cflag & HUPCL, 0u);
  EXPECT_EQ(t->c_cc[VINTR], 3);
  EXPECT_EQ(t->c_cc[VMIN], 1);
  EXPECT_EQ(t->c_cc[VTIME], 0);
  EXPECT_EQ(t->c_cc[VSTART], 0x11);
  EXPECT_EQ(t->c_cc[VSTOP], 0x13);
  EXPECT_EQ(cfgetospeed(&*t), B115200);
  EXPECT_EQ(cfgetispeed(&*t), B115200);
}

struct FlowCase {
  uint8_t flow;
  bool rtsCts;
  bool xonXoff;
};

class FlowControl : public ::testing::TestWithParam<FlowCase> {};

// Flow control is a bit set. Value 2 maps to CRTSCTS, and value 4 sets IXON and IXOFF together.
// Value 7 gives both, and values 0 and 1 give neither.
TEST_P(FlowControl, MapsTheBitsThatTermiosHas) {
  const auto t = TermiosForSettings(Cooked(), With(GetParam().flow));
  ASSERT_TRUE(t);
  EXPECT_EQ((t->c_cflag & CRTSCTS) != 0, GetParam().rtsCts);
  EXPECT_EQ((t->c_iflag & IXON) != 0, GetParam().xonXoff);
  EXPECT_EQ((t->c_iflag & IXOFF) != 0, GetParam().xonXoff);
}

// Bit 1 (DTR/DSR) has no termios form: the block writer watches DSR instead.
INSTANTIATE_TEST_SUITE_P(Bits, FlowControl,
                         ::testing::Values(FlowCase{0, false, false}, FlowCase{1, false, false},
                                           FlowCase{2, true, false}, FlowCase{4, false, true},
                                           FlowCase{7, true, true}));

struct FrameCase {
  uint8_t dataBits, parity, stopBits;
  bool valid;
  tcflag_t cflags;  // CSIZE, parity and stop bits expected
};

class Framing : public ::testing::TestWithParam<FrameCase> {};

// Every row uses flow 4, so only framing varies. The mask compares just the size, parity and
// stop-bit flags.
TEST_P(Framing, MapsDataBitsParityAndStopBitsOrRefusesThem) {
  const FrameCase& c = GetParam();
  const auto t = TermiosForSettings(Cooked(), With(4, c.dataBits, c.parity, c.stopBits));
  ASSERT_EQ(t.has_value(), c.valid);
  if (!t) return;
  EXPECT_EQ(t->c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB), c.cflags);
  EXPECT_EQ(t->c_iflag & INPCK, 0u);  // a byte with a parity error is kept as it came
}

// Parity codes 0 to 4 give none, odd, even, then PARODD|CMSPAR (mark) and CMSPAR alone (space).
// Stop-bit codes 0 and 2 give one and two stop bits. Parity 5, stop code 1, and 9 or 4 data bits
// are refused, while 5 data bits are accepted. The 8-0-0 row also shows that the PARENB set by
// Cooked is cleared.
INSTANTIATE_TEST_SUITE_P(
    Codes, Framing,
    ::testing::Values(FrameCase{8, 0, 0, true, CS8}, FrameCase{7, 0, 0, true, CS7},
                      FrameCase{8, 1, 0, true, CS8 | PARENB | PARODD},
                      FrameCase{7, 2, 0, true, CS7 | PARENB},
                      FrameCase{8, 3, 0, true, CS8 | PARENB | PARODD | CMSPAR},
                      FrameCase{8, 4, 0, true, CS8 | PARENB | CMSPAR},
                      FrameCase{8, 0, 2, true, CS8 | CSTOPB}, FrameCase{5, 0, 0, true, CS5},
                      FrameCase{8, 5, 0, false, 0}, FrameCase{8, 0, 1, false, 0},
                      FrameCase{9, 0, 0, false, 0}, FrameCase{4, 0, 0, false, 0}));

// A rate with no B constant is refused rather than rounded: both 12345 and 0 give an empty result.
TEST(TermiosForSettings, RefusesRatesWithoutASpeedConstant) {
  EXPECT_FALSE(TermiosForSettings(Cooked(), With(4, 8, 0, 0, 12345)));
  EXPECT_FALSE(TermiosForSettings(Cooked(), With(4, 8, 0, 0, 0)));
  const auto slow = TermiosForSettings(Cooked(), With(4, 8, 0, 0, 1200));
  ASSERT_TRUE(slow);
  EXPECT_EQ(cfgetospeed(&*slow), B1200);
}

// The value is 19200 / rate in whole milliseconds: 1200 gives 16 and 4800 gives 4. Rates above
// 19200 give 0, and a rate of 0 also gives 0 rather than dividing by zero.
TEST(WriteTimeoutPerByte, Is19200DividedByTheRateAndNoneAbove19200) {
  const std::pair<uint32_t, int> cases[] = {{1200, 16}, {4800, 4},  {9600, 2},   {19200, 1},
                                            {38400, 0}, {57600, 0}, {115200, 0}, {0, 0}};
  for (const auto& [baud, ms] : cases) EXPECT_EQ(WriteTimeoutPerByte(baud).count(), ms) << baud;
}

}  // namespace
}  // namespace lorvane
