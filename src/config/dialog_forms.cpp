// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "config/dialog_forms.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace lorvane {

namespace {

// Index of the choice whose value equals `value`, or -1 when the value is not offered.
template <size_t N>
int ChoiceIndex(const std::array<ValueChoice, N>& choices, uint32_t value) {
  for (size_t i = 0; i < N; ++i) {
    if (choices[i].value == value) return static_cast<int>(i);
  }
  return -1;
}

// The value of the chosen item, or `current` when the list has no selection.
template <size_t N>
uint32_t ChosenValue(const std::array<ValueChoice, N>& choices, int index, uint32_t current) {
  if (index < 0 || static_cast<size_t>(index) >= N) return current;
  return choices[static_cast<size_t>(index)].value;
}

// Lists show their items sorted as text, letter case aside, so COM10 comes before COM2.
void SortAsText(std::vector<std::string>& items) {
  const auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
  std::ranges::stable_sort(items, [&](const std::string& a, const std::string& b) {
    return std::ranges::lexicographical_compare(a, b, {}, lower, lower);
  });
}

// The item to preselect for `port`: the last one whose number matches, or -1.
int IndexOfPort(const std::vector<std::string>& items, uint32_t port) {
  int found = -1;
  for (size_t i = 0; i < items.size(); ++i) {
    if (PortNumberFromItemText(items[i]) == port) found = static_cast<int>(i);
  }
  return found;
}

}  // namespace

uint32_t PortNumberFromItemText(std::string_view itemText) {
  constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
  if (itemText.size() <= 3) return 0;
  uint64_t number = 0;
  for (const char c : itemText.substr(3)) {
    if (c < '0' || c > '9') break;
    // A run of digits too long for the result saturates; it can never be a port anyway.
    number = std::min(kMax, number * 10 + static_cast<uint64_t>(c - '0'));
  }
  return static_cast<uint32_t>(number);
}

std::optional<uint8_t> SelectedPortNumber(const std::vector<std::string>& portItems,
                                          int portIndex) {
  if (portIndex < 0 || static_cast<size_t>(portIndex) >= portItems.size()) return std::nullopt;
  const uint32_t number = PortNumberFromItemText(portItems[static_cast<size_t>(portIndex)]);
  // The settings keep the port in one byte: a larger number would silently become another port.
  if (number > 255) return std::nullopt;
  return static_cast<uint8_t>(number);
}

SerialSettingForm MakeSerialSettingForm(const ConnectionSettings& settings,
                                        std::vector<std::string> portItems, bool connected) {
  SerialSettingForm form;
  SortAsText(portItems);
  form.portIndex = IndexOfPort(portItems, settings.portNumber);
  form.portItems = std::move(portItems);
  form.portListEnabled = !connected;
  form.baudIndex = ChoiceIndex(kBaudChoices, settings.baudRate);
  form.dataBitsIndex = ChoiceIndex(kDataBitsChoices, settings.dataBits);
  form.parityIndex = ChoiceIndex(kParityChoices, settings.parity);
  form.stopBitsIndex = ChoiceIndex(kStopBitsChoices, settings.stopBits);
  form.dtrDsr = (settings.flowControl & kFlowDtrDsr) != 0;
  form.rtsCts = (settings.flowControl & kFlowRtsCts) != 0;
  form.xonXoff = (settings.flowControl & kFlowXonXoff) != 0;
  return form;
}

bool ApplySerialSettingForm(const SerialSettingForm& form, ConnectionSettings& settings) {
  // While connected the list is greyed: the open port is kept whatever the list shows.
  uint8_t port = settings.portNumber;
  if (form.portListEnabled) {
    const std::optional<uint8_t> chosen = SelectedPortNumber(form.portItems, form.portIndex);
    if (!chosen) return false;
    port = *chosen;
  }
  ConnectionSettings next = settings;
  next.portNumber = port;
  next.baudRate = ChosenValue(kBaudChoices, form.baudIndex, settings.baudRate);
  next.dataBits =
      static_cast<uint8_t>(ChosenValue(kDataBitsChoices, form.dataBitsIndex, settings.dataBits));
  next.parity =
      static_cast<uint8_t>(ChosenValue(kParityChoices, form.parityIndex, settings.parity));
  next.stopBits =
      static_cast<uint8_t>(ChosenValue(kStopBitsChoices, form.stopBitsIndex, settings.stopBits));
  next.flowControl =
      static_cast<uint8_t>((form.dtrDsr ? kFlowDtrDsr : 0) | (form.rtsCts ? kFlowRtsCts : 0) |
                           (form.xonXoff ? kFlowXonXoff : 0));
  settings = next;
  return true;
}

NewConnectionForm MakeNewConnectionForm(std::vector<std::string> portItems, uint32_t storedPort) {
  NewConnectionForm form;
  SortAsText(portItems);
  form.portIndex = IndexOfPort(portItems, storedPort);
  form.portItems = std::move(portItems);
  form.modelIndex = 0;
  return form;
}

bool ApplyNewConnectionForm(const NewConnectionForm& form, ConnectionSettings& settings) {
  const std::optional<uint8_t> port = SelectedPortNumber(form.portItems, form.portIndex);
  if (!port) return false;
  settings.portNumber = *port;
  // The first model needs the full speed with hardware handshake; every other printer,
  // and a model list without a selection, gets 57600 bit/s with XON/XOFF.
  const bool firstModel = form.modelIndex == 0;
  settings.baudRate = firstModel ? 115200 : 57600;
  settings.flowControl = firstModel ? kFlowRtsCts : kFlowXonXoff;
  return true;
}

}  // namespace lorvane
