// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "config/dialog_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace lorvane {
namespace {

// Packs all eleven fields of the settings into one tuple, so a single EXPECT_EQ compares them
// together; the refusal tests rely on it to show that no field was written.
auto Fields(const ConnectionSettings& s) {
  return std::tuple(s.portNumber, s.localEcho, s.newLine, s.autoWrap, s.dataBits, s.flowControl,
                    s.parity, s.stopBits, s.commMode, s.baudRate, s.startAddress);
}

// ---- the port number in an item text ----

struct ItemCase {
  std::string text;
  uint32_t number;
};

class PortNumberText : public testing::TestWithParam<ItemCase> {};

// The table fixes how digits are read from the fourth character on. Reading stops at the first
// non-digit, so "COM3  /dev/ttyUSB0" gives 3. A non-digit in that place gives 0, as "COMx5" does,
// and texts of three characters or fewer also give 0. The first three characters are not checked,
// so "XYZ42" gives 42. A value past the uint32_t range stops at 4294967295 instead of wrapping.
TEST_P(PortNumberText, ReadsDigitsFromTheFourthCharacter) {
  EXPECT_EQ(PortNumberFromItemText(GetParam().text), GetParam().number) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, PortNumberText,
                         testing::Values(ItemCase{"COM3", 3}, ItemCase{"COM3  /dev/ttyUSB0", 3},
                                         ItemCase{"COM10", 10}, ItemCase{"COM007", 7},
                                         ItemCase{"COM", 0}, ItemCase{"", 0}, ItemCase{"CO", 0},
                                         ItemCase{"COMx5", 0}, ItemCase{"XYZ42", 42},
                                         ItemCase{"COM4294967295", 4294967295u},
                                         ItemCase{"COM99999999999999999999", 4294967295u}));

struct SelectCase {
  const char* what;
  std::vector<std::string> items;
  int index;
  std::optional<uint8_t> port;
};

class SelectedPort : public testing::TestWithParam<SelectCase> {};

// A port comes only from an index inside the list whose number fits in a uint8_t. "COM256" and
// "COM259" give none rather than the 0 and 3 a byte cast would give, and both -1 and one past the
// end give none.
TEST_P(SelectedPort, GivesThePortOrNone) {
  EXPECT_EQ(SelectedPortNumber(GetParam().items, GetParam().index), GetParam().port)
      << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SelectedPort,
    testing::Values(SelectCase{"nothing selected", {"COM1"}, -1, std::nullopt},
                    SelectCase{"index past the end", {"COM1"}, 1, std::nullopt},
                    SelectCase{"empty list", {}, 0, std::nullopt},
                    SelectCase{"plain", {"COM1", "COM7  /dev/pts/3"}, 1, 7},
                    SelectCase{"highest port", {"COM255"}, 0, 255},
                    SelectCase{"256 would wrap to 0", {"COM256"}, 0, std::nullopt},
                    SelectCase{"259 would wrap to 3", {"COM259"}, 0, std::nullopt}));

// ---- Serial Port Setting ----

TEST(SerialSettingForm, SortsPortsAsTextAndSelectsTheCurrentOne) {
  // Ports sort as text without regard to case: "COM1" < "COM10" < "com2" < "COM3", deciding on '1'
  // against '2' and '2' against '3' after the equal prefix. The stored port 3 therefore lands at
  // index 3.
  ConnectionSettings s;
  s.portNumber = 3;
  const auto form = MakeSerialSettingForm(s, {"COM3", "COM1", "COM10", "com2"}, false);
  EXPECT_EQ(form.portItems, (std::vector<std::string>{"COM1", "COM10", "com2", "COM3"}));
  EXPECT_EQ(form.portIndex, 3);
  EXPECT_TRUE(form.portListEnabled);
}

// With two items both naming port 4, the later one (index 1) is selected. A stored port that no
// item names leaves the index at -1.
TEST(SerialSettingForm, LastMatchingPortWinsAndAMissingPortSelectsNothing) {
  ConnectionSettings s;
  s.portNumber = 4;
  auto form = MakeSerialSettingForm(s, {"COM4  /dev/pts/1", "COM4  /dev/pts/2"}, false);
  EXPECT_EQ(form.portIndex, 1);
  s.portNumber = 9;
  form = MakeSerialSettingForm(s, {"COM4", "COM5"}, false);
  EXPECT_EQ(form.portIndex, -1);
}

TEST(SerialSettingForm, ShowsEachValueOrNoSelectionWhenItIsNotOffered) {
  struct Row {
    uint32_t baud;
    uint8_t dataBits, parity, stopBits;
    int baudIndex, dataIndex, parityIndex, stopIndex;
  };
  // Each row pairs stored values with the indexes they show as. From these rows and the tests
  // below, the baud list runs 9600, 19200, 38400, 57600, 115200; data bits 7 and 8 sit at 0 and 1,
  // parity 0 to 2 at their own value, and stop bits 0 and 2 at 0 and 1. The last row's 1200, 5, 3
  // and 1 match nothing, so each list shows -1.
  const Row rows[] = {
      {9600, 7, 0, 0, 0, 0, 0, 0},
      {115200, 8, 2, 2, 4, 1, 2, 1},
      {57600, 8, 1, 0, 3, 1, 1, 0},
      {1200, 5, 3, 1, -1, -1, -1, -1},
  };
  for (const Row& r : rows) {
    ConnectionSettings s;
    s.baudRate = r.baud;
    s.dataBits = r.dataBits;
    s.parity = r.parity;
    s.stopBits = r.stopBits;
    const auto form = MakeSerialSettingForm(s, {"COM1"}, false);
    EXPECT_EQ(form.baudIndex, r.baudIndex) << r.baud;
    EXPECT_EQ(form.dataBitsIndex, r.dataIndex) << r.baud;
    EXPECT_EQ(form.parityIndex, r.parityIndex) << r.baud;
    EXPECT_EQ(form.stopBitsIndex, r.stopIndex) << r.baud;
  }
}

TEST(SerialSettingForm, FlowBitsRoundTripThroughTheCheckBoxes) {
  // Bit 0 drives the DTR/DSR box, bit 1 RTS/CTS and bit 2 XON/XOFF. All eight combinations are
  // checked from value to boxes and back again.
  for (uint8_t flow = 0; flow < 8; ++flow) {
    ConnectionSettings s;
    s.flowControl = flow;
    const auto form = MakeSerialSettingForm(s, {"COM1"}, false);
    EXPECT_EQ(form.dtrDsr, (flow & 1) != 0);
    EXPECT_EQ(form.rtsCts, (flow & 2) != 0);
    EXPECT_EQ(form.xonXoff, (flow & 4) != 0);
    ConnectionSettings out;
    out.flowControl = 0xF0;  // bits the boxes do not show are not kept
    ASSERT_TRUE(ApplySerialSettingForm(form, out));
    EXPECT_EQ(out.flowControl, flow);
  }
}

TEST(SerialSettingForm, OkTakesEveryChoice) {
  ConnectionSettings s;
  auto form = MakeSerialSettingForm(s, {"COM1", "COM10", "COM3"}, false);
  // In the sorted list "COM1", "COM10", "COM3", index 1 is port 10. Baud index 1 is 19200, data
  // bits index 0 is 7, parity index 2 is 2, stop bits index 1 is 2, and the three boxes together
  // give flow 7.
  form.portIndex = 1;
  form.baudIndex = 1;
  form.dataBitsIndex = 0;
  form.parityIndex = 2;
  form.stopBitsIndex = 1;
  form.dtrDsr = form.rtsCts = form.xonXoff = true;
  ASSERT_TRUE(ApplySerialSettingForm(form, s));
  EXPECT_EQ(s.portNumber, 10);
  EXPECT_EQ(s.baudRate, 19200u);  // offered although the first model cannot do it
  EXPECT_EQ(s.dataBits, 7);
  EXPECT_EQ(s.parity, 2);
  EXPECT_EQ(s.stopBits, 2);
  EXPECT_EQ(s.flowControl, 7);
}

TEST(SerialSettingForm, ListsWithoutSelectionKeepTheirValues) {
  ConnectionSettings s;
  s.portNumber = 3;
  s.baudRate = 1200;
  s.dataBits = 5;
  s.parity = 4;
  s.stopBits = 1;
  // Every list here shows -1 because its value is not offered, and applying the form must leave
  // each such field as stored instead of writing a default.
  const auto form = MakeSerialSettingForm(s, {"COM3"}, false);
  ConnectionSettings out = s;
  ASSERT_TRUE(ApplySerialSettingForm(form, out));
  EXPECT_EQ(Fields(out), Fields(s));
}

TEST(SerialSettingForm, NoPortSelectedRefusesAndChangesNothing) {
  const std::vector<std::vector<std::string>> lists = {{}, {"COM1", "COM2"}, {"COM300"}};
  for (const auto& items : lists) {
    ConnectionSettings s;
    s.portNumber = 44;
    auto form = MakeSerialSettingForm(s, items, false);
    // The empty list stays at -1 and the two-item list is forced to -1. "COM300" is forced to
    // index 0, a real selection whose number does not fit a port byte. The valid baud index shows
    // that no other choice is applied once the port is refused.
    if (!items.empty()) form.portIndex = items.size() == 1 ? 0 : -1;
    form.baudIndex = 0;
    const auto before = Fields(s);
    EXPECT_FALSE(ApplySerialSettingForm(form, s));
    EXPECT_EQ(Fields(s), before);
  }
}

TEST(SerialSettingForm, WhileConnectedThePortIsKeptAndTheListGreyed) {
  ConnectionSettings s;
  s.portNumber = 5;  // an open port that the list does not show
  // Passing true for a connection greys the list. Apply then ignores portIndex and keeps the
  // stored port 5, while baud index 2 (38400) is still taken.
  auto form = MakeSerialSettingForm(s, {"COM1", "COM2"}, true);
  EXPECT_FALSE(form.portListEnabled);
  EXPECT_EQ(form.portIndex, -1);
  form.portIndex = 0;  // ignored: the list cannot change while connected
  form.baudIndex = 2;
  ASSERT_TRUE(ApplySerialSettingForm(form, s));
  EXPECT_EQ(s.portNumber, 5);
  EXPECT_EQ(s.baudRate, 38400u);
}

// ---- Port Setting ----

TEST(NewConnectionForm, PreselectsTheStoredPortAndTheFirstModel) {
  // After sorting, "COM12" < "COM3" < "COM5", so the stored port 3 is at index 1. A stored port
  // missing from the list gives -1.
  const auto form = MakeNewConnectionForm({"COM5", "COM3", "COM12"}, 3);
  EXPECT_EQ(form.portItems, (std::vector<std::string>{"COM12", "COM3", "COM5"}));
  EXPECT_EQ(form.portIndex, 1);
  EXPECT_EQ(form.modelIndex, 0);
  EXPECT_EQ(MakeNewConnectionForm({"COM5"}, 3).portIndex, -1);
}

TEST(NewConnectionForm, TheModelAloneSetsSpeedAndFlow) {
  struct Row {
    int model;
    uint32_t baud;
    uint8_t flow;
  };
  // Model 0 gives 115200 with RTS/CTS, and model 1 gives 57600 with XON/XOFF. No model (-1) gives
  // the same as model 1. The flow value replaces the stored 1 outright, while data bits, parity
  // and stop bits stay as set.
  for (const Row r :
       {Row{0, 115200, kFlowRtsCts}, Row{1, 57600, kFlowXonXoff}, Row{-1, 57600, kFlowXonXoff}}) {
    ConnectionSettings s;
    s.dataBits = 7;
    s.parity = 2;
    s.stopBits = 2;
    s.flowControl = 1;
    auto form = MakeNewConnectionForm({"COM1", "COM3"}, 3);
    form.modelIndex = r.model;
    ASSERT_TRUE(ApplyNewConnectionForm(form, s));
    EXPECT_EQ(s.portNumber, 3);
    EXPECT_EQ(s.baudRate, r.baud) << r.model;
    EXPECT_EQ(s.flowControl, r.flow) << r.model;
    EXPECT_EQ(s.dataBits, 7);
    EXPECT_EQ(s.parity, 2);
    EXPECT_EQ(s.stopBits, 2);
  }
}

TEST(NewConnectionForm, NoPortSelectedRefusesAndChangesNothing) {
  // There are three ways to refuse: an empty list, a list without the stored port 256, and
  // "COM256". That last one matches the stored number and is selected, yet cannot be a port byte.
  // In each case Apply returns false and the settings stay as they were.
  for (const auto& items : {std::vector<std::string>{}, std::vector<std::string>{"COM1"},
                            std::vector<std::string>{"COM256"}}) {
    ConnectionSettings s;
    auto form = MakeNewConnectionForm(items, 256);
    if (items.size() == 1 && items[0] == "COM256") {
      EXPECT_EQ(form.portIndex, 0);  // matches the stored number, yet cannot be a port
    }
    const auto before = Fields(s);
    EXPECT_FALSE(ApplyNewConnectionForm(form, s));
    EXPECT_EQ(Fields(s), before);
  }
}

}  // namespace
}  // namespace lorvane
