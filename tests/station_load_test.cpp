// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The logo station's loads as the window runs them: started by a command that returns at
// once, the logos taken on the owner's thread as the workers make them. While a load runs,
// loading() is true, the logos held stay as they were and nothing else may use the image;
// at its end the logos and logosVersion() change once. Dropped and added files come after
// the logos held, within the same limits; Load Image file starts anew, each file converted
// before the next dialog opens; Cancel keeps what was taken.
#include <gtest/gtest.h>

#include <atomic>
#include <utility>

#include "imaging/load_command.h"
#include "protocol/download_run.h"
#include "protocol/logo_station.h"
#include "support/config_home.h"
#include "support/image_fixtures.h"
#include "support/load_fixtures.h"
#include "support/protocol_fakes.h"

namespace lorvane {
namespace {

using namespace testing_support;

// The questions of the window: the dialog's files, and the several-file dialog's.
class WindowQuestions : public ScriptedQuestions {
 public:
  std::vector<std::string> ChooseImageFiles() override { return std::exchange(added, {}); }
  std::optional<std::string> ChooseImageFile(const std::string& previous) override {
    if (onChoose) onChoose();
    return ScriptedQuestions::ChooseImageFile(previous);
  }
  std::vector<std::string> added;
  std::function<void()> onChoose;
};

class StationLoadTest : public testing::Test {
 protected:
  StationLoadTest() {
    station.SetLogosReady([this] { ++readyCalls; });
    for (int i = 0; i < 6; ++i) {
      const std::string path = dir.Path("logo" + std::to_string(i) + ".bmp");
      WriteBytes(path, BusyBmp24(i));
      files.push_back(path);
    }
  }

  // Answers the ready calls as the window does, on this thread, until the load has ended.
  void Settle() {
    int seen = 0;
    while (station.loading()) {
      ASSERT_TRUE(WaitFor([&] { return readyCalls > seen; }, std::chrono::seconds(60)));
      seen = readyCalls;
      station.TakeLoadedLogos();
    }
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const LoadedLogo& logo : station.logos()) names.push_back(logo.name);
    return names;
  }
  std::string ImageBytes() const {
    const DownloadImage& image = station.image();
    return std::string(image.area.get(), image.area.get() + image.length);
  }
  std::vector<std::string> Files(std::initializer_list<int> which) const {
    std::vector<std::string> chosen;
    for (int i : which) chosen.push_back(files[size_t(i)]);
    return chosen;
  }

  ScopedConfigHome config;
  ScratchDir dir;
  RecordingHost host;
  ManualTimers timers;
  RecordingProgress progress;
  WindowQuestions questions;
  LogoStation station{StationServices{host, timers, progress, questions}};
  std::atomic<int> readyCalls{0};
  std::vector<std::string> files;
};

TEST_F(StationLoadTest, AddedFilesComeAfterTheLogosHeldAsOneLoadOfAll) {
  ASSERT_TRUE(station.LoadFiles(Files({0, 1})));
  Settle();
  const std::string notes = dir.Path("notes.txt");
  WriteBytes(notes, Bytes{'h', 'i'});
  const size_t logged = host.Log().size();
  ASSERT_TRUE(station.AddFiles({files[2], notes, files[3]}));
  Settle();
  const LoadRecord all = LoadOneAfterAnother({files[0], files[1], files[2], notes, files[3]});
  EXPECT_EQ(host.Log().substr(logged), all.log);
  EXPECT_EQ(ImageBytes(), all.image);
  EXPECT_EQ(questions.Messages(), all.messages);
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"logo0.bmp", "logo1.bmp", "logo2.bmp", "logo3.bmp"}));

  // Add pictures… adds what the several-file dialog gives; its Cancel changes nothing.
  questions.added = Files({5, 4});
  ASSERT_TRUE(station.AddPictures());
  Settle();
  EXPECT_EQ(Names().size(), 6u);
  EXPECT_EQ(Names()[4], "logo5.bmp");
  const uint64_t version = station.logosVersion();
  EXPECT_FALSE(station.AddPictures());
  EXPECT_FALSE(station.loading());
  EXPECT_EQ(station.logosVersion(), version);
}

TEST_F(StationLoadTest, TheSixtyLogoLimitCountsTheLogosHeld) {
  std::vector<std::string> many(58, files[0]);
  ASSERT_TRUE(station.LoadFiles(many));
  Settle();
  const std::string never = dir.Path("never-opened.bmp");  // opening it would say "File not found."
  ASSERT_TRUE(station.AddFiles({files[1], files[2], never}));
  Settle();
  EXPECT_EQ(station.image().lastIndex, 59);
  EXPECT_EQ(Names().back(), "logo2.bmp");
  EXPECT_EQ(questions.Messages(), std::vector<std::string>{"Up to 60 logos can be registered."});
}

TEST_F(StationLoadTest, WhileALoadRunsTheImageIsItsOwn) {
  ASSERT_TRUE(station.LoadFiles(Files({0, 1})));
  Settle();
  const std::vector<LoadedLogo> held = station.logos();
  const uint64_t version = station.logosVersion();

  ASSERT_TRUE(station.AddFiles(Files({2, 3, 4, 5})));
  ASSERT_TRUE(station.loading());
  EXPECT_EQ(station.logos(), held);
  EXPECT_EQ(station.logosVersion(), version);
  // No edit, no second load, no download: each is refused and changes nothing.
  EXPECT_FALSE(station.RemoveLogo(0));
  EXPECT_FALSE(station.MoveLogo(0, 1));
  EXPECT_FALSE(station.LoadFiles(Files({5})));
  EXPECT_FALSE(station.AddFiles(Files({5})));
  EXPECT_FALSE(station.UseLoadedLogos(DownloadImage{}, {}));
  int dialogs = 0;
  questions.onChoose = [&] { ++dialogs; };
  station.LoadImageFile();
  EXPECT_EQ(dialogs, 0) << "no dialog while a load runs";
  station.Download();
  EXPECT_FALSE(station.run().Active());

  Settle();
  EXPECT_FALSE(station.loading());
  EXPECT_EQ(station.loadProgress(), std::nullopt);
  EXPECT_EQ(station.logosVersion(), version + 1) << "one change, at the end";
  EXPECT_EQ(Names().size(), 6u);
  EXPECT_EQ(ImageBytes(), LoadOneAfterAnother(Files({0, 1, 2, 3, 4, 5})).image);
  EXPECT_TRUE(station.RemoveLogo(0));
}

TEST_F(StationLoadTest, CancelKeepsTheLogosTakenSoFar) {
  ASSERT_TRUE(station.LoadFiles(Files({0})));
  Settle();
  std::vector<std::string> added;
  for (int i = 0; i < 40; ++i) added.push_back(files[size_t(1 + i % 5)]);
  const uint64_t version = station.logosVersion();
  const size_t logged = host.Log().size();
  ASSERT_TRUE(station.AddFiles(added));
  ASSERT_EQ(station.loadProgress(), (LoadProgress{1, 40, "logo1.bmp"}));
  int seen = 0;
  while (station.loading() && station.loadProgress()->number < 3) {
    ASSERT_TRUE(WaitFor([&] { return readyCalls > seen; }, std::chrono::seconds(60)));
    seen = readyCalls;
    station.TakeLoadedLogos();
  }
  ASSERT_TRUE(station.loading());
  const size_t taken = station.loadProgress()->number - 1;
  ASSERT_GE(taken, 2u);
  station.CancelLoad();
  EXPECT_FALSE(station.loading());
  EXPECT_EQ(station.logosVersion(), version + 1);
  std::vector<std::string> kept{files[0]};
  kept.insert(kept.end(), added.begin(), added.begin() + long(taken));
  ASSERT_EQ(station.logos().size(), kept.size());
  // The files taken were listed as they came; Cancel added the total and the checksum.
  const LoadRecord expected = LoadOneAfterAnother(kept);
  EXPECT_EQ(host.Log().substr(logged), expected.log);
  EXPECT_EQ(ImageBytes(), expected.image);
  // A ready call of a worker that was still busy takes nothing.
  station.TakeLoadedLogos();
  EXPECT_EQ(station.logos().size(), kept.size());
}

TEST_F(StationLoadTest, LoadImageFileConvertsEachFileBeforeTheNextDialog) {
  ASSERT_TRUE(station.LoadFiles(Files({5})));
  Settle();
  questions.files = Files({2, 0, 4});
  // How many logos the log lists each time the dialog opens.
  std::vector<size_t> listedAtDialog;
  questions.onChoose = [&] {
    size_t lines = 0;
    for (const char* name : {"logo2.bmp", "logo0.bmp", "logo4.bmp"})
      lines += host.Log().find(std::string(name) + " ") != std::string::npos;
    listedAtDialog.push_back(lines);
  };
  station.LoadImageFile();
  EXPECT_TRUE(station.loading());
  Settle();
  EXPECT_EQ(listedAtDialog, (std::vector<size_t>{0, 1, 2, 3}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"logo2.bmp", "logo0.bmp", "logo4.bmp"}))
      << "each load starts anew";
  EXPECT_EQ(ImageBytes(), LoadOneAfterAnother(Files({2, 0, 4})).image);
}

}  // namespace
}  // namespace lorvane
