// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The PNG reader: every form of PNG gives exactly the picture (and so the logo) that a
// 24-bit bitmap of the same pixels gives; transparency is laid on white; broken and
// hostile files are refused with the reason, through the load command's road.
#include "imaging/png_reader.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "imaging/download_image.h"
#include "imaging/image_error.h"
#include "imaging/logo_file.h"
#include "support/cli_run.h"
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

// The odd sizes also give padding: a 37-pixel row of 24-bit bitmap data is 111 bytes, rounded up
// to 112.
constexpr int kWidth = 37, kHeight = 23;  // odd sizes: padded rows, uneven interlace passes

// Decodes from memory, with no file involved, so these tests check the reader apart from the load
// path.
Result<DecodedPicture> Decode(const Bytes& file) {
  return DecodePng(MemorySource(file));
}

// The uint8_t casts wrap each channel modulo 256, so every channel is a full 8-bit value and only
// 8-bit-or-deeper colour forms hold it exactly.
Rgb Colourful(int x, int y) {
  return Rgb{uint8_t(x * 7 + y * 3), uint8_t((x * y) % 256), uint8_t(255 - x * 5)};
}

// At most `count` distinct colours, as a palette of that size holds.
PixelFn FewColours(int count) {
  // k ranges over 0 to count-1, so the picture never has more colours than a palette of `count`
  // entries can hold; at 37 x 23 it has at most 35.
  return [count](int x, int y) {
    const int k = (x / 3 + y) % count;
    return Rgb{uint8_t(37 * k), uint8_t(255 - 29 * k), uint8_t(k % 2 ? 200 : 15)};
  };
}

// Grey levels that `depth` bits hold exactly.
PixelFn GreyLevels(int depth) {
  return [depth](int x, int y) {
    // The 16-bit form is capped to 8-bit levels because the decoded picture has 8 bits a channel.
    // For depth 2, top is 3 and the levels are 0, 85, 170 and 255.
    const int top = (1 << std::min(depth, 8)) - 1;
    const auto level = uint8_t(((x + 2 * y) % (top + 1)) * 255 / top);
    return Rgb{level, level, level};
  };
}

// Alpha that is 0, 255 and between, in a pattern.
uint8_t Patchy(int x, int y) {
  // Includes 1 as well as 0, so a nearly clear pixel is tested against a fully clear one.
  constexpr uint8_t kLevels[] = {0, 255, 64, 128, 255, 1};
  return kLevels[(x + y * 5) % 6];
}

// The expected values are a white-background blend rounded to the nearest level. For example, 100
// at alpha 128 gives (100·128 + 255·127) / 255 = 177.2, which rounds to 177. Alpha 0 gives white
// whatever the sample is.
TEST(PngReader, OpacityOnWhitePaperIsTheWeightedMixRounded) {
  struct Mix {
    uint8_t sample, alpha, shown;
  };
  // 0 at alpha 128 gives 127 and at alpha 127 gives 128, so an off-by-one in the weight shows up
  // in the last digit.
  const Mix cases[] = {{0, 0, 255},   {77, 0, 255},   {0, 255, 0},     {200, 255, 200},
                       {0, 128, 127}, {0, 127, 128},  {100, 128, 177}, {200, 64, 241},
                       {2, 64, 192},  {255, 37, 255}, {1, 1, 254}};
  for (const Mix& m : cases)
    EXPECT_EQ(OnWhitePaper(m.sample, m.alpha), m.shown)
        << int(m.sample) << " at alpha " << int(m.alpha);
}

// One PNG encoding paired with pixels it stores without loss, so the decoder must match the bitmap
// byte for byte.
struct FormCase {
  const char* name;
  PngForm form;
  PixelFn pixels;  // colours the form holds exactly
};

class PngForms : public testing::TestWithParam<FormCase> {};

// Checks two roads: the decoder's own picture, and the logo built from the file on disk, which
// must equal a 24-bit bitmap's.
TEST_P(PngForms, GiveThePictureAndTheLogoOfTheSameBitmap) {
  const FormCase& c = GetParam();
  Result<DecodedPicture> decoded = Decode(PngBytes(kWidth, kHeight, c.form, c.pixels));
  ASSERT_TRUE(decoded.ok()) << decoded.error().text;
  const testing_support::Picture bitmap = Picture24(kWidth, kHeight, c.pixels);
  EXPECT_EQ(decoded.value().header.width, kWidth);
  EXPECT_EQ(decoded.value().header.height, kHeight);
  EXPECT_EQ(decoded.value().header.bitCount, 24);
  // Comparing the raw pixel bytes checks row order and padding as well as colour.
  EXPECT_EQ(decoded.value().pixels, bitmap.pixels);

  ScratchDir dir;
  WriteBytes(dir.Path("p.png"), PngBytes(kWidth, kHeight, c.form, c.pixels));
  WriteBytes(dir.Path("p.bmp"), Bmp24(kWidth, kHeight, c.pixels));
  // The empty check stops two failed conversions from comparing equal.
  const Bytes logo = LogoOfFile(dir.Path("p.png"));
  ASSERT_FALSE(logo.empty());
  EXPECT_EQ(logo, LogoOfFile(dir.Path("p.bmp")));
}

// The fourth field is the transparent key colour and the fifth writes gamma and chromaticity
// chunks. Both are off here.
PngForm Form(int colorType, int depth, bool interlaced = false) {
  return {colorType, depth, interlaced, std::nullopt, false};
}

// grey16 uses 8-bit levels, which a 16-bit sample holds exactly. The _opaque cases pass no alpha
// function, so an alpha form must decode like its opaque twin. The last case writes gamma and
// chromaticity chunks but still expects the plain pixels.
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
  // The expected picture comes from the same OnWhitePaper as the reader, applied to each channel
  // with that pixel's alpha.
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
  // Null for forms whose transparency comes from a key colour instead.
  AlphaFn alpha;     // per pixel, for forms with alpha and palettes
  PixelFn expected;  // the bitmap's pixels
};

class PngTransparency : public testing::TestWithParam<TransparencyCase> {};

// The bitmap holds the blended colours the PNG should decode to, so both the decoded pixels and
// the finished logo are compared against it.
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
    // Non-key pixels always have green 40, never the key's 20, so only the pixels meant as the key
    // can match it.
    const Rgb c = (x + y) % 3 == 0 ? key : Rgb{uint8_t(x * 6), 40, uint8_t(y * 9)};
    return (clearKey && c == key) ? Rgb{255, 255, 255} : c;
  };
}

const Rgb kKey{10, 20, 30};
const Rgb kGreyKey{85, 85, 85};

PixelFn GreyWithKey(bool clearKey) {
  return [=](int x, int y) {
    // Unlike the keyed colours, the 2-bit levels include 85, which is the key. Those pixels are
    // cleared too, because clearing compares by value, as a tRNS key does.
    const Rgb c = (x + y) % 3 == 0 ? kGreyKey : GreyLevels(2)(x, y + 1);
    return (clearKey && c == kGreyKey) ? Rgb{255, 255, 255} : c;
  };
}

uint8_t ClearWhereKey(int x, int y) {
  // Only fully clear or fully opaque. This checks that interlaced passes land their alpha on the
  // right pixels.
  return (x + y) % 3 == 0 ? 0 : 255;
}

// Key cases pass no alpha. Their expected pixels are the same colours with every key match turned
// white.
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

// With alpha 0 everywhere, every channel blends to 255, whatever colour is stored under it.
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
  // The noisy pixels keep the compressed data from shrinking to a few bytes, so the cuts below can
  // land inside it.
  return PngBytes(64, 48, Form(PNG_COLOR_TYPE_RGB, 8), [](int x, int y) {
    return Rgb{uint8_t(x * 37 + y), uint8_t(y * 91 ^ x), uint8_t(x * y * 13)};  // noisy
  });
}

// Takes the bytes by value, so the caller's file is left whole.
Bytes Cut(Bytes bytes, size_t keep) {
  bytes.resize(keep);
  return bytes;
}

// An IHDR with the given fields.
Bytes Ihdr(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType) {
  // The 13 IHDR data bytes: big-endian width and height, then bit depth and colour type.
  // Compression, filter and interlace stay zero.
  Bytes d(13, 0);
  for (int i = 0; i < 4; ++i) {
    d[i] = uint8_t(width >> (24 - 8 * i));
    d[4 + i] = uint8_t(height >> (24 - 8 * i));
  }
  d[8] = depth;
  d[9] = colorType;
  return d;
}

// One bad file and the exact message and caption the load path should give for it.
struct Refusal {
  const char* name;
  std::function<Bytes()> file;
  std::string text;     // the whole message ("Cannot load …") up to its last line break
  std::string caption;  // empty: the application's name
};

class PngRefusal : public testing::TestWithParam<Refusal> {};

// Goes through MakeLogoFromFile and MessageFor, as the load command does. The error kind must be
// Refused for every case, even the out-of-memory ones.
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

// The message names the file and wraps the reason in CR LF pairs.
std::string Because(const std::string& reason) {
  return "\r\nCannot load bad.png: " + reason + "\r\n";
}

// Cutting 12 bytes drops the 12-byte IEND chunk. The two oversized cases give the short message
// and caption used for pictures too large to load, not a reason naming the file.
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
                  // Offset 16 is past the 8-byte signature and IHDR's length and type. Plus 3 is
                  // the low byte of the width.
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
                  // 1-bit grey keeps the file small. At three bytes a pixel the decoded rows come
                  // to 16,785,000 bytes, just over the 16,777,215 limit the command-line test
                  // names.
                  return PngBytes(3000, 1865, Form(PNG_COLOR_TYPE_GRAY, 1),
                                  [](int, int) { return Rgb{}; });
                },
                "Out of memory!", "Image Size Error!"},
        Refusal{"huge_header_over_tiny_pixels",
                [] { return WithPngChunk(GoodPng(), "IHDR", Ihdr(60000, 60000, 8, 6)); },
                "Out of memory!", "Image Size Error!"},
        Refusal{"wider_than_a_logo",
                [] {
                  // Wider than a logo's 65536-pixel side, so refused by size with the dimensions
                  // in the message.
                  return PngBytes(70000, 1, Form(PNG_COLOR_TYPE_GRAY, 1),
                                  [](int, int) { return Rgb{}; });
                },
                Because("the picture is 70000 x 1 pixels; a logo is at most 65536 on either side"),
                ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- work and memory bounded by the picture ----

// A file in memory that counts what is read of it.
class CountingSource : public ByteSource {
 public:
  // Wraps MemorySource and records each read, so tests can bound both the total read and the
  // largest single request.
  explicit CountingSource(const Bytes& bytes) : file_(bytes) {}
  uint64_t size() const override { return file_.size(); }
  size_t ReadAt(uint64_t offset, std::span<uint8_t> out) const override {
    // Counts what was asked for, even when the read returns less near the end of the file.
    largestRequest = std::max<uint64_t>(largestRequest, out.size());
    const size_t n = file_.ReadAt(offset, out);
    bytesRead += n;
    return n;
  }
  // Mutable because ReadAt is const in ByteSource.
  mutable uint64_t bytesRead = 0;
  mutable uint64_t largestRequest = 0;  // a reader's buffer is at least this large

 private:
  MemorySource file_;
};

// The data of the first chunk of `type`.
Bytes ChunkData(const Bytes& png, std::string_view type) {
  // Chunks begin after the 8-byte signature. Each has 12 bytes of overhead: a big-endian length,
  // the type and a CRC.
  for (size_t at = 8; at + 12 <= png.size();) {
    const size_t length =
        size_t(png[at]) << 24 | size_t(png[at + 1]) << 16 | size_t(png[at + 2]) << 8 | png[at + 3];
    if (std::string_view(reinterpret_cast<const char*>(&png[at + 4]), 4) == type)
      return Bytes(png.begin() + long(at + 8), png.begin() + long(at + 8 + length));
    at += 12 + length;
  }
  ADD_FAILURE() << "no " << type << " chunk";
  return {};
}

// The same file whose compressed image data goes on for `extra` bytes after the last row's
// (stored, so the file grows by as much). libpng takes such data as surplus, not as an error.
Bytes WithDataPastTheLastRow(const Bytes& png, size_t extra) {
  const Bytes compressed = ChunkData(png, "IDAT");  // one chunk in files this small
  // A 1 MiB buffer is enough for the filtered rows of the small test pictures.
  Bytes rows(1 << 20);
  uLongf rowsSize = rows.size();
  EXPECT_EQ(uncompress(rows.data(), &rowsSize, compressed.data(), compressed.size()), Z_OK);
  rows.resize(rowsSize);
  // The filler goes after the last row's filtered bytes, inside the same zlib stream.
  rows.resize(rows.size() + extra, 0x5A);
  uLongf size = compressBound(rows.size());
  Bytes stored(size);
  // Stored blocks at level 0 keep the padding from compressing away, so the file really grows by
  // about `extra`.
  EXPECT_EQ(compress2(stored.data(), &size, rows.data(), rows.size(), Z_NO_COMPRESSION), Z_OK);
  stored.resize(size);
  return WithPngChunk(png, "IDAT", stored);
}

class DataPastTheLastRow : public testing::TestWithParam<TransparencyCase> {};

// However long the compressed data goes on after the last row, reading stops about there:
// the picture is the same, and what is read is bounded by the picture, not by the file.
TEST_P(DataPastTheLastRow, IsNotRead) {
  // The same cases as the transparency tests, so the early stop is checked for opaque, alpha,
  // interlaced and palette files.
  const TransparencyCase& c = GetParam();
  const Bytes clean = PngBytes(kWidth, kHeight, c.form, c.pixels, c.alpha);
  const Bytes padded = WithDataPastTheLastRow(clean, 1 << 20);
  CountingSource file(padded);
  Result<DecodedPicture> decoded = DecodePng(file);
  ASSERT_TRUE(decoded.ok()) << decoded.error().text;
  EXPECT_EQ(decoded.value().pixels, Picture24(kWidth, kHeight, c.expected).pixels);
  // The 64 KiB margin allows for read-ahead. Reading the whole 1 MiB of padding would break this
  // bound.
  EXPECT_LT(file.bytesRead, clean.size() + 64 * 1024) << "of a file of " << padded.size();
}

// Interlaced cases check that reading stops after the last pass, not after the last row.
INSTANTIATE_TEST_SUITE_P(
    Forms, DataPastTheLastRow,
    testing::Values(
        TransparencyCase{"opaque", Form(PNG_COLOR_TYPE_RGB, 8), Colourful, nullptr, Colourful},
        TransparencyCase{"transparent", Form(PNG_COLOR_TYPE_GRAY_ALPHA, 16), GreyLevels(8), Patchy,
                         LaidOnWhite(GreyLevels(8), Patchy)},
        // 23 rows: the last is not in the last pass
        TransparencyCase{"interlaced_transparent", Form(PNG_COLOR_TYPE_RGB_ALPHA, 8, true),
                         Colourful, Patchy, LaidOnWhite(Colourful, Patchy)},
        TransparencyCase{"interlaced_palette", Form(PNG_COLOR_TYPE_PALETTE, 8, true),
                         FewColours(40), Patchy, LaidOnWhite(FewColours(40), Patchy)}),
    [](const auto& info) { return std::string(info.param.name); });

// Stopping early must not hide a truncated file. Cuts of 12 bytes (IEND), 4 bytes (part of a CRC)
// and 100,000 bytes (inside the padding) are all refused.
TEST(PngReader, AFileCutShortAfterDataPastItsLastRowIsStillRefused) {
  const Bytes padded = WithDataPastTheLastRow(GoodPng(), 1 << 20);
  for (const size_t cut : {size_t{12}, size_t{4}, size_t{100'000}}) {
    Result<DecodedPicture> decoded = Decode(Cut(padded, padded.size() - cut));
    ASSERT_FALSE(decoded.ok()) << cut;
    EXPECT_EQ(decoded.error().text,
              "cannot decode it as a PNG file (the file ends before the picture does)")
        << cut;
  }
}

// The file with a chunk of `type` holding `data` right after its header chunk.
Bytes WithChunkAfterHeader(const Bytes& png, std::string_view type, const Bytes& data) {
  // 33 bytes: the 8-byte signature, then IHDR's 12 bytes of overhead and 13 of data.
  constexpr size_t kHeaderEnd = 8 + 12 + 13;  // the signature and IHDR
  Bytes chunk(12 + data.size(), 0);
  for (int i = 0; i < 4; ++i) chunk[i] = uint8_t(data.size() >> (24 - 8 * i));
  std::copy(type.begin(), type.end(), chunk.begin() + 4);
  std::copy(data.begin(), data.end(), chunk.begin() + 8);
  // The CRC covers the chunk type and data but not the length. It starts from zlib's initial crc32
  // value.
  const uLong crc = crc32(crc32(0, nullptr, 0), chunk.data() + 4, uInt(4 + data.size()));
  for (int i = 0; i < 4; ++i) chunk[8 + data.size() + i] = uint8_t(crc >> (24 - 8 * i));
  Bytes out(png.begin(), png.begin() + kHeaderEnd);
  out.insert(out.end(), chunk.begin(), chunk.end());
  out.insert(out.end(), png.begin() + kHeaderEnd, png.end());
  return out;
}

// Copies the characters as bytes, so embedded NULs survive.
Bytes Text(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// Chunks that only describe the file are skipped as they are read: one that claims eight
// megabytes in a file of a hundred bytes never gets a buffer of its claim, and a real one
// leaves the picture as it was.
TEST(PngReader, ChunksThatDescribeTheFileAreSkippedUnheld) {
  // The lengths are passed explicitly because the literals hold NUL bytes, which would otherwise
  // end the string early.
  const Bytes calibration =
      Text(std::string("counts\0\0\0\0\0\0\0\0\xFF\0\x02m\0"
                       "0\0"
                       "1",
                       22));
  const Bytes scale =
      Text(std::string("\x01"
                       "0.5\0"
                       "0.25",
                       9));
  for (const auto& [type, data] : {std::pair{"pCAL", calibration}, std::pair{"sCAL", scale}}) {
    // Only the signature and IHDR are kept. A chunk header claims far more data than follows, and
    // 80 filler bytes stand in for it.
    Bytes claim = Cut(GoodPng(), 8 + 12 + 13);
    const Bytes header{0x00, 0x7A, 0x11, 0x00};  // 7,999,744 bytes, under libpng's chunk limit
    claim.insert(claim.end(), header.begin(), header.end());
    claim.insert(claim.end(), type, type + 4);
    claim.resize(claim.size() + 80, 'x');
    CountingSource claimed(claim);
    Result<DecodedPicture> refused = DecodePng(claimed);
    ASSERT_FALSE(refused.ok()) << type;
    EXPECT_EQ(refused.error().text,
              "cannot decode it as a PNG file (the file ends before the picture does)");
    // No single read asks for more than 64 KiB, so the claimed length never sizes a read.
    EXPECT_LE(claimed.largestRequest, 64u * 1024) << type << " in a file of " << claim.size();

    // A well-formed chunk of the same type is inserted before the pixel data and must leave the
    // decoded pixels unchanged.
    Result<DecodedPicture> real = Decode(WithChunkAfterHeader(GoodPng(), type, data));
    ASSERT_TRUE(real.ok()) << type << ": " << real.error().text;
    EXPECT_EQ(real.value().pixels, Decode(GoodPng()).value().pixels) << type;
  }
}

// Too large is said as such on the command line, with the sizes; the message box stays the
// one a JPEG file too large shows.
TEST(PngReader, APictureTooLargeIsRefusedAsTooLargeOnTheCommandLine) {
  struct Case {
    const char* name;
    std::function<Bytes()> file;
    std::string line;
  };
  // The first two cases give sizes against the decoded-bytes limit. The last two give the
  // logo-side refusal, which is checked before the decoder's own width limits.
  const Case cases[] = {
      {"decoded_rows_over_the_limit",
       [] {
         // 1-bit grey keeps the file itself small. The refusal comes from the decoded size, not
         // the file size.
         return PngBytes(3000, 1865, Form(PNG_COLOR_TYPE_GRAY, 1), [](int, int) { return Rgb{}; });
       },
       "the picture is too large: 3000 x 1865 pixels need more than the 16777215 bytes a "
       "decoded PNG file may take"},
      {"header_over_tiny_pixels",
       [] { return WithPngChunk(GoodPng(), "IHDR", Ihdr(60000, 60000, 8, 6)); },
       "the picture is too large: 60000 x 60000 pixels need more than the 16777215 bytes a "
       "decoded PNG file may take"},
      {"wider_than_libpng_takes_by_default",
       [] { return WithPngChunk(GoodPng(), "IHDR", Ihdr(8'000'000, 1, 1, 0)); },
       "the picture is 8000000 x 1 pixels; a logo is at most 65536 on either side"},
      {"taller_than_a_logo", [] { return WithPngChunk(GoodPng(), "IHDR", Ihdr(1, 100'000, 8, 0)); },
       "the picture is 1 x 100000 pixels; a logo is at most 65536 on either side"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    WriteBytes(dir.Path("big.png"), c.file());
    const testing_support::CliOutcome o =
        testing_support::RunCliIn(dir, {"convert", "big.png", "out.pcx"});
    EXPECT_EQ(o.status, 1) << c.name;
    // On the command line the message is a single line with no CR LF framing, unlike the message
    // text.
    EXPECT_EQ(o.err, "Cannot load big.png: " + c.line + "\n") << c.name;
  }
  // A refused conversion leaves no output file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.Path("out.pcx")));
}

}  // namespace
}  // namespace lorvane
