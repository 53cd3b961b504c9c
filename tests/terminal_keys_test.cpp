// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace lorvane {
namespace {

// ---- what a character does to the log ----

struct CharCase {
  const char* what;
  // The byte tested, either typed by the user or coming from the program, as programText says.
  uint8_t c;
  bool programText;
  // effect with (localEcho, newLine) = (0,0), (1,0), (0,1), (1,1)
  LogEffect effects[4];
};

// One-letter names keep each row of four effects readable as a column per option combination.
constexpr auto I = LogEffect::Insert;
constexpr auto L = LogEffect::NewLine;
constexpr auto D = LogEffect::DeleteLastChar;
constexpr auto E = LogEffect::EraseLastDisplayedLine;
constexpr auto N = LogEffect::Nothing;

class CharRules : public testing::TestWithParam<CharCase> {};

TEST_P(CharRules, EffectInEveryOptionCombination) {
  const CharCase& k = GetParam();
  const TerminalOptions options[4] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (int i = 0; i < 4; ++i) {
    // Each case is checked in all four combinations, and a failure names both the case and the
    // combination.
    EXPECT_EQ(LogEffectOfChar(k.c, k.programText, options[i]), k.effects[i])
        << k.what << " localEcho=" << options[i].localEcho << " newLine=" << options[i].newLine;
  }
}

// Reading a row: typed Enter erases the last displayed line while newLine is off, echo or not;
// with newLine on, it does nothing without echo and starts a new line with it. A carriage return
// from the program starts a new line unless both options are off.
INSTANTIATE_TEST_SUITE_P(Table, CharRules,
                         testing::Values(CharCase{"typed printable", 'a', false, {N, I, N, I}},
                                         CharCase{"typed Enter", 13, false, {E, E, N, L}},
                                         CharCase{"typed Backspace", 8, false, {N, D, N, D}},
                                         CharCase{"typed Ctrl+D", 4, false, {N, I, N, I}},
                                         CharCase{"typed line feed", 10, false, {N, L, N, L}},
                                         CharCase{"typed lead byte", 0x82, false, {N, I, N, I}},
                                         CharCase{"program printable", 'a', true, {I, I, I, I}},
                                         CharCase{"program line feed", 10, true, {L, L, L, L}},
                                         CharCase{
                                             "program carriage return", 13, true, {N, L, L, L}},
                                         CharCase{"program backspace", 8, true, {D, D, D, D}},
                                         CharCase{"program escape byte", 27, true, {I, I, I, I}},
                                         CharCase{"program trail byte", 0xA0, true, {I, I, I, I}}));

// ---- the control characters that Ctrl makes ----

TEST(ControlCharForKey, LettersAndPunctuationFromAtToUnderscore) {
  struct Row {
    char key;
    std::optional<uint8_t> c;
  };
  // Ctrl maps '@' through '_' to 0 through 31, and a lower-case letter gives the same code as its
  // capital ('d' and 'D' both 4). Digits, space, '`', '{' and DEL give none.
  const Row rows[] = {{'D', 4},
                      {'d', 4},
                      {'A', 1},
                      {'z', 26},
                      {'@', 0},
                      {'[', 27},
                      {'\\', 28},
                      {']', 29},
                      {'^', 30},
                      {'_', 31},
                      {'1', std::nullopt},
                      {' ', std::nullopt},
                      {'`', std::nullopt},
                      {'{', std::nullopt},
                      {'\x7f', std::nullopt}};
  for (const Row& r : rows) EXPECT_EQ(ControlCharForKey(r.key), r.c) << r.key;
}

// ---- room in a full log ----

struct Lines {
  std::vector<size_t> lengths;
  size_t next = 0;
  size_t asked = 0;
  // Hands out line lengths oldest first and counts every ask, including those after the list has
  // run out and nullopt comes back.
  std::optional<size_t> operator()() {
    ++asked;
    if (next >= lengths.size()) return std::nullopt;
    return lengths[next++];
  }
  size_t total() const {
    size_t t = 0;
    for (size_t l : lengths) t += l;
    return t;
  }
};

TEST(MakeRoomInLog, NothingGoesWhileTheTextFits) {
  Lines lines{{40, 40, 20}};
  // 40 + 40 + 20 = 100 is exactly the limit, so nothing is dropped and no line is even asked for.
  // The second call uses the default limit kLogCharLimit.
  const LogRoom room = MakeRoomInLog(lines.total(), 0, std::ref(lines), 100);
  EXPECT_EQ(room.dropChars, 0u);
  EXPECT_EQ(room.skipIncoming, 0u);
  EXPECT_EQ(lines.asked, 0u);
  EXPECT_EQ(MakeRoomInLog(kLogCharLimit - 5, 5, std::ref(lines)).dropChars, 0u);
}

TEST(MakeRoomInLog, DropsWholeOldestLinesUntilTheNewTextFits) {
  struct Row {
    size_t incoming;
    size_t drop;
  };
  // Lines of 30, 10, 25 and a last line of 15 without its break: 80 characters, limit 100.
  for (const Row r : {Row{21, 30}, Row{50, 30}, Row{51, 40}, Row{60, 40}, Row{61, 65}, Row{85, 65},
                      Row{86, 80}, Row{100, 80}}) {
    Lines lines{{30, 10, 25, 15}};
    const LogRoom room = MakeRoomInLog(80, r.incoming, std::ref(lines), 100);
    EXPECT_EQ(room.dropChars, r.drop) << r.incoming;
    EXPECT_EQ(room.skipIncoming, 0u) << r.incoming;
    EXPECT_LE(80 - room.dropChars + r.incoming, 100u) << r.incoming;
  }
}

TEST(MakeRoomInLog, TextLongerThanTheLimitKeepsItsNewestPart) {
  Lines lines{{30, 10}};
  // All 40 in the log go, and of the 130 incoming the oldest 30 are skipped, so exactly the newest
  // 100 remain.
  const LogRoom room = MakeRoomInLog(40, 130, std::ref(lines), 100);
  EXPECT_EQ(room.dropChars, 40u);
  EXPECT_EQ(room.skipIncoming, 30u);
}

TEST(MakeRoomInLog, LinesThatRunShortStillEmptyTheLog) {
  Lines lines{{10}};  // the caller could only name one line of the 50 characters
  // The named lines total only 10 of the 50; the whole 50 still goes, leaving room for the 90
  // incoming.
  const LogRoom room = MakeRoomInLog(50, 90, std::ref(lines), 100);
  EXPECT_EQ(room.dropChars, 50u);
  EXPECT_EQ(room.skipIncoming, 0u);
}

}  // namespace
}  // namespace lorvane
