// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The receive thread's rules for a burst, without a port: what is shown and what a handshake
// answer changes.

#include "serial/answer_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lorvane {
namespace {

// Views the string's bytes as unsigned without copying. Every caller's string or literal outlives
// the OnBurst call that reads the span.
std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A handshake in progress: answer awaited, timer running, port connected. Tests change single
// flags of it, and give successive handshakes distinct numbers.
HandshakeSnapshot Waiting(uint32_t number = 1) {
  HandshakeSnapshot s;
  s.awaitingAnswer = true;
  s.timerRunning = true;
  s.portConnected = true;
  s.handshakeNumber = number;
  return s;
}

// `name` becomes the test's suffix through the instantiation's name lambda.
struct ShowCase {
  const char* name;
  std::string burst;
  std::string shown;
};

class OutsideHandshake : public ::testing::TestWithParam<ShowCase> {};

// A default snapshot means no handshake is going on, so a burst is only shown and sets no
// handshake outcome.
TEST_P(OutsideHandshake, ShowsTheBurstAsTextOrAsAHexDump) {
  AnswerRules rules;
  const BurstOutcome out = rules.OnBurst(Bytes(GetParam().burst), HandshakeSnapshot{});
  EXPECT_EQ(out.shownText, GetParam().shown);
  EXPECT_FALSE(out.modelName);
  EXPECT_FALSE(out.answered || out.headerRefused || out.gaveUp || out.enableCommands);
}

// A dump is the 18-character prefix, then each byte as a space, two lowercase hex digits and a
// space, then CR LF. It happens only when 0xC1 is the burst's last byte; anything else, zero bytes
// included, is shown as it came.
INSTANTIATE_TEST_SUITE_P(
    Bursts, OutsideHandshake,
    ::testing::Values(ShowCase{"Text", "AB\r\n", "AB\r\n"},
                      ShowCase{"Packet", "\xC0\x10\xC1", "Rcv Packet(HEX) :  c0  10  c1 \r\n"},
                      ShowCase{"PacketEndAlone", "\xC1", "Rcv Packet(HEX) :  c1 \r\n"},
                      ShowCase{"PacketEndNotLast",
                               "\xC1"
                               "A",
                               "\xC1"
                               "A"},
                      ShowCase{"TerminatorsAreText", "X_.", "X_."},
                      ShowCase{"ZeroBytesKept", std::string("a\0b", 3), std::string("a\0b", 3)}),
    [](const auto& info) { return info.param.name; });

// 600 bytes would need 18 + 600 * 4 + 2 = 2420 characters, so the line stops at kLogLineCapacity
// and loses its CR LF.
TEST(HexDumpLine, ALongPacketIsCutAt2048CharactersWithoutItsLineEnd) {
  const std::string burst(600, '\xC1');
  const std::string line = HexDumpLine(Bytes(burst));
  EXPECT_EQ(line.size(), kLogLineCapacity);
  EXPECT_EQ(line.substr(0, 22), "Rcv Packet(HEX) :  c1 ");
  EXPECT_NE(line.substr(line.size() - 2), "\r\n");
  // 507 bytes still fit with their line end: 18 + 507 * 4 + 2 = 2048.
  EXPECT_EQ(HexDumpLine(Bytes(std::string(507, '\xC1'))).substr(2046), "\r\n");
}

// The answer is gathered across bursts until '_'. Each burst is shown as it arrives, the model
// name spans both, and the gathered answer is emptied once answered.
TEST(AnswerRules, AnAnswerInTwoBurstsGivesOneModelName) {
  AnswerRules rules;
  const BurstOutcome first = rules.OnBurst(Bytes("AB"), Waiting());
  EXPECT_EQ(first.shownText, "AB");
  EXPECT_FALSE(first.answered || first.gaveUp);
  const BurstOutcome second = rules.OnBurst(Bytes("C_"), Waiting());
  EXPECT_EQ(second.shownText, "C_");
  EXPECT_TRUE(second.answered);
  EXPECT_EQ(second.modelName, "ABC_");
  EXPECT_EQ(second.modelNameLine, "***Model Name : ABC_***\r\n");
  EXPECT_EQ(rules.gatheredAnswer(), "");
}

// headerSent suppresses only the announcement line; the model name still comes back.
TEST(AnswerRules, AfterTheHeaderTheAnswerIsNotAnnounced) {
  AnswerRules rules;
  HandshakeSnapshot flags = Waiting();
  flags.headerSent = true;
  const BurstOutcome out = rules.OnBurst(Bytes("OK_"), flags);
  EXPECT_TRUE(out.answered);
  EXPECT_EQ(out.modelName, "OK_");
  EXPECT_EQ(out.modelNameLine, "");
}

// Only the text up to the first '_' is the answer; the '.' in the trailing "Z." shows but is not
// taken as a refusal.
TEST(AnswerRules, BytesAfterTheAnswerAreShownButNotExamined) {
  AnswerRules rules;
  const BurstOutcome out = rules.OnBurst(Bytes("XY_Z."), Waiting());
  EXPECT_EQ(out.shownText, "XY_Z.");
  EXPECT_EQ(out.modelName, "XY_");
  EXPECT_FALSE(out.headerRefused);
}

struct DotCase {
  const char* name;
  bool portConnected;
  bool headerSent;
};

class DotDuringHandshake : public ::testing::TestWithParam<DotCase> {};

// A '.' while waiting is a refusal. Commands are enabled only when the port is connected, and
// headerSent is cleared only when it was set.
TEST_P(DotDuringHandshake, StopsTheTimerEnablesWhenConnectedAndFreesTypedKeys) {
  AnswerRules rules;
  HandshakeSnapshot flags = Waiting();
  flags.portConnected = GetParam().portConnected;
  flags.headerSent = GetParam().headerSent;
  const BurstOutcome out = rules.OnBurst(Bytes("."), flags);
  EXPECT_TRUE(out.headerRefused);
  EXPECT_EQ(out.enableCommands, GetParam().portConnected);
  EXPECT_EQ(out.clearHeaderSent, GetParam().headerSent);
  EXPECT_FALSE(out.answered);
  EXPECT_TRUE(out.gaveUp);  // the timer no longer runs, so the handshake stops waiting
}

INSTANTIATE_TEST_SUITE_P(Flags, DotDuringHandshake,
                         ::testing::Values(DotCase{"Connected", true, false},
                                           DotCase{"Disconnected", false, false},
                                           DotCase{"HeaderSent", true, true}),
                         [](const auto& info) { return info.param.name; });

// After the refusal in handshake 4, its later bytes go unexamined even in another burst; handshake
// 5 is examined afresh.
TEST(AnswerRules, NoAnswerEndAfterADotMovesTheRunOnUntilTheNextHandshake) {
  AnswerRules rules;
  const BurstOutcome same = rules.OnBurst(Bytes("._"), Waiting(4));
  EXPECT_TRUE(same.headerRefused);
  EXPECT_FALSE(same.answered);
  EXPECT_FALSE(same.modelName);
  // Should the flags still say a handshake is on, a later '_' of it is ignored too.
  const BurstOutcome later = rules.OnBurst(Bytes("_"), Waiting(4));
  EXPECT_FALSE(later.answered);
  EXPECT_FALSE(later.headerRefused);
  const BurstOutcome next = rules.OnBurst(Bytes("M_"), Waiting(5));
  EXPECT_TRUE(next.answered);
  EXPECT_EQ(next.modelName, "M_");
}

// With the timer stopped and no answer received, a burst without '_' ends the wait and drops the
// gathered "AB".
TEST(AnswerRules, ABurstWithoutAnswerAfterTheTimerStoppedGivesUp) {
  AnswerRules rules;
  rules.OnBurst(Bytes("AB"), Waiting());
  HandshakeSnapshot stopped = Waiting();
  stopped.timerRunning = false;
  const BurstOutcome out = rules.OnBurst(Bytes("CD"), stopped);
  EXPECT_EQ(out.shownText, "CD");
  EXPECT_TRUE(out.gaveUp);
  EXPECT_FALSE(out.answered);
  EXPECT_EQ(rules.gatheredAnswer(), "");
}

// A new handshake number discards the "AB" left from handshake 1, so the name is "ABC_" rather
// than "ABABC_".
TEST(AnswerRules, EachHandshakeStartsWithAnEmptyAnswer) {
  AnswerRules rules;
  rules.OnBurst(Bytes("AB"), Waiting(1));  // then that handshake times out
  const BurstOutcome out = rules.OnBurst(Bytes("ABC_"), Waiting(2));
  EXPECT_EQ(out.modelName, "ABC_");
}

// answerReceived keeps gathering alive after the timer stopped, so "AB" and "C_" still join.
TEST(AnswerRules, AnAnswerStillPendingKeepsGatheringWhileTheTimerStopped) {
  AnswerRules rules;
  HandshakeSnapshot flags = Waiting();
  flags.timerRunning = false;
  flags.answerReceived = true;
  const BurstOutcome first = rules.OnBurst(Bytes("AB"), flags);
  EXPECT_FALSE(first.gaveUp);
  EXPECT_EQ(first.shownText, "AB");  // shown once, not again with the next burst
  const BurstOutcome second = rules.OnBurst(Bytes("C_"), flags);
  EXPECT_EQ(second.shownText, "C_");
  EXPECT_EQ(second.modelName, "ABC_");
}

// 3000 bytes exceed kAnswerCapacity, so gathering stops at that size. The model name keeps the
// first 127 characters.
TEST(AnswerRules, ALongAnswerIsBoundedAndTheModelNameKeeps127Characters) {
  AnswerRules rules;
  const std::string chunk(1500, 'a');
  rules.OnBurst(Bytes(chunk), Waiting());
  rules.OnBurst(Bytes(chunk), Waiting());
  EXPECT_EQ(rules.gatheredAnswer().size(), kAnswerCapacity);
  const BurstOutcome out = rules.OnBurst(Bytes("_"), Waiting());
  EXPECT_TRUE(out.answered);  // the terminator is still seen when the answer is full
  EXPECT_EQ(out.modelName, std::string(127, 'a'));
  EXPECT_EQ(out.modelNameLine, "***Model Name : " + std::string(127, 'a') + "***\r\n");
}

// The name stops at the zero byte, although the '_' after it still ends the answer.
TEST(AnswerRules, TheModelNameEndsAtAZeroByte) {
  AnswerRules rules;
  const BurstOutcome out = rules.OnBurst(Bytes(std::string("QN\0T_", 5)), Waiting());
  EXPECT_EQ(out.modelName, "QN");
}

}  // namespace
}  // namespace lorvane
