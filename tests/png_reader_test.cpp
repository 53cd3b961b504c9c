// The PNG reader: every form of PNG gives exactly the picture (and so the logo) that a
// 24-bit bitmap of the same pixels gives; transparency is laid on white; broken and
// hostile files are refused with the reason, through the load command's road.
#include "imaging/png_reader.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "imaging/download_image.h"
#include "imaging/image_error.h"
#include "imaging/logo_file.h"
#include "support/image_fixtures.h"

namespace lorvane {
namespace {

using testing_support::AlphaFn;
using testing_support::Bmp24;
using testing_support::Bytes;
using testing_support::LogoOfFile;
using testing_support::Picture24;
using testing_support::PixelFn;
using testing_support::PngBytes;
using testing_support::PngForm;
using testing_support::Rgb;
using testing_support::ScratchDir;
using testing_support::WithPngChunk;
using testing_support::WriteBytes;

constexpr int kWidth = 37, kHeight = 23;  // odd sizes: padded rows, uneven interlace passes

Result<DecodedPicture> Decode(const Bytes& file) {
  return DecodePng(MemorySource(file));
}

Rgb Colourful(int x, int y) {
  return Rgb{uint8_t(x * 7 + y * 3), uint8_t((x * y) % 256), uint8_t(255 - x * 5)};
}

// At most `count` distinct colours, as a palette of that size holds.
PixelFn FewColours(int count) {
  return [count](int x, int y) {
    const int k = (x / 3 + y) % count;
    return Rgb{uint8_t(37 * k), uint8_t(255 - 29 * k), uint8_t(k % 2 ? 200 : 15)};
  };
}

// Grey levels that `depth` bits hold exactly.
PixelFn GreyLevels(int depth) {
  return [depth](int x, int y) {
    const int top = (1 << std::min(depth, 8)) - 1;
    const auto level = uint8_t(((x + 2 * y) % (top + 1)) * 255 / top);
    return Rgb{level, level, level};
  };
}

// Alpha that is 0, 255 and between, in a pattern.
uint8_t Patchy(int x, int y) {
  constexpr uint8_t kLevels[] = {0, 255, 64, 128, 255, 1};
  return kLevels[(x + y * 5) % 6];
}

TEST(PngReader, OpacityOnWhitePaperIsTheWeightedMixRounded) {
  struct Mix {
    uint8_t sample, alpha, shown;
  };
  const Mix cases[] = {{0, 0, 255},   {77, 0, 255},   {0, 255, 0},     {200, 255, 200},
                       {0, 128, 127}, {0, 127, 128},  {100, 128, 177}, {200, 64, 241},
                       {2, 64, 192},  {255, 37, 255}, {1, 1, 254}};
  for (const Mix& m : cases)
    EXPECT_EQ(OnWhitePaper(m.sample, m.alpha), m.shown)
        << int(m.sample) << " at alpha " << int(m.alpha);
}

struct FormCase {
  const char* name;
  PngForm form;
  PixelFn pixels;  // colours the form holds exactly
};

class PngForms : public testing::TestWithParam<FormCase> {};

TEST_P(PngForms, GiveThePictureAndTheLogoOfTheSameBitmap) {
  const FormCase& c = GetParam();
  Result<DecodedPicture> decoded = Decode(PngBytes(kWidth, kHeight, c.form, c.pixels));
  ASSERT_TRUE(decoded.ok()) << decoded.error().text;
  const testing_support::Picture bitmap = Picture24(kWidth, kHeight, c.pixels);
  EXPECT_EQ(decoded.value().header.width, kWidth);
  EXPECT_EQ(decoded.value().header.height, kHeight);
  EXPECT_EQ(decoded.value().header.bitCount, 24);
  EXPECT_EQ(decoded.value().pixels, bitmap.pixels);

  ScratchDir dir;
  WriteBytes(dir.Path("p.png"), PngBytes(kWidth, kHeight, c.form, c.pixels));
  WriteBytes(dir.Path("p.bmp"), Bmp24(kWidth, kHeight, c.pixels));
  const Bytes logo = LogoOfFile(dir.Path("p.png"));
  ASSERT_FALSE(logo.empty());
  EXPECT_EQ(logo, LogoOfFile(dir.Path("p.bmp")));
}

PngForm Form(int colorType, int depth, bool interlaced = false) {
  return {colorType, depth, interlaced, std::nullopt, false};
}

INSTANTIATE_TEST_SUITE_P(
    Forms, PngForms,
    testing::Values(
        FormCase{"rgb8", Form(PNG_COLOR_TYPE_RGB, 8), Colourful},
        FormCase{"rgb16", Form(PNG_COLOR_TYPE_RGB, 16), Colourful},
        FormCase{"rgba8_opaque", Form(PNG_COLOR_TYPE_RGB_ALPHA, 8), Colourful},
        FormCase{"rgba16_opaque", Form(PNG_COLOR_TYPE_RGB_ALPHA, 16), Colourful},
        FormCase{"palette1", Form(PNG_COLOR_TYPE_PALETTE, 1), FewColours(2)},
        FormCase{"palette2", Form(PNG_COLOR_TYPE_PALETTE, 2), FewColours(4)},
        FormCase{"palette4", Form(PNG_COLOR_TYPE_PALETTE, 4), FewColours(16)},
        FormCase{"palette8", Form(PNG_COLOR_TYPE_PALETTE, 8), FewColours(200)},
        FormCase{"grey1", Form(PNG_COLOR_TYPE_GRAY, 1), GreyLevels(1)},
        FormCase{"grey2", Form(PNG_COLOR_TYPE_GRAY, 2), GreyLevels(2)},
        FormCase{"grey4", Form(PNG_COLOR_TYPE_GRAY, 4), GreyLevels(4)},
        FormCase{"grey8", Form(PNG_COLOR_TYPE_GRAY, 8), GreyLevels(8)},
        FormCase{"grey16", Form(PNG_COLOR_TYPE_GRAY, 16), GreyLevels(8)},
        FormCase{"grey_alpha8_opaque", Form(PNG_COLOR_TYPE_GRAY_ALPHA, 8), GreyLevels(8)},
        FormCase{"grey_alpha16_opaque", Form(PNG_COLOR_TYPE_GRAY_ALPHA, 16), GreyLevels(8)},
        FormCase{"rgb8_interlaced", Form(PNG_COLOR_TYPE_RGB, 8, true), Colourful},
        FormCase{"rgba16_interlaced", Form(PNG_COLOR_TYPE_RGB_ALPHA, 16, true), Colourful},
        FormCase{"palette4_interlaced", Form(PNG_COLOR_TYPE_PALETTE, 4, true), FewColours(16)},
        FormCase{"grey2_interlaced", Form(PNG_COLOR_TYPE_GRAY, 2, true), GreyLevels(2)},
        FormCase{"gamma_and_chromaticities_not_applied",
                 {PNG_COLOR_TYPE_RGB, 8, false, std::nullopt, true},
                 Colourful}),
    [](const auto& info) { return std::string(info.param.name); });

// The picture a transparent PNG should give: each pixel laid on white with its alpha.
PixelFn LaidOnWhite(const PixelFn& colour, const AlphaFn& alpha) {
  return [=](int x, int y) {
    const Rgb c = colour(x, y);
    const uint8_t a = alpha(x, y);
    return Rgb{OnWhitePaper(c.r, a), OnWhitePaper(c.g, a), OnWhitePaper(c.b, a)};
  };
}

struct TransparencyCase {
  const char* name;
  PngForm form;
  PixelFn pixels;
  AlphaFn alpha;     // per pixel, for forms with alpha and palettes
  PixelFn expected;  // the bitmap's pixels
};

class PngTransparency : public testing::TestWithParam<TransparencyCase> {};

TEST_P(PngTransparency, IsLaidOnWhitePaper) {
  const TransparencyCase& c = GetParam();
  ScratchDir dir;
  WriteBytes(dir.Path("t.png"), PngBytes(kWidth, kHeight, c.form, c.pixels, c.alpha));
  WriteBytes(dir.Path("t.bmp"), Bmp24(kWidth, kHeight, c.expected));
  Result<DecodedPicture> decoded = Decode(PngBytes(kWidth, kHeight, c.form, c.pixels, c.alpha));
  ASSERT_TRUE(decoded.ok()) << decoded.error().text;
  EXPECT_EQ(decoded.value().pixels, Picture24(kWidth, kHeight, c.expected).pixels);
  EXPECT_EQ(LogoOfFile(dir.Path("t.png")), LogoOfFile(dir.Path("t.bmp")));
}

// Black and two colours, the colours cleared where `clear` holds: white in the picture.
PixelFn KeyedColours(Rgb key, bool clearKey) {
  return [=](int x, int y) {
    const Rgb c = (x + y) % 3 == 0 ? key : Rgb{uint8_t(x * 6), 40, uint8_t(y * 9)};
    return (clearKey && c == key) ? Rgb{255, 255, 255} : c;
  };
}

const Rgb kKey{10, 20, 30};
const Rgb kGreyKey{85, 85, 85};

PixelFn GreyWithKey(bool clearKey) {
  return [=](int x, int y) {
    const Rgb c = (x + y) % 3 == 0 ? kGreyKey : GreyLevels(2)(x, y + 1);
    return (clearKey && c == kGreyKey) ? Rgb{255, 255, 255} : c;
  };
}

uint8_t ClearWhereKey(int x, int y) {
  return (x + y) % 3 == 0 ? 0 : 255;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, PngTransparency,
    testing::Values(TransparencyCase{"rgba8", Form(PNG_COLOR_TYPE_RGB_ALPHA, 8), Colourful, Patchy,
                                     LaidOnWhite(Colourful, Patchy)},
                    TransparencyCase{"rgba16", Form(PNG_COLOR_TYPE_RGB_ALPHA, 16), Colourful,
                                     Patchy, LaidOnWhite(Colourful, Patchy)},
                    TransparencyCase{"grey_alpha8", Form(PNG_COLOR_TYPE_GRAY_ALPHA, 8),
                                     GreyLevels(8), Patchy, LaidOnWhite(GreyLevels(8), Patchy)},
                    TransparencyCase{"palette_with_alpha", Form(PNG_COLOR_TYPE_PALETTE, 8),
                                     FewColours(40), Patchy, LaidOnWhite(FewColours(40), Patchy)},
                    TransparencyCase{"rgb_key",
                                     {PNG_COLOR_TYPE_RGB, 8, false, kKey, false},
                                     KeyedColours(kKey, false),
                                     nullptr,
                                     KeyedColours(kKey, true)},
                    TransparencyCase{"rgb16_key",
                                     {PNG_COLOR_TYPE_RGB, 16, false, kKey, false},
                                     KeyedColours(kKey, false),
                                     nullptr,
                                     KeyedColours(kKey, true)},
                    TransparencyCase{"grey2_key",
                                     {PNG_COLOR_TYPE_GRAY, 2, false, kGreyKey, false},
                                     GreyWithKey(false),
                                     nullptr,
                                     GreyWithKey(true)},
                    TransparencyCase{"interlaced_rgba8", Form(PNG_COLOR_TYPE_RGB_ALPHA, 8, true),
                                     Colourful, ClearWhereKey,
                                     LaidOnWhite(Colourful, ClearWhereKey)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PngReader, FullyTransparentPictureIsBlankPaper) {
  const Bytes png = PngBytes(kWidth, kHeight, Form(PNG_COLOR_TYPE_RGB_ALPHA, 8), Colourful,
                             [](int, int) { return uint8_t(0); });
  Result<DecodedPicture> decoded = Decode(png);
  ASSERT_TRUE(decoded.ok()) << decoded.error().text;
  EXPECT_EQ(decoded.value().pixels, Picture24(kWidth, kHeight, [](int, int) {
                                      return Rgb{255, 255, 255};
                                    }).pixels);
}

// ---- refusals ----

Bytes GoodPng() {
  return PngBytes(64, 48, Form(PNG_COLOR_TYPE_RGB, 8), [](int x, int y) {
    return Rgb{uint8_t(x * 37 + y), uint8_t(y * 91 ^ x), uint8_t(x * y * 13)};  // noisy
  });
}

Bytes Cut(Bytes bytes, size_t keep) {
  bytes.resize(keep);
  return bytes;
}

// An IHDR with the given fields.
Bytes Ihdr(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType) {
  Bytes d(13, 0);
  for (int i = 0; i < 4; ++i) {
    d[i] = uint8_t(width >> (24 - 8 * i));
    d[4 + i] = uint8_t(height >> (24 - 8 * i));
  }
  d[8] = depth;
  d[9] = colorType;
  return d;
}

struct Refusal {
  const char* name;
  std::function<Bytes()> file;
  std::string text;     // the whole message ("Cannot load …") up to its last line break
  std::string caption;  // empty: the application's name
};

class PngRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(PngRefusal, NamesTheFileAndTheReason) {
  const Refusal& c = GetParam();
  ScratchDir dir;
  WriteBytes(dir.Path("bad.png"), c.file());
  Bytes staging(kAreaSize);
  const Result<size_t> logo = MakeLogoFromFile(dir.Path("bad.png"), staging);
  ASSERT_FALSE(logo.ok());
  EXPECT_EQ(logo.error().kind, ImageError::Kind::Refused);
  const UserMessage message = MessageFor(logo.error(), "bad.png");
  EXPECT_EQ(message.text, c.text);
  EXPECT_EQ(message.caption, c.caption);
}

std::string Because(const std::string& reason) {
  return "\r\nCannot load bad.png: " + reason + "\r\n";
}

INSTANTIATE_TEST_SUITE_P(
    Files, PngRefusal,
    testing::Values(
        Refusal{"empty_file", [] { return Bytes{}; }, Because("not a PNG file (no PNG signature)"),
                ""},
        Refusal{"another_format", [] { return Bmp24(4, 4, Colourful); },
                Because("not a PNG file (no PNG signature)"), ""},
        Refusal{"cut_in_the_pixels", [] { return Cut(GoodPng(), GoodPng().size() * 2 / 3); },
                Because("cannot decode it as a PNG file (the file ends before the picture does)"),
                ""},
        Refusal{"cut_after_the_pixels", [] { return Cut(GoodPng(), GoodPng().size() - 12); },
                Because("cannot decode it as a PNG file (the file ends before the picture does)"),
                ""},
        Refusal{"header_crc_wrong",
                [] {
                  Bytes b = GoodPng();
                  b[16 + 3] ^= 0x01;  // the width, under a CRC that no longer matches
                  return b;
                },
                Because("cannot decode it as a PNG file (IHDR: CRC error)"), ""},
        Refusal{"broken_compressed_pixels",
                [] { return WithPngChunk(GoodPng(), "IDAT", Bytes(40, 0xA5)); },
                Because("cannot decode it as a PNG file (IDAT: invalid window size (libpng))"), ""},
        Refusal{
            "zero_width", [] { return WithPngChunk(GoodPng(), "IHDR", Ihdr(0, 48, 8, 2)); },
            Because(
                "cannot decode it as a PNG file (Invalid IHDR data: Image width is zero in IHDR)"),
            ""},
        Refusal{
            "bit_depth_that_does_not_exist",
            [] { return WithPngChunk(GoodPng(), "IHDR", Ihdr(64, 48, 3, 2)); },
            Because(
                "cannot decode it as a PNG file (Invalid IHDR data: Invalid color type/bit depth "
                "combination in IHDR)"),
            ""},
        Refusal{"larger_than_the_decoders_take",
                [] {
                  return PngBytes(3000, 1865, Form(PNG_COLOR_TYPE_GRAY, 1),
                                  [](int, int) { return Rgb{}; });
                },
                "Out of memory!", "Image Size Error!"},
        Refusal{"huge_header_over_tiny_pixels",
                [] { return WithPngChunk(GoodPng(), "IHDR", Ihdr(60000, 60000, 8, 6)); },
                "Out of memory!", "Image Size Error!"},
        Refusal{"wider_than_a_logo",
                [] {
                  return PngBytes(70000, 1, Form(PNG_COLOR_TYPE_GRAY, 1),
                                  [](int, int) { return Rgb{}; });
                },
                Because("the picture is 70000 x 1 pixels; a logo is at most 65536 on either side"),
                ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lorvane
