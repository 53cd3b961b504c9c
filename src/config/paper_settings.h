// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The logo workbench's settings, kept in the settings file's [OPTION] section beside the
// terminal options: the paper's printable width in dots, whether pictures are fitted to it
// when they are loaded, and where the window's Logos panel stands. A missing or bad entry
// reads as "not set": no paper width, no fitting, the panel hidden. Nothing else in the
// file changes when these are saved.

#include <array>
#include <cstdint>

namespace lorvane {

inline constexpr uint32_t kMaxPaperDots = 65536;  // the widest logo a PCX header can hold

struct PaperSettings {
  uint32_t widthDots = 0;   // 0: not set
  bool fitToPaper = false;  // pictures wider than the paper are scaled down to it at load
  friend bool operator==(const PaperSettings&, const PaperSettings&) = default;

  // The width pictures are fitted to at load; 0 when they keep their size.
  uint32_t fitWidth() const { return fitToPaper ? widthDots : 0; }
  // True when a logo `dots` wide does not fit on the paper.
  bool IsWiderThanPaper(uint32_t dots) const { return widthDots > 0 && dots > widthDots; }
};

// PAPER WIDTH and FIT TO PAPER. A width above 65536 reads as not set.
PaperSettings LoadPaperSettings();
// Writes both; false when the file could not be saved (it is then left as it was).
bool SavePaperSettings(const PaperSettings& paper);

struct PaperChoice {
  const char* label;  // English; the window translates it
  uint32_t dots;
};
// The usual papers at 8 dots/mm, in list order. The window's list offers "none" before them
// and "a number of dots" after them.
inline constexpr std::array<PaperChoice, 3> kPaperChoices{
    {{"58 mm", 384}, {"80 mm", 576}, {"112 mm", 832}}};

// The paper width as the window's choice shows it.
struct PaperForm {
  static constexpr int kNone = 0;
  static constexpr int kOtherDots = int(kPaperChoices.size()) + 1;
  int choice = kNone;        // kNone, 1 … kPaperChoices.size() for kPaperChoices, kOtherDots
  uint32_t otherDots = 576;  // the number of dots of kOtherDots
  bool fitToPaper = false;
};
PaperForm MakePaperForm(const PaperSettings& paper);
// A number of dots is kept within 1 … 65536; an unknown choice means none.
PaperSettings ApplyPaperForm(const PaperForm& form);

// Where the Logos panel stands: shown or not, and the side of the window it is docked to
// (the window toolkit's numbers: 1 left, 2 right, 4 top, 8 bottom).
struct LogosPanelState {
  static constexpr uint32_t kRight = 2;
  bool shown = false;
  uint32_t side = kRight;
  friend bool operator==(const LogosPanelState&, const LogosPanelState&) = default;
};
// LOGOS PANEL and LOGOS PANEL SIDE; a side that is not one of the four reads as the right.
LogosPanelState LoadLogosPanelState();
bool SaveLogosPanelState(const LogosPanelState& state);

}  // namespace lorvane
