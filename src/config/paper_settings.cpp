// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "config/paper_settings.h"

#include <algorithm>
#include <initializer_list>

#include "config/settings_store.h"

namespace lorvane {

namespace {

// Entry names in the option section; a stored panel side counts only when it is one of
// kPanelSides.
constexpr const char* kPaperWidthName = "PAPER WIDTH";
constexpr const char* kFitName = "FIT TO PAPER";
constexpr const char* kPanelName = "LOGOS PANEL";
constexpr const char* kPanelSideName = "LOGOS PANEL SIDE";
constexpr uint32_t kPanelSides[] = {1, 2, 4, 8};

// All values go to the option section in one WriteSettingValues call, whose result is returned as
// is.
bool WriteOptions(std::initializer_list<SettingValue> values) {
  return WriteSettingValues(kOptionSubkey, std::span(values.begin(), values.size()));
}

}  // namespace

PaperSettings LoadPaperSettings() {
  PaperSettings paper;
  const uint32_t width = ReadSettingValue(kOptionSubkey, kPaperWidthName, 0);
  // A stored 70000 reads as 0, not set, rather than being cut down to 65536.
  paper.widthDots = width <= kMaxPaperDots ? width : 0;
  paper.fitToPaper = ReadSettingValue(kOptionSubkey, kFitName, 0) != 0;
  return paper;
}

bool SavePaperSettings(const PaperSettings& paper) {
  return WriteOptions({{kPaperWidthName, paper.widthDots}, {kFitName, paper.fitToPaper ? 1u : 0u}});
}

PaperForm MakePaperForm(const PaperSettings& paper) {
  PaperForm form;
  form.fitToPaper = paper.fitToPaper;
  if (paper.widthDots == 0) return form;
  // Preset choices are 1-based because 0 is kNone: 576 dots is at index 1, so choice is 2; a width
  // such as 500 matches none and becomes kOtherDots with otherDots 500.
  const auto preset = std::ranges::find(kPaperChoices, paper.widthDots, &PaperChoice::dots);
  if (preset != kPaperChoices.end()) {
    form.choice = int(preset - kPaperChoices.begin()) + 1;
  } else {
    form.choice = PaperForm::kOtherDots;
    form.otherDots = paper.widthDots;
  }
  return form;
}

PaperSettings ApplyPaperForm(const PaperForm& form) {
  PaperSettings paper;
  paper.fitToPaper = form.fitToPaper;
  // Any other choice, kNone included, leaves widthDots at 0; other dots of 0 become 1 and 70000
  // become 65536.
  if (form.choice >= 1 && form.choice <= int(kPaperChoices.size()))
    paper.widthDots = kPaperChoices[size_t(form.choice - 1)].dots;
  else if (form.choice == PaperForm::kOtherDots)
    paper.widthDots = std::clamp<uint32_t>(form.otherDots, 1, kMaxPaperDots);
  return paper;
}

LogosPanelState LoadLogosPanelState() {
  LogosPanelState state;
  state.shown = ReadSettingValue(kOptionSubkey, kPanelName, 0) != 0;
  // A missing entry gives kRight; a stored 3 is not found, so side keeps its default, the right.
  const uint32_t side = ReadSettingValue(kOptionSubkey, kPanelSideName, LogosPanelState::kRight);
  if (std::ranges::find(kPanelSides, side) != std::end(kPanelSides)) state.side = side;
  return state;
}

bool SaveLogosPanelState(const LogosPanelState& state) {
  return WriteOptions({{kPanelName, state.shown ? 1u : 0u}, {kPanelSideName, state.side}});
}

}  // namespace lorvane
