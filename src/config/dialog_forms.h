// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// What the two port dialogs show and what their OK does, without any widget: the window
// draws a form, the tests fill one in. The Serial Port Setting dialog edits every line
// setting; the Port Setting dialog picks a port and a printer model, and the model alone
// decides the line speed and flow control.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/connection_settings.h"

namespace lorvane {

struct ValueChoice {
  const char* label;  // English list text; the window translates it
  uint32_t value;
};

inline constexpr std::array<ValueChoice, 5> kBaudChoices{{{"9600 bps", 9600},
                                                          {"19200 bps", 19200},
                                                          {"38400 bps", 38400},
                                                          {"57600 bps", 57600},
                                                          {"115200 bps", 115200}}};
inline constexpr std::array<ValueChoice, 2> kDataBitsChoices{{{"7", 7}, {"8", 8}}};
inline constexpr std::array<ValueChoice, 3> kParityChoices{{{"None", 0}, {"Odd", 1}, {"Even", 2}}};
inline constexpr std::array<ValueChoice, 2> kStopBitsChoices{{{"1", 0}, {"2", 2}}};

// Printer models of the Port Setting dialog, in list order.
inline constexpr std::array<const char*, 2> kPrinterModels{"QN-T350 series",
                                                           "Other Portable Printer"};

// The number in a port item text ("COM3  /dev/ttyUSB0" gives 3): the decimal digits from
// the fourth character on; none gives 0.
uint32_t PortNumberFromItemText(std::string_view itemText);

struct SerialSettingForm {
  std::vector<std::string> portItems;  // sorted as text, as the list shows them
  int portIndex = -1;                  // -1: no port selected
  bool portListEnabled = true;         // greyed while connected: the port cannot change then
  int baudIndex = -1, dataBitsIndex = -1, parityIndex = -1, stopBitsIndex = -1;
  bool dtrDsr = false, rtsCts = false, xonXoff = false;
};

struct NewConnectionForm {
  std::vector<std::string> portItems;  // sorted as text
  int portIndex = -1;
  int modelIndex = 0;  // into kPrinterModels; -1 or 1 both mean "other"
};

// The port number that OK would take, or nothing when no port is selected (a number
// above 255 counts as none). OK with nothing here shows an error and keeps the dialog open.
std::optional<uint8_t> SelectedPortNumber(const std::vector<std::string>& portItems, int portIndex);

// Fills the Serial Port Setting form from the settings and the port list texts.
SerialSettingForm MakeSerialSettingForm(const ConnectionSettings& settings,
                                        std::vector<std::string> portItems, bool connected);
// OK: the form's choices into the settings (a list without a selection keeps its value).
// Returns false, changing nothing, when no port is selected.
bool ApplySerialSettingForm(const SerialSettingForm& form, ConnectionSettings& settings);

// Fills the Port Setting form; `storedPort` is the port number the settings store holds.
NewConnectionForm MakeNewConnectionForm(std::vector<std::string> portItems, uint32_t storedPort);
// OK: port number, baud rate and flow control into the settings. False, changing nothing,
// when no port is selected.
bool ApplyNewConnectionForm(const NewConnectionForm& form, ConnectionSettings& settings);

}  // namespace lorvane
