// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The logo workbench's settings in the settings file: "not set" by default, what a stored
// entry loads as, a save that touches nothing else, and the window's paper choice.

#include "config/paper_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/connection_settings.h"
#include "config/settings_store.h"
#include "support/config_home.h"

namespace lorvane {
namespace {

using testing_support::ScopedConfigHome;

// Checks how the logo workbench's paper width, fit-to-paper flag and logos panel state are read
// from and written to the settings file. The fixture's tests write the file's raw text with
// WriteFile, call the load and save functions, then compare either the loaded structs or the
// file's text byte for byte through ReadFile. The PaperForm tests map stored settings to the
// window's choice list and back without touching the file. The last test checks that
// IsWiderThanPaper and fitWidth act only when a width is set.
class PaperSettingsTest : public testing::Test {
 protected:
  // Creates the parent folders first, since an ofstream cannot open a file in a folder that does
  // not exist yet; binary mode keeps every newline exactly as given.
  void WriteFile(const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(SettingsFilePath()).parent_path());
    std::ofstream(SettingsFilePath(), std::ios::binary) << text;
  }
  // Reads the whole file in binary so comparisons see every byte; if the file cannot be opened,
  // nothing is read and the result is an empty string.
  std::string ReadFile() const {
    std::ifstream in(SettingsFilePath(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // As a fixture member it is constructed before and destroyed after each TEST_F body.
  ScopedConfigHome home;
};

TEST_F(PaperSettingsTest, NothingStoredMeansNoPaperNoFittingAndAHiddenPanel) {
  EXPECT_EQ(LoadPaperSettings(), PaperSettings{});
  EXPECT_EQ(LoadPaperSettings().widthDots, 0u);
  EXPECT_FALSE(LoadPaperSettings().fitToPaper);
  EXPECT_EQ(LoadLogosPanelState(), LogosPanelState{});
  EXPECT_FALSE(LoadLogosPanelState().shown);
  // With nothing stored, the panel side is 2, the same side a stored side of 3 falls back to
  // below.
  EXPECT_EQ(LoadLogosPanelState().side, 2u);
}

TEST_F(PaperSettingsTest, StoredEntriesLoad) {
  struct Case {
    const char* option;  // the [OPTION] section's entries
    PaperSettings paper;
    LogosPanelState panel;
  };
  // Names match whatever their case, and FIT TO PAPER=7 loads as true. A width of 65537 or "wide"
  // loads as 0, and "yes" as false.
  const Case cases[] = {
      {"PAPER WIDTH=576\nFIT TO PAPER=1\nLOGOS PANEL=1\nLOGOS PANEL SIDE=8\n",
       {576, true},
       {true, 8}},
      {"paper width=384\nfit to paper=7\n", {384, true}, {}},
      {"PAPER WIDTH=65536\n", {65536, false}, {}},
      {"PAPER WIDTH=65537\nFIT TO PAPER=0\n", {0, false}, {}},  // wider than any logo: not set
      {"PAPER WIDTH=wide\nFIT TO PAPER=yes\n", {0, false}, {}},
      {"LOGOS PANEL=1\nLOGOS PANEL SIDE=3\n", {}, {true, 2}},  // not a side: the right
      {"LOGOS PANEL SIDE=1\n", {}, {false, 1}},
  };
  for (const Case& c : cases) {
    // Each case rewrites the whole file, so no entry from an earlier case carries over.
    WriteFile(std::string("[OPTION]\n") + c.option);
    EXPECT_EQ(LoadPaperSettings(), c.paper) << c.option;
    EXPECT_EQ(LoadLogosPanelState(), c.panel) << c.option;
  }
}

TEST_F(PaperSettingsTest, SavingKeepsEverythingElseInTheFile) {
  WriteFile(
      "; kept\n[SERIAL]\nPORT=3\nBAUD=115200\n\n[OPTION]\nLOCALECHO=1\nSOMETHING ELSE=9\n\n"
      "[OTHER]\nx=y\n");
  ASSERT_TRUE(SavePaperSettings({832, true}));
  ASSERT_TRUE(SaveLogosPanelState({true, 1}));
  // The new entries go at the end of the [OPTION] section, before the blank line that precedes
  // [OTHER]; the comment line and the other sections stay as they were.
  EXPECT_EQ(ReadFile(),
            "; kept\n[SERIAL]\nPORT=3\nBAUD=115200\n\n[OPTION]\nLOCALECHO=1\nSOMETHING ELSE=9\n"
            "PAPER WIDTH=832\nFIT TO PAPER=1\nLOGOS PANEL=1\nLOGOS PANEL SIDE=1\n\n[OTHER]\nx=y\n");
  EXPECT_EQ(LoadPaperSettings(), (PaperSettings{832, true}));
  ConnectionSettings serial;
  // Loading the connection settings back shows that [SERIAL]'s PORT and [OPTION]'s LOCALECHO
  // survived the paper save.
  LoadConnectionSettings(serial);
  EXPECT_EQ(serial.portNumber, 3);
  EXPECT_EQ(serial.localEcho, 1u);
  // Saved again: the entries change in place.
  ASSERT_TRUE(SavePaperSettings({0, false}));
  // The second save rewrites both paper entries where they stand, and LOGOS PANEL still follows
  // them.
  EXPECT_NE(ReadFile().find("PAPER WIDTH=0\nFIT TO PAPER=0\nLOGOS PANEL=1"), std::string::npos);
}

TEST_F(PaperSettingsTest, TheConnectionSettingsSaveWritesNoPaperEntries) {
  ASSERT_TRUE(SaveConnectionSettings(ConnectionSettings{}).ok());
  // Checked on a file that had no entries before the save.
  EXPECT_EQ(ReadFile().find("PAPER"), std::string::npos);
  EXPECT_EQ(ReadFile().find("LOGOS"), std::string::npos);
}

TEST_F(PaperSettingsTest, AFileThatCannotBeReadIsNotOverwritten) {
  // A folder where the file should be: it cannot be read, so it is never replaced.
  std::filesystem::create_directories(SettingsFilePath());
  // A folder in the file's place loads as the defaults rather than failing.
  EXPECT_EQ(LoadPaperSettings(), PaperSettings{});
  EXPECT_FALSE(SavePaperSettings({576, true}));
  EXPECT_FALSE(SaveLogosPanelState({true, 8}));
  EXPECT_TRUE(std::filesystem::is_directory(SettingsFilePath()));
}

TEST_F(PaperSettingsTest, SeveralValuesGoInOneSaveOrNotAtAll) {
  const SettingValue values[] = {{"A", 1}, {"B", 2}};
  ASSERT_TRUE(WriteSettingValues(kOptionSubkey, values));
  EXPECT_EQ(ReadFile(), "[OPTION]\nA=1\nB=2\n");
  // One name that cannot stand in the file refuses the whole save.
  const SettingValue bad[] = {{"C", 3}, {"D=", 4}};
  // The name "D=" holds an '=', and the refusal covers C as well.
  EXPECT_FALSE(WriteSettingValues(kOptionSubkey, bad));
  // A subkey other than kOptionSubkey is refused too.
  EXPECT_FALSE(WriteSettingValues("Software\\Elsewhere\\OPTION", values));
  // After both refusals, the file still holds exactly the first save.
  EXPECT_EQ(ReadFile(), "[OPTION]\nA=1\nB=2\n");
}

TEST(PaperForm, ChoiceListMapsToDotsAndBack) {
  struct Case {
    PaperSettings paper;
    int choice;
    uint32_t otherDots;
  };
  // Choices 1, 2 and 3 stand for 384, 576 and 832 dots. A width matching none of them gives
  // kOtherDots with that width in otherDots; kNone and the presets leave otherDots at 576.
  const Case cases[] = {
      {{0, false}, PaperForm::kNone, 576},
      {{384, true}, 1, 576},
      {{576, false}, 2, 576},
      {{832, true}, 3, 576},
      {{500, true}, PaperForm::kOtherDots, 500},
      {{1, false}, PaperForm::kOtherDots, 1},
  };
  for (const Case& c : cases) {
    const PaperForm form = MakePaperForm(c.paper);
    EXPECT_EQ(form.choice, c.choice) << c.paper.widthDots;
    EXPECT_EQ(form.otherDots, c.otherDots) << c.paper.widthDots;
    EXPECT_EQ(form.fitToPaper, c.paper.fitToPaper) << c.paper.widthDots;
    // Applying the form gives back the settings it was made from.
    EXPECT_EQ(ApplyPaperForm(form), c.paper) << c.paper.widthDots;
  }
}

TEST(PaperForm, ANumberOfDotsStaysWithinWhatALogoCanBe) {
  // Typed widths are clamped to 1..65536: 0 becomes 1, and 99999 becomes 65536.
  EXPECT_EQ(ApplyPaperForm({PaperForm::kOtherDots, 0, true}), (PaperSettings{1, true}));
  EXPECT_EQ(ApplyPaperForm({PaperForm::kOtherDots, 99999, false}), (PaperSettings{65536, false}));
  EXPECT_EQ(ApplyPaperForm({17, 300, false}), (PaperSettings{0, false}));  // no such choice
  // Choosing a preset forgets the number typed before.
  EXPECT_EQ(ApplyPaperForm({1, 300, false}), (PaperSettings{384, false}));
}

TEST(PaperSettings, WiderThanThePaperOnlyWhenAWidthIsSet) {
  // A width of 0 means no paper, so no image width counts as wider.
  EXPECT_FALSE((PaperSettings{0, true}).IsWiderThanPaper(100000));
  // An image exactly as wide as the paper is not wider; one dot more is.
  EXPECT_FALSE((PaperSettings{576, false}).IsWiderThanPaper(576));
  EXPECT_TRUE((PaperSettings{576, false}).IsWiderThanPaper(577));
  EXPECT_EQ((PaperSettings{576, false}).fitWidth(), 0u);
  // fitWidth is the width when fitToPaper is set and 0 otherwise.
  EXPECT_EQ((PaperSettings{576, true}).fitWidth(), 576u);
}

}  // namespace
}  // namespace lorvane
