// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The station puts back a list of logos it held before (the window's undo and redo): the
// download image, its checksum and the listing are those of that list again, also after a
// load that was cancelled at once; refused, with nothing changed, while a download reads the
// image and for a list the image cannot hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "imaging/download_image.h"
#include "protocol/logo_station.h"
#include "support/config_home.h"
#include "support/image_fixtures.h"
#include "support/protocol_fakes.h"

namespace lorvane {
namespace {

using namespace testing_support;

struct StationImage {
  std::vector<uint8_t> area;
  uint64_t length;
  std::array<uint8_t, 2> checksum;
  uint8_t modeByte;
  int32_t lastIndex;
  friend bool operator==(const StationImage&, const StationImage&) = default;
};

class LogoStationRestoreTest : public testing::Test {
 public:
  StationImage Image() const {
    const DownloadImage& image = station.image();
    return {std::vector<uint8_t>(image.area.get(), image.area.get() + kAreaSize), image.length,
            image.checksum, image.modeByte, image.lastIndex};
  }
  void Load(int count) {
    questions.files.clear();
    for (int i = 0; i < count; ++i) {
      const std::string path = scratch.Path("logo" + std::to_string(i) + ".bmp");
      WriteBytes(path, Bmp24(40 + 16 * i, 20, [i](int x, int y) {
                   const uint8_t v = ((x + i * y) % 4) ? 255 : 0;
                   return Rgb{v, v, v};
                 }));
      questions.files.push_back(path);
    }
    station.LoadImageFile();
  }

  ScopedConfigHome home;
  ScratchDir scratch;
  RecordingHost host;
  ManualTimers timers;
  RecordingProgress progress;
  ScriptedQuestions questions;
  LogoStation station{StationServices{host, timers, progress, questions}};
};

TEST_F(LogoStationRestoreTest, PutsBackWhatACancelledLoadEmptied) {
  const size_t listingStart = host.Log().size();
  Load(3);
  const StationImage loaded = Image();
  const std::vector<LoadedLogo> logos = station.logos();
  Load(0);  // the dialog cancelled at once
  ASSERT_EQ(station.image().length, 0u);
  const size_t restoredFrom = host.Log().size();
  const uint64_t version = station.logosVersion();

  ASSERT_TRUE(station.RestoreLogos(logos));
  EXPECT_TRUE(Image() == loaded);
  EXPECT_EQ(station.logos(), logos);
  EXPECT_GT(station.logosVersion(), version);
  // Listed again word for word as the load listed it.
  const std::string log = host.Log();
  const size_t listingEnd = log.find("Check Sum", listingStart);
  ASSERT_NE(listingEnd, std::string::npos);
  const std::string firstListing = log.substr(listingStart, listingEnd - listingStart);
  EXPECT_NE(log.find(firstListing, restoredFrom), std::string::npos) << log;
}

TEST_F(LogoStationRestoreTest, RefusesWhatItCannotTake) {
  Load(2);
  const StationImage before = Image();
  const std::vector<LoadedLogo> held = station.logos();
  const LoadedLogo small{"small.pcx", PcxBytes(100)};
  const LoadedLogo big{"big.pcx", PcxBytes(20 * kBlockSize)};  // 20 blocks
  struct Case {
    const char* what;
    std::vector<LoadedLogo> logos;
    bool downloadRuns;
  };
  const std::vector<Case> cases = {
      {"61 logos", std::vector<LoadedLogo>(61, small), false},
      {"more blocks than the area", std::vector<LoadedLogo>(55, big), false},
      {"a download reads the image", {small}, true},
  };
  for (const Case& c : cases) {
    station.enables().Set(c.downloadRuns ? kDownloadRunningPattern : kPortClosedPattern);
    const uint64_t version = station.logosVersion();
    EXPECT_FALSE(station.RestoreLogos(c.logos)) << c.what;
    EXPECT_TRUE(Image() == before) << c.what;
    EXPECT_EQ(station.logos(), held) << c.what;
    EXPECT_EQ(station.logosVersion(), version) << c.what;
  }
  station.enables().Set(kPortClosedPattern);
  EXPECT_TRUE(station.RestoreLogos(std::vector<LoadedLogo>(54, big)));  // 1080 blocks fit
}

}  // namespace
}  // namespace lorvane
