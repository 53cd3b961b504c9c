// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "terminal/log_encoding.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace lorvane {
namespace {

// Builds the expected display text for bytes that cannot be shown as characters: each byte becomes
// one UTF-16 unit at kByteEscapeBase plus the byte's value, so the two bytes "\xe3\x81" give two
// units and every original byte can be saved back from its unit.
std::u16string Esc(std::string_view bytes) {
  std::u16string out;
  for (char b : bytes)
    out.push_back(static_cast<char16_t>(kByteEscapeBase + static_cast<uint8_t>(b)));
  return out;
}

// One table row holds a byte string, the encoding to read it with and the exact text expected on
// screen; `what` only labels a failure.
struct DecodeCase {
  const char* what;
  LogEncoding encoding;
  std::string bytes;
  std::u16string shown;
};

class Decoding : public testing::TestWithParam<DecodeCase> {};

// Each row is checked in both directions, so a case that decodes right but saves different bytes
// still fails.
TEST_P(Decoding, ShowsTheseCharactersAndSavesTheSameBytes) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(DecodeLogBytes(c.bytes, c.encoding), c.shown) << c.what;
  EXPECT_EQ(EncodeLogText(c.shown, c.encoding), c.bytes) << c.what;
}

constexpr auto U8 = LogEncoding::Utf8;
constexpr auto SJ = LogEncoding::ShiftJis;

// Well-formed UTF-8 becomes characters, and CR LF becomes a line separator. Control bytes,
// malformed or cut sequences, and bytes that would decode to a character the display gives a
// meaning of its own are escaped byte by byte. That covers real separators, the escape range and
// the frame mark, so they cannot pass for log text.
INSTANTIATE_TEST_SUITE_P(
    Utf8, Decoding,
    testing::Values(
        DecodeCase{"plain line", U8, "AB\nC\t1", u"AB\nC\t1"},
        DecodeCase{"CR LF is a line of its own kind", U8, "a\r\nb", u"a\u2028b"},
        DecodeCase{"lone CR is escaped", U8, "a\rb", u"a" + Esc("\r") + u"b"},
        DecodeCase{"control bytes are escaped", U8, std::string("\0\x1b\x7f", 3),
                   Esc(std::string("\0\x1b\x7f", 3))},
        DecodeCase{"two and three byte characters", U8, "\xc3\xa9\xe3\x81\x82", u"\u00e9\u3042"},
        DecodeCase{"four byte character", U8, "\xf0\x9f\x98\x80", u"\U0001F600"},
        DecodeCase{"invalid byte", U8,
                   "a\xff"
                   "b",
                   u"a" + Esc("\xff") + u"b"},
        DecodeCase{"overlong form", U8, "\xc0\x80", Esc("\xc0\x80")},
        DecodeCase{"encoded surrogate", U8, "\xed\xa0\x80", Esc("\xed\xa0\x80")},
        DecodeCase{"above U+10FFFF", U8, "\xf4\x90\x80\x80", Esc("\xf4\x90\x80\x80")},
        DecodeCase{"cut sequence mid-text", U8,
                   "\xe3\x81"
                   "A",
                   Esc("\xe3\x81") + u"A"},
        DecodeCase{"sequence cut at the end", U8, "A\xe3\x81", u"A" + Esc("\xe3\x81")},
        DecodeCase{"a real line separator", U8, "\xe2\x80\xa8", Esc("\xe2\x80\xa8")},
        DecodeCase{"a real paragraph separator", U8, "\xe2\x80\xa9", Esc("\xe2\x80\xa9")},
        DecodeCase{"the escape range itself", U8, "\xef\x9c\x80", Esc("\xef\x9c\x80")},
        DecodeCase{"C1 control", U8, "\xc2\x85", Esc("\xc2\x85")},
        DecodeCase{"frame mark", U8, "\xef\xb7\x90", Esc("\xef\xb7\x90")}));

// A Shift JIS lead byte always takes the next byte as its trail. A CR or LF used as a trail is
// therefore escaped together with the lead instead of ending a line, and a lead with no byte after
// it is escaped alone.
INSTANTIATE_TEST_SUITE_P(
    ShiftJis, Decoding,
    testing::Values(DecodeCase{"double-byte hiragana", SJ, "\x82\xa0", u"\u3042"},
                    DecodeCase{"backslash and tilde as themselves", SJ, "a\\b~", u"a\\b~"},
                    DecodeCase{"half-width katakana", SJ, "\xb1\xdf", u"\uff71\uff9f"},
                    DecodeCase{"log text in Japanese", SJ, "\x83\x8d\x83\x53\x94\xd4\x8d\x86\n",
                               u"\u30ed\u30b4\u756a\u53f7\n"},
                    DecodeCase{"lead byte at the end", SJ, "x\x82", u"x" + Esc("\x82")},
                    // A lead byte takes the next byte as its trail, whatever it is.
                    DecodeCase{"lead byte with a bad trail", SJ, "\x82 ", Esc("\x82 ")},
                    DecodeCase{"a line feed as trail is no line break", SJ, "A\x88\nB",
                               u"A" + Esc("\x88\n") + u"B"},
                    DecodeCase{"a carriage return as trail leaves its line feed", SJ, "\x88\r\n",
                               Esc("\x88\r") + u"\n"},
                    DecodeCase{"single bytes without a character", SJ, "\x80\xa0\xfd\xff",
                               Esc("\x80\xa0\xfd\xff")},
                    DecodeCase{"CR LF", SJ, "\x82\xa0\r\n", u"\u3042\u2028"}));

// Every byte string decodes into text that saves back into the same bytes, and the text
// holds nothing that a text document would change (paragraph marks, CR, NUL).
void ExpectRoundTrip(const std::string& bytes, LogEncoding encoding) {
  const std::u16string shown = DecodeLogBytes(bytes, encoding);
  // A CR, NUL, paragraph mark or frame mark left in the text would be changed when stored in a
  // text document, which would break the round trip even where EncodeLogText alone matched.
  for (char16_t ch : shown) {
    ASSERT_TRUE(ch != u'\r' && ch != 0 && ch != kParagraphBreak && ch != 0xFDD0 && ch != 0xFDD1)
        << "character " << int(ch);
  }
  ASSERT_EQ(EncodeLogText(shown, encoding), bytes);
}

// All 256 single bytes and all 65,536 pairs run for each encoding, so every lead and trail pairing
// and every two-byte UTF-8 start is tried.
TEST(LogEncodingRoundTrip, EverySingleByteAndEveryPair) {
  for (LogEncoding encoding : {U8, SJ}) {
    for (int a = 0; a < 256; ++a) {
      ExpectRoundTrip(std::string(1, static_cast<char>(a)), encoding);
      for (int b = 0; b < 256; ++b) {
        ExpectRoundTrip(std::string{static_cast<char>(a), static_cast<char>(b)}, encoding);
      }
    }
  }
}

TEST(LogEncodingRoundTrip, RandomBytes) {
  // A fixed seed makes any failing byte string come back on the next run.
  std::mt19937 random(20261217);
  std::uniform_int_distribution<int> byte(0, 255);
  for (LogEncoding encoding : {U8, SJ}) {
    for (int n = 0; n < 300; ++n) {
      // Lengths run from 0 to 255, so the empty string is among the cases.
      std::string bytes(static_cast<size_t>(byte(random)), '\0');
      for (char& b : bytes) b = static_cast<char>(byte(random));
      ExpectRoundTrip(bytes, encoding);
    }
  }
}

// Text that was not produced by DecodeLogBytes need not round trip: what the encoding cannot write
// is saved as '?'.
TEST(LogEncoding, CharactersTheCodePageCannotWriteBecomeQuestionMarks) {
  EXPECT_EQ(EncodeLogText(u"a\U0001F600b", SJ), "a?b");
  EXPECT_EQ(EncodeLogText(u"a\xd800"
                          u"b",
                          U8),
            "a?b");                                   // half a surrogate pair
  // A paragraph separator saves as a plain LF, unlike the line separator, which saves as CR LF.
  EXPECT_EQ(EncodeLogText(u"1\u20292", U8), "1\n2");  // how a document stores its breaks
}

// ---- appending piece by piece ----

TEST(LogAppendDecoder, OpenBytesShowAtOnceAndAreDecodedAgain) {
  LogAppendDecoder decoder(U8);
  // The cut sequence shows at once as two escapes, and OpenTailText reports those same two units
  // as still open.
  auto change = decoder.Append("A\xe3\x81");
  EXPECT_EQ(change.removeChars, 0u);
  EXPECT_EQ(change.text, u"A" + Esc("\xe3\x81"));
  EXPECT_EQ(decoder.OpenTailText(), Esc("\xe3\x81"));
  // The completing byte arrives, so removeChars 2 deletes the two escapes and the text puts U+3042
  // and "!" in their place.
  change = decoder.Append("\x82!");
  EXPECT_EQ(change.removeChars, 2u);
  EXPECT_EQ(change.text, u"\u3042!");
  EXPECT_TRUE(decoder.OpenTailText().empty());

  // A lone CR stays open; the LF that follows replaces its single escape with the line separator.
  change = decoder.Append("\r");
  EXPECT_EQ(change.text, Esc("\r"));
  change = decoder.Append("\n");
  EXPECT_EQ(change.removeChars, 1u);
  EXPECT_EQ(change.text, u"\u2028");

  // Reset drops the open lead byte, so the next byte is read on its own, escaped, and removes
  // nothing.
  decoder.Append("\x82");
  decoder.Reset();
  change = decoder.Append("\xa0");
  EXPECT_EQ(change.removeChars, 0u);
  EXPECT_EQ(change.text, Esc("\xa0"));
}

TEST(LogAppendDecoder, PiecesGiveTheSameTextAsTheWhole) {
  // Pieces of 1 to 4 bytes over 200 runs split the multi-byte characters at many different places.
  std::mt19937 random(7);
  // Text rich in multi-byte characters, with some damage.
  const std::string utf8 =
      "log \xe3\x83\xad\xe3\x82\xb4 \xf0\x9f\x98\x80\r\n\xe3\x81\xff\xc3\xa9\r";
  const std::string sjis = "\x83\x8d\x83\x53 \xb1\r\n\x82\x82\xa0\x81";
  for (auto [encoding, whole] : {std::pair{U8, utf8}, std::pair{SJ, sjis}}) {
    for (int n = 0; n < 200; ++n) {
      LogAppendDecoder decoder(encoding);
      std::u16string text;
      for (size_t pos = 0; pos < whole.size();) {
        const size_t len = std::min(whole.size() - pos, size_t(1) + random() % 4);
        const auto change = decoder.Append(whole.substr(pos, len));
        // The decoder must never ask to remove more units than it has emitted so far.
        ASSERT_LE(change.removeChars, text.size());
        text.resize(text.size() - change.removeChars);
        text += change.text;
        pos += len;
      }
      // Both strings end on bytes that are still open, so the last open tail must also match the
      // decode of the whole.
      ASSERT_EQ(text, DecodeLogBytes(whole, encoding));
    }
  }
}

}  // namespace
}  // namespace lorvane
