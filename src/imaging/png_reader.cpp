#include "imaging/png_reader.h"

#include <png.h>

#include <cstring>
#include <utility>
#include <vector>

namespace lorvane {

namespace {

constexpr size_t kSignatureSize = 8;

// Chunks that would change the samples (gamma, chromaticities, colour profiles) or only
// describe the file: skipped unread, so a damaged one costs nothing either.
constexpr png_byte kIgnoredChunks[] =
    "gAMA\0cHRM\0sRGB\0iCCP\0sBIT\0bKGD\0hIST\0pHYs\0sPLT\0tIME\0tEXt\0zTXt\0iTXt\0eXIf";
constexpr int kIgnoredChunkCount = sizeof kIgnoredChunks / 5;

// Where libpng reads from and where its texts go; in the caller's frame.
struct PngSource {
  const ByteSource* file;
  uint64_t offset;         // of the next byte to read
  uint64_t width, height;  // of the picture, once its header was read
  char warning[200];       // the latest, which often says what a fatal error is about
  char message[400];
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

void ReadFromFile(png_structp png, png_bytep data, size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (source->file->ReadExactly(source->offset, {data, length})) {
    source->offset += length;
    return;
  }
  png_error(png, source->offset + length > source->file->size()
                     ? "the file ends before the picture does"
                     : "the file cannot be read");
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
    return DecodeStatus::Failed;
  }
  png_set_read_fn(png, source, ReadFromFile);
  png_set_sig_bytes(png, kSignatureSize);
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
  sink->picture->header.width = static_cast<int32_t>(width);
  sink->picture->header.height = static_cast<int32_t>(height);
  sink->picture->header.bitCount = 24;
  return DecodeStatus::Decoded;
}

}  // namespace

Result<DecodedPicture> DecodePng(const ByteSource& file) {
  png_byte signature[kSignatureSize];
  if (!file.ReadExactly(0, signature) || png_sig_cmp(signature, 0, kSignatureSize) != 0)
    return ImageError::Reason("not a PNG file (no PNG signature)");
  DecodedPicture picture;
  std::vector<uint8_t> bgra;
  PixelSink sink{&picture, &bgra};
  PngSource source{&file, kSignatureSize, 0, 0, {}, {}};
  const DecodeStatus status = RunDecoder(&source, &sink);
  return DecodeOutcome({status, source.message, source.width, source.height}, std::move(picture),
                       "PNG");
}

}  // namespace lorvane
