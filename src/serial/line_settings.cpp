// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "serial/line_settings.h"

#include <array>
#include <utility>

namespace lorvane {
namespace {

constexpr std::array<std::pair<uint32_t, speed_t>, 30> kSpeeds{{
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
}};

std::optional<tcflag_t> SizeFlag(uint8_t dataBits) {
  switch (dataBits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    case 8:
      return CS8;
    default:
      return std::nullopt;
  }
}

// Parity codes 0 none, 1 odd, 2 even, 3 mark, 4 space (mark and space are "stick" parity).
std::optional<tcflag_t> ParityFlags(uint8_t parity) {
  constexpr std::array<tcflag_t, 5> kFlags{0, PARENB | PARODD, PARENB, PARENB | PARODD | CMSPAR,
                                           PARENB | CMSPAR};
  if (parity >= kFlags.size()) return std::nullopt;
  return kFlags[parity];
}

// Stop-bit codes: 0 one stop bit, 2 two. Code 1 (one and a half) has no termios form.
std::optional<tcflag_t> StopFlags(uint8_t stopBits) {
  if (stopBits == 0) return tcflag_t{0};
  if (stopBits == 2) return tcflag_t{CSTOPB};
  return std::nullopt;
}

}  // namespace

std::optional<speed_t> SpeedOfBaudRate(uint32_t baudRate) {
  if (baudRate == 0) return std::nullopt;
  for (const auto& [rate, speed] : kSpeeds)
    if (rate == baudRate) return speed;
  return std::nullopt;
}

std::optional<termios> TermiosForSettings(const termios& current, const ConnectionSettings& s) {
  const auto speed = SpeedOfBaudRate(s.baudRate);
  const auto size = SizeFlag(s.dataBits);
  const auto parity = ParityFlags(s.parity);
  const auto stop = StopFlags(s.stopBits);
  if (!speed || !size || !parity || !stop) return std::nullopt;

  termios t = current;
  t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | IGNPAR | PARMRK | INPCK | ISTRIP | INLCR | IGNCR |
                         ICRNL | IUCLC | IXON | IXANY | IXOFF | IMAXBEL);
  t.c_oflag &= ~tcflag_t(OPOST);
  t.c_lflag &= ~tcflag_t(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t.c_cflag |= CREAD | CLOCAL | *size | *parity | *stop;
  if (s.flowControl & kFlowRtsCts) t.c_cflag |= CRTSCTS;
  if (s.flowControl & kFlowXonXoff) t.c_iflag |= IXON | IXOFF;
  t.c_cc[VSTART] = kXonChar;
  t.c_cc[VSTOP] = kXoffChar;
  // One byte at least per read: with VMIN 0 a read of an empty queue would look like an end of
  // file.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, *speed);
  cfsetospeed(&t, *speed);
  return t;
}

}  // namespace lorvane
