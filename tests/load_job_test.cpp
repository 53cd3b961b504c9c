// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// Loading many files at once: logos made on worker threads and taken in the files' order
// give the listing, the messages and the download image of a load of one file after
// another, whichever thread finishes first; a picture whose header shows that its logo
// cannot fit is refused before its pixels are decoded; Cancel keeps what was taken.
#include "imaging/load_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

#include "imaging/load_command.h"
#include "imaging/logo_file.h"
#include "imaging/logo_loader.h"
#include "imaging/pcx_writer.h"
#include "imaging/picture_size.h"
#include "support/image_fixtures.h"
#include "support/load_fixtures.h"
#include "support/protocol_fakes.h"

namespace lorvane {
namespace {

using namespace testing_support;

// The files at once, the caller waiting for each logo.
LoadRecord AllAtOnce(const std::vector<std::string>& files, const PaperSettings& paper,
                     const std::vector<LoadedLogo>& kept = {}) {
  DownloadImage image;
  RecordingHost host;
  ScriptedQuestions questions;
  const LoadResult result = LoadImageFileList(image, host, questions, paper, files, kept);
  return RecordOf(image, host, questions, result);
}

// Ready calls from the workers, counted; the owner waits for the next one.
class ReadyCalls {
 public:
  std::function<void()> Call() {
    return [this] {
      std::lock_guard lock(mutex_);
      ++count_;
      changed_.notify_all();
    };
  }
  // Waits until a ready call came after the `seen`th; the number of calls so far.
  int WaitPast(int seen) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(60), [&] { return count_ > seen; });
    return count_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
};

// The files at once, as the window loads them: the owner never waits for a logo and takes
// what is done whenever a worker says so.
LoadRecord AsTheWindowDoes(const std::vector<std::string>& files, const PaperSettings& paper) {
  DownloadImage image;
  RecordingHost host;
  ScriptedQuestions questions;
  ReadyCalls ready;
  LoadJob job(image, host, questions, paper, LoadJob::FromList{files, {}}, ready.Call());
  int seen = 0;
  while (!job.Pump()) seen = ready.WaitPast(seen);
  return RecordOf(image, host, questions, job.TakeResult());
}

// Pictures of every kind and a few that are refused, written once for the whole program.
class Files {
 public:
  Files() {
    const auto busy = [](int k) {
      return [k](int x, int y) {
        const uint8_t v = uint8_t((x * (k + 3) + y * (2 * k + 1)) % 251);
        return Rgb{v, uint8_t(255 - v), uint8_t((x ^ y) * k)};
      };
    };
    // The first pictures are the largest, so the later ones are often done first.
    Put("large.bmp", Bmp24(900, 600, busy(1)));
    Put("wide.bmp", Bmp24(700, 90, busy(2)));
    WriteJpeg(Path("photo.jpg"), 480, 320, 3, busy(3));
    WriteJpeg(Path("grey.jpg"), 200, 120, 1, busy(4));
    WriteCutJpeg(Path("cut.jpg"));  // still a logo, with a warning
    Put("alpha.png",
        PngBytes(300, 200, PngForm{6, 8}, busy(5), [](int x, int) { return uint8_t(x % 256); }));
    Put("small.bmp", Bmp24(40, 20, busy(6)));
    // Its logo takes 3 blocks; by its header, at least 2.
    Put("tall.bmp", Bmp24(8, 4000, busy(7)));
    Put("mark.pcx", PcxBytes(5000, 1, 0x21));
    // Refused: by name, by depth, unreadable as a bitmap.
    Put("notes.txt", Bytes{'h', 'i'});
    Put("deep.pcx", PcxBytes(300, 8));
    Put("broken.bmp", Bytes{'B', 'M', 1, 2, 3});
    // Takes all but 5 blocks of `area`.
    Put("huge.pcx", PcxBytes(kAreaSize - 5 * kBlockSize, 1, 0x11));
  }

  std::string Path(std::string_view name) const { return dir_.Path(name); }
  std::vector<std::string> Paths(std::initializer_list<const char*> names) const {
    std::vector<std::string> paths;
    for (const char* name : names) paths.push_back(Path(name));
    return paths;
  }

 private:
  void Put(const std::string& name, const Bytes& bytes) { WriteBytes(Path(name), bytes); }
  ScratchDir dir_;
};

const Files& TestFiles() {
  static const Files files;
  return files;
}

struct ListCase {
  const char* name;
  std::vector<std::string> files;
  PaperSettings paper;
};

std::vector<ListCase> ListCases() {
  const Files& f = TestFiles();
  std::vector<std::string> sixtyOne;
  for (int i = 0; i < 61; ++i)
    sixtyOne.push_back(f.Path(i % 3 == 0 ? "small.bmp" : i % 3 == 1 ? "mark.pcx" : "grey.jpg"));
  sixtyOne.back() = f.Path("missing.bmp");  // the 61st is never opened, so never missed
  return {
      {"every_kind",
       f.Paths({"large.bmp", "photo.jpg", "alpha.png", "mark.pcx", "small.bmp", "grey.jpg",
                "cut.jpg", "wide.bmp"}),
       {}},
      {"refusals_between",
       f.Paths({"large.bmp", "notes.txt", "photo.jpg", "deep.pcx", "broken.bmp", "small.bmp"}),
       {}},
      {"missing_file_ends_the_run",
       f.Paths({"large.bmp", "photo.jpg", "missing.bmp", "small.bmp", "alpha.png"}),
       {}},
      {"sixty_first_file", sixtyOne, {}},
      // With 5 blocks left, logos that do not fit are refused by their size, and by their
      // header alone once fewer blocks are left than it asks for.
      {"area_fills_up",
       f.Paths({"huge.pcx", "small.bmp", "tall.bmp", "large.bmp", "tall.bmp", "mark.pcx",
                "small.bmp", "photo.jpg", "alpha.png"}),
       {}},
      {"fitted_to_the_paper",
       f.Paths({"large.bmp", "photo.jpg", "small.bmp", "alpha.png", "wide.bmp"}),
       {240, true}},
      {"marked_wider_than_the_paper", f.Paths({"wide.bmp", "mark.pcx", "small.bmp"}), {100, false}},
      {"nothing_given", {}, {}},
  };
}

class LoadedAtOnce : public testing::TestWithParam<ListCase> {};

TEST_P(LoadedAtOnce, IsWhatALoadOfOneFileAfterAnotherGives) {
  const ListCase& c = GetParam();
  const LoadRecord expected = LoadOneAfterAnother(c.files, c.paper);
  ASSERT_NE(expected.log, "");
  // Several rounds, so the threads finish in other orders.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(AllAtOnce(c.files, c.paper), expected) << "waiting, round " << round;
    EXPECT_EQ(AsTheWindowDoes(c.files, c.paper), expected) << "as the window, round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, LoadedAtOnce, testing::ValuesIn(ListCases()),
                         [](const testing::TestParamInfo<ListCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(LoadedAtOnce, KeptLogosComeFirstAsIfLoadedWithTheFiles) {
  const Files& f = TestFiles();
  const std::vector<std::string> first = f.Paths({"photo.jpg", "mark.pcx"});
  const std::vector<std::string> added = f.Paths({"large.bmp", "notes.txt", "alpha.png"});
  std::vector<std::string> all = first;
  all.insert(all.end(), added.begin(), added.end());
  const LoadRecord kept = AllAtOnce(first, {});
  ASSERT_EQ(kept.logos.size(), 2u);
  EXPECT_EQ(AllAtOnce(added, {}, kept.logos), LoadOneAfterAnother(all, {}));

  // The limit counts the kept logos: 59 kept take one more file.
  const std::vector<LoadedLogo> many(59, kept.logos[1]);
  const LoadRecord full = AllAtOnce(f.Paths({"small.bmp", "grey.jpg"}), {}, many);
  EXPECT_EQ(full.lastIndex, 59);
  EXPECT_EQ(full.logos.back().name, "small.bmp");
  EXPECT_EQ(full.messages, std::vector<std::string>{"Up to 60 logos can be registered."});
}

// ---- refusals from the header ----

// A file that declares a 3000 x 1864 picture and holds nothing a decoder could read after
// that: refused for room, it was never decoded; decoded, it would be refused as broken.
Bytes JpegDeclaring3000x1864() {
  const Bytes header{
      0xFF, 0xD8,                                           // start of image
      0xFF, 0xE0, 0x00, 0x04, 'J', 'F',                     // an application segment
      0xFF, 0xC0, 0x00, 0x11, 8,   0x07, 0x48, 0x0B, 0xB8,  // frame: 8 bits, 1864 x 3000
      3,    1,    0x22, 0,    2,   0x11, 1,    3,    0x11, 1};
  Bytes jpeg(header.size() + 64, 0x5A);  // no tables, no scan after it: nothing to decode
  std::copy(header.begin(), header.end(), jpeg.begin());
  return jpeg;
}

Bytes PngDeclaring3000x1864() {
  Bytes png = PngBytes(1, 1, PngForm{}, [](int, int) { return Rgb{}; });
  png.resize(33);  // the signature and the image header only
  png[16] = 0, png[17] = 0, png[18] = 0x0B, png[19] = 0xB8;  // width 3000
  png[20] = 0, png[21] = 0, png[22] = 0x07, png[23] = 0x48;  // height 1864
  png.resize(200, 0x5A);
  return png;
}

TEST(HeaderRefusal, APictureThatCannotFitIsRefusedBeforeItIsDecoded) {
  ScratchDir dir;
  const std::string fill = dir.Path("fill.pcx");
  WriteBytes(fill, PcxBytes(kAreaSize - 5 * kBlockSize));  // 1083 blocks: 5 left
  WriteBytes(dir.Path("big.jpg"), JpegDeclaring3000x1864());
  WriteBytes(dir.Path("big.png"), PngDeclaring3000x1864());
  // 3000 dots a row take 376 bytes, 12 code bytes at the least: 128 + 1864 x 12 bytes.
  const std::string needs =
      ": no room left in the download image (1083 of 1088 blocks used, this logo needs at "
      "least 6)\r\n";
  const std::vector<std::string> files{fill, dir.Path("big.jpg"), dir.Path("big.png")};
  for (const LoadRecord& trace : {LoadOneAfterAnother(files, {}), AllAtOnce(files, {})}) {
    EXPECT_EQ(trace.messages, (std::vector<std::string>{"\r\nCannot load big.jpg" + needs,
                                                        "\r\nCannot load big.png" + needs}));
    EXPECT_EQ(trace.lastIndex, 0);
  }

  // Fitted to 384 dots the same pictures could fit: they are decoded, and refused as broken.
  const LoadRecord fitted = LoadOneAfterAnother(files, {384, true});
  ASSERT_EQ(fitted.messages.size(), 2u);
  for (const std::string& message : fitted.messages) {
    EXPECT_EQ(message.find("no room"), std::string::npos) << message;
    EXPECT_NE(message.find("cannot decode it"), std::string::npos) << message;
  }
}

TEST(HeaderRefusal, ABitmapIsMeasuredBeforeItsPixelsAreRead) {
  ScratchDir dir;
  WriteBytes(dir.Path("fill.pcx"), PcxBytes(kAreaSize - 5 * kBlockSize));
  BmpLayout layout;
  layout.width = 3000;
  layout.height = 1864;
  const uint64_t rows = DibRowStride(3000, 24) * 1864;
  layout.declaredSize = uint32_t(54 + rows);
  const Bytes header = BuildBmp(layout);
  // The pixel rows are a hole, as large as the header says: black, whose logo would take
  // exactly 6 blocks; measured from the header, it takes at least 6.
  WriteSparseFile(dir.Path("big.bmp"), header, header.size() + rows);
  const LoadRecord trace = LoadOneAfterAnother({dir.Path("fill.pcx"), dir.Path("big.bmp")}, {});
  EXPECT_EQ(trace.messages,
            std::vector<std::string>{"\r\nCannot load big.bmp: no room left in the download image "
                                     "(1083 of 1088 blocks used, this logo needs at least 6)\r\n"});
}

TEST(LeastPcxFileSize, IsTheSizeOfTheEvenestRowsAndNoMore) {
  struct Case {
    uint64_t stride, rows, least;
  };
  // Per row: 2 code bytes for each 63 bytes, then 1 for a last single byte, 2 for more.
  const Case cases[] = {{4, 1, 128 + 2},          {64, 1, 128 + 3},
                        {63, 2, 128 + 4},         {376, 1864, 128 + 12 * 1864},
                        {48, 239, 128 + 2 * 239}, {1, 5, 128 + 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(LeastPcxFileSize(c.stride, c.rows), c.least) << c.stride;
    // Rows of one byte below 0xC0 repeated encode to exactly that; any other rows to more.
    const Bytes even(c.stride * c.rows, 0x00);
    Bytes busy(c.stride * c.rows);
    for (size_t i = 0; i < busy.size(); ++i) busy[i] = uint8_t(i * 37 + i / 7);
    Bytes out(4 * busy.size() + 16);
    EXPECT_EQ(128 + *EncodeRunLength(even, even.size(), c.stride, out), c.least) << c.stride;
    EXPECT_GE(128 + *EncodeRunLength(busy, busy.size(), c.stride, out), c.least) << c.stride;
  }
}

TEST(DeclaredPictureSize, ComesFromTheFrameOrImageHeader) {
  ScratchDir dir;
  const auto fn = [](int x, int y) { return Rgb{uint8_t(x), uint8_t(y), 9}; };
  WriteJpeg(dir.Path("colour.jpg"), 64, 40, 3, fn);
  WriteJpeg(dir.Path("progressive.jpg"), 33, 17, 1, fn, 80, true);
  const auto declared = [&](const std::string& name) -> std::optional<std::pair<int, int>> {
    const InputFile file(dir.Path(name));
    const std::optional<PictureSize> size =
        name.ends_with(".png") ? DeclaredPngSize(file) : DeclaredJpegSize(file);
    if (!size) return std::nullopt;
    return std::pair{int(size->width), int(size->height)};
  };
  WriteBytes(dir.Path("rgba.png"), PngBytes(70, 3, PngForm{6, 16}, fn));
  WriteBytes(dir.Path("declared.jpg"), JpegDeclaring3000x1864());
  WriteBytes(dir.Path("declared.png"), PngDeclaring3000x1864());
  Bytes noFrame = JpegDeclaring3000x1864();
  noFrame[9] = 0xDA;  // a scan before any frame
  WriteBytes(dir.Path("no-frame.jpg"), noFrame);
  Bytes notPng = PngDeclaring3000x1864();
  notPng[12] = 'i';  // the first chunk is no image header
  WriteBytes(dir.Path("not.png"), notPng);
  WriteBytes(dir.Path("short.jpg"), Bytes{0xFF, 0xD8, 0xFF, 0xC0, 0x00});
  const std::map<std::string, std::optional<std::pair<int, int>>> cases{
      {"colour.jpg", std::pair{64, 40}},
      {"progressive.jpg", std::pair{33, 17}},
      {"rgba.png", std::pair{70, 3}},
      {"declared.jpg", std::pair{3000, 1864}},
      {"declared.png", std::pair{3000, 1864}},
      {"no-frame.jpg", std::nullopt},
      {"not.png", std::nullopt},
      {"short.jpg", std::nullopt},
  };
  for (const auto& [name, size] : cases) EXPECT_EQ(declared(name), size) << name;
}

// ---- Cancel, and a loader with no worker ----

TEST(LoadJob, CancelKeepsTheLogosTakenAndDropsTheRest) {
  const Files& f = TestFiles();
  // More files than the workers may run ahead of the owner.
  const size_t count = 4 * LogoLoader::MachineThreads() + 4;
  std::vector<std::string> files;
  for (size_t i = 0; i < count; ++i) files.push_back(f.Path(i % 2 ? "photo.jpg" : "large.bmp"));
  DownloadImage image;
  RecordingHost host;
  ScriptedQuestions questions;
  ReadyCalls ready;
  LoadJob job(image, host, questions, {}, LoadJob::FromList{files, {}}, ready.Call());
  ASSERT_EQ(job.progress(), (LoadProgress{1, count, "large.bmp"}));
  // Workers run only a few files ahead of the owner, so a few takes leave most files to go.
  int seen = 0;
  while (!job.Pump() && job.progress()->number < 3) seen = ready.WaitPast(seen);
  const std::optional<LoadProgress> at = job.progress();
  ASSERT_TRUE(at.has_value());
  ASSERT_LT(at->number, count);
  job.Cancel();
  EXPECT_TRUE(job.ended());
  EXPECT_EQ(job.progress(), std::nullopt);
  const LoadRecord cancelled = RecordOf(image, host, questions, job.TakeResult());
  const std::vector<std::string> taken(files.begin(), files.begin() + long(at->number - 1));
  EXPECT_EQ(cancelled, LoadOneAfterAnother(taken, {}));
  EXPECT_TRUE(job.Pump());
  EXPECT_EQ(host.Log(), cancelled.log) << "an ended job takes nothing more";
}

TEST(LogoLoader, WithoutWorkersTheOwnerConvertsInOrder) {
  const Files& f = TestFiles();
  LogoLoader loader(0, 0, [] {});
  const std::vector<std::string> files = f.Paths({"photo.jpg", "notes.txt", "small.bmp"});
  for (const std::string& path : files) loader.Add(path);
  for (const std::string& path : files) {
    const std::optional<FileLogo> made = loader.TryTake();
    ASSERT_TRUE(made.has_value()) << path;
    Bytes staging(kAreaSize);
    const Result<size_t> expected = MakeLogoFromFile(path, staging);
    ASSERT_EQ(made->pcx.ok(), expected.ok()) << path;
    if (expected.ok()) {
      EXPECT_EQ(made->pcx.value(), Bytes(staging.begin(), staging.begin() + expected.value()));
    }
  }
  EXPECT_FALSE(loader.Busy());
}

}  // namespace
}  // namespace lorvane
