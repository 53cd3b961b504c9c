// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The output of a job on several ports: each port's text goes out in whole lines led by its
// name, lines of different ports never mix, and the progress board on a terminal is taken
// away before any other text.

#include "cli/port_front_end.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "cli/fleet_console.h"

namespace lorvane::cli {
namespace {

// A stream whose text the test reads back.
class Captured {
 public:
  Captured() : file_(std::tmpfile()) {}
  ~Captured() { std::fclose(file_); }
  std::FILE* file() const { return file_; }
  std::string Text() const {
    std::fflush(file_);
    std::string text;
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) text.push_back(char(c));
    return text;
  }

 private:
  std::FILE* file_;
};

TEST(PortFrontEnd, SendsWholeLinesLedByThePortName) {
  Captured out, err;
  FleetConsole console(out.file(), err.file(), false);
  PortFrontEnd front(console, 0, "COM3");
  front.ShowProgramText("Proc");
  EXPECT_EQ(out.Text(), "") << "half a line waits for the rest";
  front.ShowProgramText("essing......");
  front.ShowProgramText("\r\n<<<<<<    Download End\r\n\r\n");
  front.ShowProgramText("QN-T350_");
  front.ShowProgramLine("Connection lost\r\n");  // a line of its own
  front.ShowProgramText(".");
  front.FlushLine();
  front.FlushLine();  // nothing left: nothing more
  EXPECT_EQ(out.Text(),
            "[COM3] Processing......\n[COM3] <<<<<<    Download End\n[COM3]\n"
            "[COM3] QN-T350_\n[COM3] Connection lost\n[COM3] .\n");
  front.ShowMessage({"\r\nThe file was refused.\r\n"});
  front.ShowWarning("Warning: a.jpg: Premature end of JPEG file\r\n");
  EXPECT_EQ(err.Text(),
            "[COM3] The file was refused.\n[COM3] Warning: a.jpg: Premature end of JPEG file\n");
}

// A newline in a port's name would split every line it leads: it shows escaped.
TEST(PortFrontEnd, ControlCharactersInThePortNameShowEscaped) {
  Captured out, err;
  FleetConsole console(out.file(), err.file(), false);
  PortFrontEnd front(console, 0, "/tmp/a\nb\r");
  front.ShowProgramText("Connection failure\r\n\r\n");
  front.ErrLine("lorvane-cli download: no such device");
  EXPECT_EQ(out.Text(), "[/tmp/a\\nb\\r] Connection failure\n[/tmp/a\\nb\\r]\n");
  EXPECT_EQ(err.Text(), "[/tmp/a\\nb\\r] lorvane-cli download: no such device\n");
}

TEST(PortFrontEnd, LinesOfPortsWritingAtOnceNeverMix) {
  Captured out, err;
  FleetConsole console(out.file(), err.file(), false);
  constexpr int kLines = 200;
  const auto write = [&console](const std::string& name, char c) {
    PortFrontEnd front(console, 0, name);
    for (int line = 0; line < kLines; ++line) {
      for (int i = 0; i < 40; ++i) front.ShowProgramText(std::string(1, c));
      front.ShowProgramText("\r\n");
    }
  };
  std::thread a(write, "COM1", 'a'), b(write, "/dev/pts/9", 'b');
  a.join();
  b.join();
  std::istringstream lines(out.Text());
  const std::regex whole(R"(\[COM1\] a{40}|\[/dev/pts/9\] b{40})");
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count)
    EXPECT_TRUE(std::regex_match(line, whole)) << line;
  EXPECT_EQ(count, 2 * kLines);
}

TEST(FleetConsole, TheBoardShowsARowAPortAndGoesBeforeOtherText) {
  Captured out, err;
  FleetConsole console(out.file(), err.file(), true);
  console.ShowProgress(1, "[COM4] 2048 of 8192 bytes (25%)");
  console.ShowProgress(0, "[COM3] 4096 of 8192 bytes (50%)");
  console.LogLine("[COM5] Connection success");
  console.ShowProgress(0, "[COM3] 8192 of 8192 bytes (100%)");
  console.EndProgress(1);
  console.EndProgress(0);
  console.EndProgress(0);  // already gone: nothing to redraw
  const std::string up1 = "\x1b[1A\r\x1b[J", up2 = "\x1b[2A\r\x1b[J";
  EXPECT_EQ(err.Text(), "[COM4] 2048 of 8192 bytes (25%)\n" + up1 +
                            "[COM3] 4096 of 8192 bytes (50%)\n[COM4] 2048 of 8192 bytes (25%)\n" +
                            up2 +
                            "[COM3] 8192 of 8192 bytes (100%)\n[COM4] 2048 of 8192 bytes (25%)\n" +
                            up2 + "[COM3] 8192 of 8192 bytes (100%)\n" + up1);
  EXPECT_EQ(out.Text(), "[COM5] Connection success\n");
}

TEST(FleetConsole, WithoutATerminalThereIsNoBoard) {
  Captured out, err;
  FleetConsole console(out.file(), err.file(), false);
  console.ShowProgress(0, "[COM3] 4096 of 8192 bytes (50%)");
  console.EndProgress(0);
  console.ErrLine("[COM3] lorvane-cli download: the transfer failed");
  EXPECT_EQ(err.Text(), "[COM3] lorvane-cli download: the transfer failed\n");
}

}  // namespace
}  // namespace lorvane::cli
