// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// lorvane-cli preview, and --width on convert and pack, run as programs: the PNG file shows
// exactly the logo's dots, the size line, fitting to a width, the warning for a wider PCX
// logo, options on either side of the files, and refusals that leave no file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "imaging/load_command.h"
#include "imaging/pcx_reader.h"
#include "support/cli_run.h"
#include "support/image_fixtures.h"
#include "support/protocol_fakes.h"

namespace lorvane {
namespace {

using testing_support::Bytes;
using testing_support::CliOutcome;
using testing_support::LogoOfFile;
using testing_support::PcxLogoDots;
using testing_support::PngBytes;
using testing_support::PngFileDots;
using testing_support::PngForm;
using testing_support::ReadBytes;
using testing_support::Rgb;
using testing_support::RunCliIn;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

using Dots = testing_support::DotRows;

// Gives each dot a different colour, so that any change in scaling or dot choice shows in the
// result; the uint8_t casts wrap, e.g. x=60, y=0 gives red 300, stored as 44.
Rgb Pattern(int x, int y) {
  return Rgb{uint8_t(x * 5 + y), uint8_t(y * 9), uint8_t(x ^ y)};
}

class PreviewCommand : public testing::Test {
 protected:
  // The four fixtures differ in size and format; the PNG has an alpha channel (colour type 6)
  // rising with x, and wide.png is wider than every width the tests pass.
  void SetUp() override {
    WriteBytes(dir.Path("in.bmp"), testing_support::Bmp24(45, 21, Pattern));
    testing_support::WriteJpeg(dir.Path("in.jpg"), 40, 30, 3, Pattern);
    WriteBytes(dir.Path("in.png"),
               PngBytes(61, 16, PngForm{.colorType = 6, .bitDepth = 8}, Pattern, [](int x, int) { return uint8_t(x * 4); }));
    WriteBytes(dir.Path("wide.png"), PngBytes(1000, 500, PngForm{}, Pattern));
    // The PCX logo is the one the loading path makes from in.bmp, so it is 45 x 21 dots as well.
    WriteBytes(dir.Path("in.pcx"), LogoOfFile(dir.Path("in.bmp")));
  }
  CliOutcome Run(const std::vector<std::string>& args) { return RunCliIn(dir, args); }
  ScratchDir dir;
};

TEST_F(PreviewCommand, ShowsExactlyTheLogosDotsAndSaysItsSize) {
  // Millimetres are dots divided by 8 and shown to one decimal, e.g. 45 / 8 = 5.625 prints 5.6 and
  // 30 / 8 = 3.75 prints 3.8.
  const std::pair<const char*, const char*> cases[] = {
      {"in.bmp", "45 x 21 dots (5.6 x 2.6 mm at 8 dots/mm)\n"},
      {"in.jpg", "40 x 30 dots (5.0 x 3.8 mm at 8 dots/mm)\n"},
      {"in.png", "61 x 16 dots (7.6 x 2.0 mm at 8 dots/mm)\n"},
      {"in.pcx", "45 x 21 dots (5.6 x 2.6 mm at 8 dots/mm)\n"},
  };
  for (const auto& [name, line] : cases) {
    const CliOutcome o = Run({"preview", name, "out.png"});
    EXPECT_EQ(o.status, 0) << name << ": " << o.err;
    EXPECT_EQ(o.out, line);
    EXPECT_EQ(o.err, "");
    // The expected dots are those of the logo the load path makes from the same file; the empty
    // check keeps two empty results from passing as equal.
    const Dots expected = PcxLogoDots(LogoOfFile(dir.Path(name)));
    ASSERT_FALSE(expected.empty()) << name;
    EXPECT_EQ(PngFileDots(ReadBytes(dir.Path("out.png"))), expected) << name;
  }
}

TEST_F(PreviewCommand, WidthFitsWiderPicturesWhereverTheOptionStands) {
  // Fitting keeps the ratio: 1000 x 500 to 576 wide gives 500 * 576 / 1000 = 288 rows, and 576 / 8
  // = 72.0 mm.
  const CliOutcome after = Run({"preview", "wide.png", "after.png", "--width", "576"});
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(after.out, "576 x 288 dots (72.0 x 36.0 mm at 8 dots/mm)\n");
  EXPECT_EQ(after.err, "");
  const CliOutcome before = Run({"preview", "--width=576", "wide.png", "before.png"});
  EXPECT_EQ(before.out, after.out);
  // Equal bytes show that the form of the option and its place before or after the files change
  // nothing.
  EXPECT_EQ(ReadBytes(dir.Path("before.png")), ReadBytes(dir.Path("after.png")));
  EXPECT_EQ(PngFileDots(ReadBytes(dir.Path("after.png"))),
            PcxLogoDots(LogoOfFile(dir.Path("wide.png"), 576)));

  // Narrower than the width: the same file as without it.
  Run({"preview", "in.png", "plain.png"});
  const CliOutcome narrow = Run({"preview", "in.png", "narrow.png", "--width", "576"});
  EXPECT_EQ(narrow.status, 0);
  EXPECT_EQ(ReadBytes(dir.Path("narrow.png")), ReadBytes(dir.Path("plain.png")));
}

TEST_F(PreviewCommand, AWiderPcxLogoKeepsItsSizeWithAWarning) {
  // A one-bit PCX logo is never scaled: 45 dots against a width of 40 keeps it whole, with a
  // warning on stderr and status 0.
  const CliOutcome o = Run({"preview", "in.pcx", "out.png", "--width", "40"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "45 x 21 dots (5.6 x 2.6 mm at 8 dots/mm)\n");
  EXPECT_EQ(o.err,
            "lorvane-cli preview: warning: in.pcx is a one-bit PCX logo 45 dots wide, wider than "
            "40; it is kept as it is\n");
  EXPECT_EQ(PngFileDots(ReadBytes(dir.Path("out.png"))),
            PcxLogoDots(ReadBytes(dir.Path("in.pcx"))));
  // No warning when it fits, or without the option.
  EXPECT_EQ(Run({"preview", "in.pcx", "out.png", "--width", "45"}).err, "");
  EXPECT_EQ(Run({"preview", "in.pcx", "out.png"}).err, "");
}

TEST_F(PreviewCommand, ARefusedFileLeavesNoOutput) {
  WriteBytes(dir.Path("text.png"), Bytes{'n', 'o', 't'});
  WriteBytes(dir.Path("kept.png"), Bytes{1, 2, 3});
  // Refusal writes nothing, whether the output is new or already exists: new.png is never made and
  // kept.png keeps its bytes.
  for (const char* out : {"new.png", "kept.png"}) {
    const CliOutcome o = Run({"preview", "text.png", out});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "Cannot load text.png: not a PNG file (no PNG signature)\n");
  }
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.bmp", "in.jpg", "in.pcx", "in.png",
                                                     "kept.png", "text.png", "wide.png"}));
  EXPECT_EQ(ReadBytes(dir.Path("kept.png")), (Bytes{1, 2, 3}));
  // A missing input gives its own message, not the load error.
  EXPECT_EQ(Run({"preview", "gone.bmp", "new.png"}).err, "File not found.\n");
}

TEST_F(PreviewCommand, UsageErrorsAndHelp) {
  // Each row is one usage error: too few or too many files, --width without a value, out of range,
  // with trailing text, given twice, and an unknown option.
  const std::vector<std::vector<std::string>> wrong = {
      {"preview"},
      {"preview", "in.png"},
      {"preview", "in.png", "a.png", "b.png"},
      {"preview", "in.png", "out.png", "--width"},
      {"preview", "in.png", "out.png", "--width", "0"},
      {"preview", "in.png", "out.png", "--width", "65537"},
      {"preview", "in.png", "out.png", "--width=12x"},
      {"preview", "in.png", "out.png", "--width", "5", "--width", "6"},
      {"preview", "in.png", "out.png", "--bogus"},
  };
  for (const auto& args : wrong) {
    const CliOutcome o = Run(args);
    EXPECT_EQ(o.status, 2) << args.size() << " " << args.back();
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("Usage: lorvane-cli preview IMAGE OUT.png [--width DOTS]"),
              std::string::npos);
  }
  // No refused run has created a file.
  EXPECT_FALSE(std::filesystem::exists(dir.Path("out.png")));
  const CliOutcome help = Run({"preview", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--width DOTS: every picture wider than DOTS"), std::string::npos);
  const CliOutcome overall = Run({"--help"});
  EXPECT_NE(overall.out.find("preview IMAGE OUT.png"), std::string::npos);
}

// ---- --width on convert and pack ----

TEST_F(PreviewCommand, ConvertFitsToTheWidthTheSameWayEveryRun) {
  const CliOutcome first = Run({"convert", "--width", "300", "wide.png", "first.pcx"});
  EXPECT_EQ(first.status, 0) << first.err;
  const CliOutcome second = Run({"convert", "wide.png", "second.pcx", "--width=300"});
  EXPECT_EQ(second.status, 0) << second.err;
  const Bytes logo = ReadBytes(dir.Path("first.pcx"));
  // 1000 x 500 fitted to 300 wide gives 300 x 150.
  EXPECT_EQ(PcxDotSize(logo).width, 300u);
  EXPECT_EQ(PcxDotSize(logo).height, 150u);
  EXPECT_EQ(ReadBytes(dir.Path("second.pcx")), logo);
  EXPECT_EQ(logo, LogoOfFile(dir.Path("wide.png"), 300));

  EXPECT_EQ(Run({"convert", "in.bmp", "narrow.pcx", "--width", "300"}).status, 0);
  // A picture narrower than the width (45 < 300) converts as if no width were given.
  EXPECT_EQ(ReadBytes(dir.Path("narrow.pcx")), LogoOfFile(dir.Path("in.bmp")));

  const CliOutcome pcx = Run({"convert", "in.pcx", "same.pcx", "--width", "10"});
  EXPECT_EQ(pcx.status, 0);
  EXPECT_NE(pcx.err.find("lorvane-cli convert: warning: in.pcx is a one-bit PCX logo 45 dots"),
            std::string::npos);
  // A PCX input is copied byte for byte, with the same warning as preview.
  EXPECT_EQ(ReadBytes(dir.Path("same.pcx")), ReadBytes(dir.Path("in.pcx")));
  EXPECT_EQ(Run({"convert", "in.bmp", "x.pcx", "--width", "none"}).status, 2);
}

// The same files go, in the same order, to the load command with 40-dot paper; pack must print
// exactly the host's log and write exactly the download area it builds.
TEST_F(PreviewCommand, PackFitsAndMarksAsTheLoadCommandDoes) {
  const std::vector<std::string> files{"wide.png", "in.pcx", "in.bmp"};
  const CliOutcome o =
      RunCliIn(dir, {"pack", "-o", "image.bin", "wide.png", "--width", "40", "in.pcx", "in.bmp"});
  EXPECT_EQ(o.status, 0) << o.err;
  DownloadImage image;
  testing_support::RecordingHost host;
  testing_support::ScriptedQuestions questions;
  for (const std::string& f : files) questions.files.push_back(dir.Path(f));
  const LoadResult load = LoadImageFiles(image, host, questions, PaperSettings{40, true});
  EXPECT_EQ(o.out, host.Log());
  EXPECT_EQ(ReadBytes(dir.Path("image.bin")),
            Bytes(image.area.get(), image.area.get() + image.length));
  // The first file, wide.png, was fitted to the 40-dot width.
  EXPECT_EQ(PcxDotSize(load.logos[0].pcx).width, 40u);
  // The PCX logo is kept, so its entry is marked as wider than the paper, and in.bmp's entry
  // follows it straight away.
  EXPECT_NE(o.out.find("! wider than the paper (45 > 40 dots)\n2      in.bmp"), std::string::npos)
      << o.out;
}

}  // namespace
}  // namespace lorvane
