// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/png_reader.h"

#include <png.h>

#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "imaging/logo_converter.h"

namespace lorvane {

namespace {

constexpr size_t kSignatureSize = 8;

// Every ancillary chunk that libpng knows but tRNS: they would change the samples (gamma,
// chromaticities, colour profiles) or only describe the file. Skipped as they are read, so
// none is ever held in a buffer of the size it claims, and a damaged one costs nothing.
constexpr png_byte kIgnoredChunks[] =
    "gAMA\0cHRM\0sRGB\0iCCP\0sBIT\0bKGD\0hIST\0pHYs\0sPLT\0tIME\0tEXt\0zTXt\0iTXt\0eXIf\0"
    "oFFs\0pCAL\0sCAL\0sTER";
constexpr int kIgnoredChunkCount = sizeof kIgnoredChunks / 5;

// libpng's own limits, set here rather than left to how it was built: no side longer than
// a logo's (a larger header is refused before libpng reads it, in the program's words), no
// chunk longer than libpng's usual 8,000,000 bytes, and no ancillary chunk kept (libpng
// counts the last place as taken, so 1 keeps none).
constexpr png_uint_32 kLongestChunk = 8'000'000;
constexpr png_uint_32 kKeptChunks = 1;

// Compressed image data that libpng may still take once the last row is complete. A stream
// that ends where the rows do needs a few bytes more (its end code and checksum); one that
// goes on only makes rows nobody asked for, however long it is, so reading stops there.
constexpr uint64_t kDataPastLastRow = 8 * 1024;

constexpr png_uint_32 kIdat = 0x49444154;  // "IDAT", as libpng numbers chunk types
constexpr const char* kFileEndsEarly = "the file ends before the picture does";
constexpr const char* kUnreadable = "the file cannot be read";

uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Where libpng reads from and where its texts go; in the caller's frame.
struct PngSource {
  const ByteSource* file;
  uint64_t offset = kSignatureSize;  // of the next byte to read
  uint64_t chunkEnd = 0;             // of the chunk being read, its CRC included
  uint64_t width = 0, height = 0;    // of the picture, once its header was read
  bool readingRows = false;
  uint64_t readPastLastRow = 0;  // bytes of image data read once the rows were complete
  bool stoppedPastLastRow = false;
  char warning[200] = {};  // the latest, which often says what a fatal error is about
  char message[400] = {};
};

// libpng's fatal errors come back here: keep the text, return to the recovery point. A
// header that fails its checks is one error ("Invalid IHDR data") after a warning for
// each check, so the latest warning is kept beside the error.
[[noreturn]] void ExitToRecovery(png_structp png, png_const_charp text) {
  auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
  std::snprintf(source->message, sizeof source->message, source->warning[0] ? "%s: %s" : "%s", text,
                source->warning);
  png_longjmp(png, 1);
}

// Warnings (a damaged ancillary chunk, say) do not stop decoding and print nothing.
void KeepWarning(png_structp png, png_const_charp text) {
  auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
  std::snprintf(source->warning, sizeof source->warning, "%s", text);
}

// True once every row of every pass has been read, and libpng only looks past them: for the
// end of the compressed data, then for the chunks after it.
bool PastTheLastRow(png_structp png, const PngSource& source) {
  return source.readingRows &&
         (png_get_current_pass_number(png) > 6 || png_get_current_row_number(png) >= source.height);
}

bool ReadingImageData(png_structp png) {
  return (png_get_io_state(png) & PNG_IO_MASK_LOC) == PNG_IO_CHUNK_DATA &&
         png_get_io_chunk_type(png) == kIdat;
}

void ReadFromFile(png_structp png, png_bytep data, size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (PastTheLastRow(png, *source) && ReadingImageData(png)) {
    source->readPastLastRow += length;
    if (source->readPastLastRow > kDataPastLastRow) {
      source->stoppedPastLastRow = true;
      png_longjmp(png, 1);
    }
  }
  const bool chunkHeader = (png_get_io_state(png) & PNG_IO_MASK_LOC) == PNG_IO_CHUNK_HDR;
  if (source->file->ReadExactly(source->offset, {data, length})) {
    source->offset += length;
    if (chunkHeader) source->chunkEnd = source->offset + Be32(data) + 4;
    return;
  }
  png_error(png, source->offset + length > source->file->size() ? kFileEndsEarly : kUnreadable);
}

// What is wrong with the chunks from `at` on, which were not read once reading stopped past
// the last row: nothing (null) when each lies inside the file and the last is IEND, so the
// file is as whole as libpng would have found it by reading them.
const char* FaultOfUnreadChunks(const ByteSource& file, uint64_t at) {
  uint8_t header[8];  // length, type
  for (;;) {
    if (at + sizeof header > file.size()) return kFileEndsEarly;
    if (!file.ReadExactly(at, header)) return kUnreadable;
    at += 12 + uint64_t(Be32(header));
    if (at > file.size()) return kFileEndsEarly;
    if (std::memcmp(header + 4, "IEND", 4) == 0) return nullptr;
  }
}

// Where the decoder puts the picture and its working rows; lives in the caller's frame,
// outside setjmp's reach.
struct PixelSink {
  DecodedPicture* picture;
  std::vector<uint8_t>* bgra;  // a transparent picture's rows: one, or all when interlaced
};

// One row of blue-green-red-alpha pixels laid on white, as blue-green-red.
void StoreOnPaper(const uint8_t* bgra, uint64_t width, uint8_t* bgr) {
  for (uint64_t x = 0; x < width; ++x, bgra += 4, bgr += 3) {
    const uint8_t alpha = bgra[3];
    for (int c = 0; c < 3; ++c) bgr[c] = alpha == 255 ? bgra[c] : OnWhitePaper(bgra[c], alpha);
  }
}

// Every colour type and depth comes out as 8-bit blue, green and red, the order of a
// bitmap's rows: palettes and low depths expanded, 16 bits scaled, grey copied to all three.
// A picture with transparency (an alpha channel, or transparent colours, made alpha) keeps
// its alpha after them. Returns the number of passes over the rows.
int AskForBitmapRows(png_structp png, png_infop info) {
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return passes;
}

bool HasTransparency(png_structp png, png_infop info) {
  return (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
         png_get_valid(png, info, PNG_INFO_tRNS) != 0;
}

// The only function that holds libpng's recovery point. Its frame holds no object with a
// destructor, so the jump back skips nothing; every error becomes a status right here.
// Opaque rows go straight into the picture's rows (each pass adds to them); transparent
// ones go through `bgra` and are laid on white once complete.
DecodeStatus RunDecoder(PngSource* source, PixelSink* sink) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, source, ExitToRecovery, KeepWarning);
  if (png == nullptr) return DecodeStatus::NoMemory;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return DecodeStatus::NoMemory;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return source->stoppedPastLastRow ? DecodeStatus::Decoded : DecodeStatus::Failed;
  }
  png_set_read_fn(png, source, ReadFromFile);
  png_set_sig_bytes(png, kSignatureSize);
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  png_set_chunk_malloc_max(png, kLongestChunk);
  png_set_chunk_cache_max(png, kKeptChunks);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, kIgnoredChunkCount);
  png_read_info(png, info);
  const uint64_t width = source->width = png_get_image_width(png, info);
  const uint64_t height = source->height = png_get_image_height(png, info);
  if (!DecodedPictureFits(width, height)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return DecodeStatus::TooLarge;
  }
  const bool transparent = HasTransparency(png, info);
  const int passes = AskForBitmapRows(png, info);
  const uint64_t rowBytes = width * (transparent ? 4 : 3);
  if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "unexpected row layout");
  const uint64_t stride = DibRowStride(int64_t(width), 24);
  uint8_t* rows = AllocateZeroed(sink->picture->pixels, stride * height);
  const uint64_t kept = transparent ? (passes > 1 ? height : 1) : 0;
  uint8_t* bgra = AllocateZeroed(*sink->bgra, rowBytes * kept);
  if (rows == nullptr || (kept > 0 && bgra == nullptr)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return DecodeStatus::NoMemory;
  }
  sink->picture->header.width = static_cast<int32_t>(width);
  sink->picture->header.height = static_cast<int32_t>(height);
  sink->picture->header.bitCount = 24;
  source->readingRows = true;
  for (int pass = 0; pass < passes; ++pass) {
    for (uint64_t y = 0; y < height; ++y) {
      uint8_t* bitmapRow = rows + (height - 1 - y) * stride;  // bottom-up
      if (!transparent) {
        png_read_row(png, bitmapRow, nullptr);
        continue;
      }
      uint8_t* row = bgra + (kept > 1 ? y * rowBytes : 0);
      png_read_row(png, row, nullptr);
      if (pass == passes - 1) StoreOnPaper(row, width, bitmapRow);
    }
  }
  png_read_end(png, nullptr);  // a file cut short after its pixels is refused too
  png_destroy_read_struct(&png, &info, nullptr);
  return DecodeStatus::Decoded;
}

// Too large, in words. The message box is the one a JPEG file too large shows; on a line
// of its own, "Out of memory!" would say something else, so the line gives the sizes alone.
ImageError PngTooLarge(uint64_t width, uint64_t height) {
  ImageError error = DecodedPictureTooLarge("PNG", width, height);
  error.detail = FormatText(
      "the picture is too large: %llu x %llu pixels need more than the %llu bytes a decoded "
      "PNG file may take",
      static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
      static_cast<unsigned long long>(kDecodedPixelLimit));
  error.detailAlone = true;
  return error;
}

// The refusal of a picture whose header chunk (the first chunk of every PNG file) gives a
// side no logo can have or more pixels than the decoders take; read before libpng sees the
// file, so such a picture is refused as too large rather than as a header libpng's limits
// reject. A file without that chunk in its place, or with a side of 0, is left to libpng.
std::optional<ImageError> RefusalBySize(const ByteSource& file) {
  uint8_t chunk[16];  // length, type, width, height
  if (!file.ReadExactly(kSignatureSize, chunk) || std::memcmp(chunk + 4, "IHDR", 4) != 0)
    return std::nullopt;
  const uint64_t width = Be32(chunk + 8);
  const uint64_t height = Be32(chunk + 12);
  if (width == 0 || height == 0) return std::nullopt;
  if (Result<Done> sides = CheckPictureSides(int64_t(width), int64_t(height)); !sides.ok())
    return sides.error();
  if (!DecodedPictureFits(width, height)) return PngTooLarge(width, height);
  return std::nullopt;
}

// After reading stopped past the last row: the rest of the file must still be whole, and a
// transparent picture's last row is laid on paper (the stop may come before it was).
Result<Done> FinishPastLastRow(const ByteSource& file, const PngSource& source,
                               const PixelSink& sink) {
  if (const char* fault = FaultOfUnreadChunks(file, source.chunkEnd))
    return ImageError::Reason(FormatText("cannot decode it as a PNG file (%s)", fault));
  const uint64_t rowBytes = 4 * source.width;
  if (!sink.bgra->empty())
    StoreOnPaper(sink.bgra->data() + sink.bgra->size() - rowBytes, source.width,
                 sink.picture->pixels.data());  // the bottom row, first in memory
  return Done{};
}

}  // namespace

Result<DecodedPicture> DecodePng(const ByteSource& file) {
  png_byte signature[kSignatureSize];
  if (!file.ReadExactly(0, signature) || png_sig_cmp(signature, 0, kSignatureSize) != 0)
    return ImageError::Reason("not a PNG file (no PNG signature)");
  if (std::optional<ImageError> refused = RefusalBySize(file)) return *refused;
  DecodedPicture picture;
  std::vector<uint8_t> bgra;
  PixelSink sink{&picture, &bgra};
  PngSource source{&file};
  const DecodeStatus status = RunDecoder(&source, &sink);
  if (status == DecodeStatus::TooLarge) return PngTooLarge(source.width, source.height);
  if (status == DecodeStatus::Decoded && source.stoppedPastLastRow)
    if (Result<Done> whole = FinishPastLastRow(file, source, sink); !whole.ok())
      return whole.error();
  return DecodeOutcome({status, source.message, source.width, source.height}, std::move(picture),
                       "PNG");
}

}  // namespace lorvane
