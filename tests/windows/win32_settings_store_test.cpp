// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The settings store on Windows: the registry key and value names that the settings of the
// original Windows program used, read and written as REG_DWORD values. Each test starts from
// an empty key (the Wine prefix the tests run in is theirs alone).

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "config/connection_settings.h"
#include "config/paper_settings.h"
#include "config/settings_store.h"
#include "files/win32_text.h"
#include "support/failure_text.h"

namespace lorvane {
namespace {

constexpr wchar_t kCompanyKey[] = L"Software\\TarvikSystems";

class RegistrySettingsTest : public ::testing::Test {
 protected:
  // The whole tree is deleted before and after each test, so no test sees values left by another.
  void SetUp() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, kCompanyKey); }
  void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, kCompanyKey); }

  // Writes raw bytes of any registry type, to imitate values left by another program that the
  // loaders must cope with.
  static void Store(std::string_view subkey, const wchar_t* name, DWORD type,
                    std::vector<BYTE> data) {
    HKEY key{};
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, WideFromUtf8(subkey).c_str(), 0, nullptr, 0,
                                KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(::RegSetValueExW(key, name, 0, type, data.data(), DWORD(data.size())),
              ERROR_SUCCESS);
    ::RegCloseKey(key);
  }
  static void StoreDword(std::string_view subkey, const wchar_t* name, DWORD value) {
    // The DWORD's four bytes are copied in native, little-endian order, the layout REG_DWORD
    // expects.
    std::vector<BYTE> data(4);
    std::memcpy(data.data(), &value, 4);
    Store(subkey, name, REG_DWORD, data);
  }

  struct Value {
    std::wstring name;
    DWORD type;
    DWORD data;
  };
  static std::vector<Value> ValuesOf(std::string_view subkey) {
    std::vector<Value> values;
    HKEY key{};
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, WideFromUtf8(subkey).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
      return values;
    // Enumeration stops at the first call that does not succeed. That is the end of the values, a
    // name longer than 255 characters, or data larger than the four-byte buffer.
    for (DWORD i = 0;; ++i) {
      wchar_t name[256];
      DWORD nameChars = 256, type = 0, data = 0, size = sizeof data;
      if (::RegEnumValueW(key, i, name, &nameChars, nullptr, &type,
                          reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS)
        break;
      // On success nameChars holds the name's length without its terminator, so the wstring gets
      // exactly the name.
      values.push_back({{name, nameChars}, type, data});
    }
    ::RegCloseKey(key);
    return values;
  }
};

TEST_F(RegistrySettingsTest, AnEmptyRegistryGivesTheDefaults) {
  // Fields are set to non-default values first, so the test proves that loading overwrites them
  // rather than leaving them as they were.
  ConnectionSettings s;
  s.portNumber = 9;
  s.baudRate = 1200;
  s.printerSet.density = 3;
  LoadConnectionSettings(s);
  EXPECT_EQ(s.portNumber, 1);
  EXPECT_EQ(s.baudRate, 57600u);
  EXPECT_EQ(s.dataBits, 8);
  EXPECT_EQ(s.parity, 0);
  EXPECT_EQ(s.stopBits, 0);
  EXPECT_EQ(s.flowControl, kFlowXonXoff);
  EXPECT_EQ(s.autoWrap, 1u);
  EXPECT_EQ(s.newLine, 0u);
  EXPECT_EQ(s.localEcho, 0u);
  EXPECT_EQ(s.printerSet.density, 0);
}

// What another program left in the key, and what it reads as.
struct StoredCase {
  const char* what;
  const wchar_t* name;
  DWORD type;
  std::vector<BYTE> data;
  uint32_t read;
};

class StoredValue : public RegistrySettingsTest,
                    public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredValue, ReadsAsTheOriginalProgramReadIt) {
  const StoredCase& c = GetParam();
  Store(kSerialSubkey, c.name, c.type, c.data);
  // The default 4242 appears in no stored case, so a returned 4242 can only mean the stored value
  // was rejected.
  EXPECT_EQ(ReadSettingValue(kSerialSubkey, Utf8FromWide(c.name), 4242), c.read) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredValue,
    ::testing::Values(
        StoredCase{"a DWORD", L"BAUD", REG_DWORD, {0x00, 0xC2, 0x01, 0x00}, 115200},
        StoredCase{"two bytes of another type: the high bytes zero", L"FLOW", REG_BINARY,
                   {0x02, 0x01}, 0x0102},
        StoredCase{"a string of two characters: its bytes", L"DATA BIT", REG_SZ,
                   {'7', 0, 0, 0}, 0x37},
        StoredCase{"more than four bytes: the default", L"PORT", REG_QWORD,
                   {1, 0, 0, 0, 0, 0, 0, 0}, 4242},
        StoredCase{"names match without regard to case", L"parity", REG_DWORD, {2, 0, 0, 0}, 2}));

TEST_F(RegistrySettingsTest, EightBitFieldsTakeTheLowBitsAndAZeroBaudReadsAsTheDefault) {
  // 300 does not fit in the eight-bit port field: 300 − 256 leaves 44 in the low bits.
  StoreDword(kSerialSubkey, L"PORT", 300);
  StoreDword(kSerialSubkey, L"DATA BIT", 7);
  // A stored zero baud rate is taken as unset, so the default 57600 is read instead.
  StoreDword(kSerialSubkey, L"BAUD", 0);
  StoreDword(kOptionSubkey, L"LOCALECHO", 1);
  ConnectionSettings s;
  LoadConnectionSettings(s);
  EXPECT_EQ(s.portNumber, 44);
  EXPECT_EQ(s.dataBits, 7);
  EXPECT_EQ(s.baudRate, 57600u);
  EXPECT_EQ(s.localEcho, 1u);
}

TEST_F(RegistrySettingsTest, ASaveWritesAllTwentyTwoValuesAsDwords) {
  ConnectionSettings s;
  s.portNumber = 3;
  s.baudRate = 115200;
  s.flowControl = kFlowRtsCts;
  const auto saved = SaveConnectionSettings(s);
  ASSERT_TRUE(saved.ok()) << testing_support::FailureOf(saved).value_or("");

  const auto serial = ValuesOf(kSerialSubkey);
  const auto option = ValuesOf(kOptionSubkey);
  const auto printer = ValuesOf(kPrinterSetSubkey);
  // Six SERIAL, four OPTION and twelve PRINTER SET values make the twenty-two in the test's name.
  EXPECT_EQ(serial.size(), 6u);
  EXPECT_EQ(option.size(), 4u);
  EXPECT_EQ(printer.size(), 12u);
  for (const auto* values : {&serial, &option, &printer})
    for (const Value& v : *values) EXPECT_EQ(v.type, DWORD(REG_DWORD)) << Utf8FromWide(v.name);
  // A default ConnectionSettings leaves every printer-set field at zero, so each saved printer
  // value must be zero.
  for (const Value& v : printer) EXPECT_EQ(v.data, 0u) << Utf8FromWide(v.name);
  // START_ADDRESS belongs to OPTION; BAUD is in both SERIAL and PRINTER SET.
  EXPECT_TRUE(std::any_of(option.begin(), option.end(),
                          [](const Value& v) { return v.name == L"START_ADDRESS"; }));
  EXPECT_TRUE(std::any_of(printer.begin(), printer.end(),
                          [](const Value& v) { return v.name == L"BAUD"; }));

  ConnectionSettings back;
  // Reloading into a fresh object checks that the saved values round-trip, not just that they were
  // written.
  LoadConnectionSettings(back);
  EXPECT_EQ(back.portNumber, 3);
  EXPECT_EQ(back.baudRate, 115200u);
  EXPECT_EQ(back.flowControl, kFlowRtsCts);
}

TEST_F(RegistrySettingsTest, TheLogoWorkbenchValuesLiveBesideTheTerminalOptions) {
  // The paper width and flag are stored as DWORD values under the OPTION subkey, where
  // ReadSettingValue finds the width directly.
  ASSERT_TRUE(SavePaperSettings({576, true}));
  EXPECT_EQ(ReadSettingValue(kOptionSubkey, "PAPER WIDTH", 0), 576u);
  EXPECT_EQ(LoadPaperSettings(), (PaperSettings{576, true}));
}

TEST_F(RegistrySettingsTest, OnlyOurSubkeysAreWritten) {
  // A write outside the program's known subkeys is refused, and so is an empty value name.
  EXPECT_FALSE(WriteSettingValue("Software\\Elsewhere", "PORT", 3));
  EXPECT_FALSE(WriteSettingValue(kSerialSubkey, "", 3));
  EXPECT_EQ(ReadSettingValue("Software\\Elsewhere", "PORT", 7), 7u);
  HKEY key{};
  // The refused write must not have created the foreign key either.
  EXPECT_NE(::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Elsewhere", 0, KEY_READ, &key),
            ERROR_SUCCESS);
}

}  // namespace
}  // namespace lorvane
