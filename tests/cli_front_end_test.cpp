// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "cli/cli_front_end.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cstdio>
#include <string>

#include "support/pty.h"
#include "terminal/posted_text.h"

namespace lorvane::cli {
namespace {

// A memory stream that a test reads back after the front end wrote to it.
class Captured {
 public:
  // open_memstream updates `buffer_` and `size_` on each flush. Those two fields are declared
  // before `file_`, so their initializers run first and cannot overwrite what the stream sets.
  Captured() : file_(open_memstream(&buffer_, &size_)) {}
  ~Captured() {
    // The stream is closed before the buffer is freed, because fclose writes the final buffer
    // pointer and size.
    std::fclose(file_);
    std::free(buffer_);
  }
  std::FILE* file() { return file_; }
  std::string Text() {
    // Without this flush, `buffer_` and `size_` may not yet include the latest writes.
    std::fflush(file_);
    return std::string(buffer_, size_);
  }

 private:
  char* buffer_ = nullptr;
  size_t size_ = 0;
  std::FILE* file_;
};

// Both the posted terminal text and the raw program text lose their carriage returns. The
// status-pane text reaches neither stream.
TEST(CliFrontEnd, TerminalTextGoesOutWithoutCarriageReturnsAndPanesStayQuiet) {
  Captured out, err;
  CliFrontEnd front(out.file(), err.file());
  PostTextToView(front, "Total : 0 Bytes\r\n");
  front.ShowProgramText("raw\r\ntext\n");
  front.SetStatusPaneText(0, "000001000H BYTE (50%)");
  EXPECT_EQ(out.Text(), "Total : 0 Bytes\nraw\ntext\n");
  EXPECT_EQ(err.Text(), "");
}

// PostLineToView adds a line break only when the last output ended unfinished. Here that happens
// once: the carriage return after the dots becomes a newline before "Connection lost".
TEST(CliFrontEnd, AProgramLineStartsANewLineOnlyAfterAnUnfinishedOne) {
  Captured out, err;
  CliFrontEnd front(out.file(), err.file());
  PostLineToView(front, "first\r\n");           // nothing before it
  PostTextToView(front, "Processing......\r");  // unfinished: the carriage return is not shown
  PostLineToView(front, "Connection lost\r\n");
  PostLineToView(front, "Disconnection\r\n");
  EXPECT_EQ(out.Text(), "first\nProcessing......\nConnection lost\nDisconnection\n");
}

// Each message is a text, a title and a flag. The outer CR LF pairs are trimmed and the title is
// not printed. A message made only of line breaks still yields one empty line and still counts.
TEST(CliFrontEnd, MessagesGoToStandardErrorWithoutTheirFramingAndAreCounted) {
  Captured out, err;
  CliFrontEnd front(out.file(), err.file());
  front.ShowMessage({"\r\nNot supported 8bits image file\r\n", "", true});
  front.ShowMessage({"File not found.", "Error", false});
  front.ShowMessage({"\r\n\r\n", "", true});
  EXPECT_EQ(err.Text(), "Not supported 8bits image file\nFile not found.\n\n");
  EXPECT_EQ(front.messagesShown(), 3);
  EXPECT_EQ(out.Text(), "");
}

// Queued batches are joined in order. Each choice returns the next name whatever name is passed
// in, and an empty queue answers nullopt every time it is asked.
TEST(CliFrontEnd, ChoosesTheQueuedFilesInOrderThenCancels) {
  Captured out, err;
  CliFrontEnd front(out.file(), err.file());
  front.QueueImageFiles({"a.bmp", "b.pcx"});
  front.QueueImageFiles({"c.jpg"});
  EXPECT_EQ(front.ChooseImageFile(""), "a.bmp");
  EXPECT_EQ(front.imageFilesLeft().size(), 2u);
  EXPECT_EQ(front.ChooseImageFile("a.bmp"), "b.pcx");
  EXPECT_EQ(front.ChooseImageFile("b.pcx"), "c.jpg");
  EXPECT_EQ(front.ChooseImageFile("c.jpg"), std::nullopt);
  EXPECT_EQ(front.ChooseImageFile("c.jpg"), std::nullopt);
}

TEST(CliFrontEnd, AnswersYesNoWithThePresetAnswer) {
  Captured out, err;
  CliFrontEnd front(out.file(), err.file());
  // Before SetYesNoAnswer is called, every question is answered no.
  EXPECT_FALSE(front.AskYesNo({"Print?", "", false}));
  front.SetYesNoAnswer(true);
  EXPECT_TRUE(front.AskYesNo({"Print?", "", false}));
}

// ---- progress on standard error ----

using namespace std::chrono_literals;
using testing_support::PseudoTerminal;

// Standard error on a terminal: the test reads what the terminal got at its far end.
class ProgressOnATerminal : public testing::Test {
 protected:
  void SetUp() override {
    // The pseudo-terminal's device side is opened write-only. O_NOCTTY keeps it from becoming this
    // process's controlling terminal, so the front end sees a real terminal on standard error.
    const int fd = ::open(terminal.devicePath().c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    err = ::fdopen(fd, "w");
    ASSERT_NE(err, nullptr);
    front = std::make_unique<CliFrontEnd>(out.file(), err);
    // Progress timing reads `now`, so each test advances time by hand instead of sleeping.
    front->SetClock([this] { return now; });
  }
  void TearDown() override {
    // The front end writes to `err`, so it is destroyed before the stream is closed.
    front.reset();
    if (err) std::fclose(err);
  }
  // Collects what the terminal's far end received until 50 ms pass with nothing new. An empty
  // result means nothing was drawn.
  std::string Shown() { return terminal.ReceiveUntilQuiet(50ms); }
  // Erases a line of `length` characters in three steps. It backs up over the line, blanks it with
  // spaces, and backs up again, so a length of 3 gives three backspaces, three spaces and three
  // backspaces.
  static std::string Erased(size_t length) {
    return std::string(length, '\b') + std::string(length, ' ') + std::string(length, '\b');
  }

  PseudoTerminal terminal;
  Captured out;
  std::FILE* err = nullptr;
  std::unique_ptr<CliFrontEnd> front;
  CliFrontEnd::Clock::time_point now{};
};

TEST_F(ProgressOnATerminal, ShowsBytesRateAndTimeLeftAFewTimesASecondThenGoes) {
  front->OpenProgress();
  // This call comes at the same clock time as OpenProgress, so nothing is drawn yet.
  front->SetProgress(25, 2048, 8192);  // at once: too soon to draw
  now += 300ms;
  front->SetProgress(50, 4096, 8192);
  // The rate and time left are measured from the open. 4096 bytes in 300 ms is 13653 bytes a
  // second, shown as 13.7 kB/s. The 4096 bytes still to go take about 0.3 s, shown as 1 s.
  const std::string line = " 4096 of 8192 bytes (50%), 13.7 kB/s, 1 s left";
  EXPECT_EQ(Shown(), line);
  now += 100ms;
  front->SetProgress(75, 6144, 8192);  // too soon after the last line
  EXPECT_EQ(Shown(), "");
  front->CloseProgress();
  EXPECT_EQ(Shown(), Erased(line.size())) << "the cursor is back where the line began";
  EXPECT_EQ(out.Text(), "") << "the log is not touched";
}

// The progress line is erased from the terminal before the posted text goes to the log stream.
// Closing afterwards has nothing left to erase.
TEST_F(ProgressOnATerminal, TerminalTextFirstTakesTheLineAway) {
  front->OpenProgress();
  now += 300ms;
  front->SetProgress(50, 4096, 8192);
  const std::string line = Shown();
  ASSERT_FALSE(line.empty());
  PostTextToView(*front, "Connection lost\r\n");
  EXPECT_EQ(Shown(), Erased(line.size()));
  EXPECT_EQ(out.Text(), "Connection lost\n");
  front->CloseProgress();
  EXPECT_EQ(Shown(), "") << "nothing left to take away";
}

// Standard error here is a memory stream and not a terminal, so no progress is drawn and none is
// erased.
TEST(CliFrontEnd, NoProgressWhenStandardErrorIsNoTerminal) {
  Captured out, err;
  CliFrontEnd front(out.file(), err.file());
  front.OpenProgress();
  front.SetProgress(50, 4096, 8192);
  front.SetProgress(100, 8192, 8192);
  front.CloseProgress();
  EXPECT_EQ(err.Text(), "");
  EXPECT_EQ(out.Text(), "");
}

// Only leading and trailing CR LF pairs are removed. Empty and unframed strings come back
// unchanged.
TEST(CliFrontEnd, TrimLineBreaksKeepsInnerBreaks) {
  EXPECT_EQ(TrimLineBreaks("\r\na\r\nb\r\n"), "a\r\nb");
  EXPECT_EQ(TrimLineBreaks(""), "");
  EXPECT_EQ(TrimLineBreaks("plain"), "plain");
}

}  // namespace
}  // namespace lorvane::cli
