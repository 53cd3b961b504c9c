// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The port list on Windows: the system's SERIALCOMM map, read as it stands. The test adds its
// own entries to the map for its run (the Wine prefix the tests run in is theirs alone) and
// takes them out again.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/port_list.h"

namespace lorvane {
namespace {

constexpr wchar_t kSerialComm[] = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";

class SerialCommMap : public ::testing::Test {
 protected:
  void Add(const std::wstring& device, const std::wstring& port) {
    HKEY key{};
    ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSerialComm, 0, nullptr, REG_OPTION_VOLATILE,
                                KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD bytes = DWORD((port.size() + 1) * sizeof(wchar_t));
    EXPECT_EQ(::RegSetValueExW(key, device.c_str(), 0, REG_SZ,
                               reinterpret_cast<const BYTE*>(port.c_str()), bytes),
              ERROR_SUCCESS);
    ::RegCloseKey(key);
    added_.push_back(device);
  }
  void TearDown() override {
    HKEY key{};
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSerialComm, 0, KEY_WRITE, &key) != ERROR_SUCCESS)
      return;
    for (const std::wstring& device : added_) ::RegDeleteValueW(key, device.c_str());
    ::RegCloseKey(key);
  }

 private:
  std::vector<std::wstring> added_;
};

const ComPort* Find(const std::vector<ComPort>& ports, uint32_t number) {
  for (const ComPort& p : ports)
    if (p.number == number) return &p;
  return nullptr;
}

TEST_F(SerialCommMap, EveryPortOfTheMapIsListedUnderItsDriversName) {
  Add(L"\\Device\\LorvaneTest3", L"COM203");
  Add(L"\\Device\\LorvaneTest12", L"COM212");
  Add(L"\\Device\\LorvaneTestOdd", L"LPT1");  // not a COM port
  const std::vector<ComPort> ports = EnumerateComPorts(PortListSources{});
  const ComPort* com203 = Find(ports, 203);
  const ComPort* com212 = Find(ports, 212);
  ASSERT_NE(com203, nullptr);
  ASSERT_NE(com212, nullptr);
  EXPECT_EQ(com203->devicePath, "\\\\.\\COM203");  // the form that opens any COMn
  EXPECT_EQ(com203->itemText, "COM203  \\Device\\LorvaneTest3");
  EXPECT_EQ(com212->itemText, "COM212  \\Device\\LorvaneTest12");
  for (const ComPort& p : ports) EXPECT_EQ(p.itemText.rfind("COM", 0), 0u) << p.itemText;
  // The dialogs' order is the text's: COM203 before COM212 whatever the map's order.
  const auto sorted = SortedItemTexts(ports);
  EXPECT_LT(std::find(sorted.begin(), sorted.end(), com203->itemText),
            std::find(sorted.begin(), sorted.end(), com212->itemText));
  EXPECT_EQ(DevicePathOfPort(ports, 212), "\\\\.\\COM212");
  EXPECT_EQ(DevicePathOfPort(ports, 250), std::nullopt);
}

TEST_F(SerialCommMap, TheEnvironmentAddsPortsAndRenumbersDevices) {
  Add(L"\\Device\\LorvaneTest5", L"COM205");
  PortListSources sources;
  sources.serialComm = "COM230=\\\\.\\COM205;COM231=\\\\.\\CNCA0";
  const std::vector<ComPort> ports = EnumerateComPorts(sources);
  EXPECT_EQ(Find(ports, 205), nullptr);  // its device now answers to COM230
  ASSERT_NE(Find(ports, 230), nullptr);
  EXPECT_EQ(Find(ports, 230)->devicePath, "\\\\.\\COM205");
  ASSERT_NE(Find(ports, 231), nullptr);
  EXPECT_EQ(Find(ports, 231)->itemText, "COM231  \\\\.\\CNCA0");
}

}  // namespace
}  // namespace lorvane
