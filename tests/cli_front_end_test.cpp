#include "cli/cli_front_end.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "terminal/posted_text.h"

namespace lorvane::cli {
namespace {

// A memory stream that a test reads back after the front end wrote to it.
class Captured {
 public:
  Captured() : file_(open_memstream(&buffer_, &size_)) {}
  ~Captured() {
    std::fclose(file_);
    std::free(buffer_);
  }
  std::FILE* file() { return file_; }
  std::string Text() {
    std::fflush(file_);
    return std::string(buffer_, size_);
  }

 private:
  char* buffer_ = nullptr;
  size_t size_ = 0;
  std::FILE* file_;
};

TEST(CliFrontEnd, TerminalTextGoesOutWithoutCarriageReturnsAndPanesStayQuiet) {
  Captured out, err;
  CliFrontEnd front(out.file(), err.file());
  PostTextToView(front, "Total : 0 Bytes\r\n");
  front.ShowProgramText("raw\r\ntext\n");
  front.SetStatusPaneText(0, "000001000H BYTE (50%)");
  EXPECT_EQ(out.Text(), "Total : 0 Bytes\nraw\ntext\n");
  EXPECT_EQ(err.Text(), "");
}

TEST(CliFrontEnd, AProgramLineStartsANewLineOnlyAfterAnUnfinishedOne) {
  Captured out, err;
  CliFrontEnd front(out.file(), err.file());
  PostLineToView(front, "first\r\n");           // nothing before it
  PostTextToView(front, "Processing......\r");  // unfinished: the carriage return is not shown
  PostLineToView(front, "Connection lost\r\n");
  PostLineToView(front, "Disconnection\r\n");
  EXPECT_EQ(out.Text(), "first\nProcessing......\nConnection lost\nDisconnection\n");
}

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
  EXPECT_FALSE(front.AskYesNo({"Print?", "", false}));
  front.SetYesNoAnswer(true);
  EXPECT_TRUE(front.AskYesNo({"Print?", "", false}));
}

TEST(CliFrontEnd, TrimLineBreaksKeepsInnerBreaks) {
  EXPECT_EQ(TrimLineBreaks("\r\na\r\nb\r\n"), "a\r\nb");
  EXPECT_EQ(TrimLineBreaks(""), "");
  EXPECT_EQ(TrimLineBreaks("plain"), "plain");
}

}  // namespace
}  // namespace lorvane::cli
