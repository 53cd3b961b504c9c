// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "terminal/posted_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/front_end.h"

namespace lorvane {
namespace {

// Each ShowProgramText call is kept as its own string, so a test can count posts as well as read
// them; the status pane is ignored.
struct RecordingHost : TerminalHost {
  std::vector<std::string> posts;
  void ShowProgramText(std::string_view chars) override { posts.emplace_back(chars); }
  void SetStatusPaneText(int, std::string_view) override {}
};

struct PostCase {
  const char* what;
  std::string in;
  std::string shown;
};

class PostingRules : public testing::TestWithParam<PostCase> {};

TEST_P(PostingRules, ShowsExactlyTheseCharacters) {
  EXPECT_EQ(ProgramCharsFromPostedText(GetParam().in), GetParam().shown) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PostingRules,
    testing::Values(PostCase{"CR LF line end", std::string("AB\r\nC"), "AB\nC"},
                    PostCase{"bell backspace CR dropped",
                             std::string("a\x07"
                                         "b\x08"
                                         "c\r"),
                             "abc"},
                    PostCase{"lead byte keeps its trail", std::string("\x82\xa0x"), "\x82\xa0x"},
                    PostCase{"trail byte is not skip-tested", std::string("\x82\r"), "\x82\r"},
                    PostCase{"lead byte at the end", std::string("x\x82"), "x\x82"},
                    PostCase{"zero joins the next byte", std::string("\0\r", 2), "\r"},
                    PostCase{"zero at the end", std::string("x\0", 2), "x"},
                    PostCase{"two zeros", std::string("\0\0y", 3), "y"}));

TEST(PostTextToView, NothingForEmptyOrNegativeLength) {
  RecordingHost host;
  PostTextToView(host, "abc", 0);
  PostTextToView(host, "abc", -5);
  // Text that filters down to nothing, as here, makes no post at all, like a zero or negative
  // length.
  PostTextToView(host, "\r\a", 2);
  EXPECT_TRUE(host.posts.empty());
  // With no length given, the whole text is taken, and its CR LF becomes LF.
  PostTextToView(host, "Disconnection\r\n");
  ASSERT_EQ(host.posts.size(), 1u);
  EXPECT_EQ(host.posts[0], "Disconnection\n");
}

}  // namespace
}  // namespace lorvane
