#include "imaging/png_reader.h"

#include <png.h>

#include <cstring>
#include <utility>
#include <vector>

namespace lorvane {

namespace {

constexpr size_t kSignatureSize = 8;
constexpr uint64_t kRgbaBytes = 4;  // every row comes out of libpng as red, green, blue, alpha

// Chunks that would change the samples (gamma, chromaticities, colour profiles) or only
// describe the file: skipped unread, so a damaged one costs nothing either.
constexpr png_byte kIgnoredChunks[] =
    "gAMA\0cHRM\0sRGB\0iCCP\0sBIT\0bKGD\0hIST\0pHYs\0sPLT\0tIME\0tEXt\0zTXt\0iTXt\0eXIf";
constexpr int kIgnoredChunkCount = sizeof kIgnoredChunks / 5;

// Where libpng reads from and where its texts go; in the caller's frame.
struct PngSource {
  std::FILE* file;
  char warning[200];  // the latest, which often says what a fatal error is about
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
  if (std::fread(data, 1, length, source->file) == length) return;
  png_error(png, std::ferror(source->file) ? "the file cannot be read"
                                           : "the file ends before the picture does");
}

// Where the decoder puts the picture and its working rows; lives in the caller's frame,
// outside setjmp's reach.
struct PixelSink {
  DecodedPicture* picture;
  std::vector<uint8_t>* rgba;  // one row, or every row of an interlaced picture
};

// One row of red-green-blue-alpha pixels laid on white, as blue-green-red.
void StoreRow(const uint8_t* rgba, uint64_t width, uint8_t* bgr) {
  for (uint64_t x = 0; x < width; ++x, rgba += kRgbaBytes, bgr += 3) {
    const uint8_t alpha = rgba[3];
    if (alpha == 255) {
      bgr[0] = rgba[2];
      bgr[1] = rgba[1];
      bgr[2] = rgba[0];
    } else {
      bgr[0] = OnWhitePaper(rgba[2], alpha);
      bgr[1] = OnWhitePaper(rgba[1], alpha);
      bgr[2] = OnWhitePaper(rgba[0], alpha);
    }
  }
}

// Every colour type and depth comes out as 8-bit red, green, blue and alpha: palettes and
// low depths expanded, transparent colours made alpha, 16 bits scaled, grey copied to all
// three, and an opaque alpha added where there is none. Returns the number of passes.
int AskForRgbaRows(png_structp png, png_infop info) {
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return passes;
}

// The only function that holds libpng's recovery point. Its frame holds no object with a
// destructor, so the jump back skips nothing; every error becomes a status right here.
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
  const uint64_t width = png_get_image_width(png, info);
  const uint64_t height = png_get_image_height(png, info);
  if (!DecodedPictureFits(width, height)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return DecodeStatus::TooLarge;
  }
  const int passes = AskForRgbaRows(png, info);
  const uint64_t rowBytes = width * kRgbaBytes;
  if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "unexpected row layout");
  const uint64_t stride = DibRowStride(int64_t(width), 24);
  uint8_t* rows = AllocateZeroed(sink->picture->pixels, stride * height);
  // An interlaced picture comes in passes over every row, so all its rows are kept.
  uint8_t* rgba = AllocateZeroed(*sink->rgba, rowBytes * (passes > 1 ? height : 1));
  if (rows == nullptr || rgba == nullptr) {
    png_destroy_read_struct(&png, &info, nullptr);
    return DecodeStatus::NoMemory;
  }
  const uint64_t step = passes > 1 ? rowBytes : 0;
  for (int pass = 0; pass < passes; ++pass) {
    const bool last = pass == passes - 1;
    for (uint64_t y = 0; y < height; ++y) {
      png_read_row(png, rgba + y * step, nullptr);
      if (last) StoreRow(rgba + y * step, width, rows + (height - 1 - y) * stride);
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

Result<DecodedPicture> DecodePngStream(std::FILE* file) {
  png_byte signature[kSignatureSize];
  if (std::fread(signature, 1, kSignatureSize, file) != kSignatureSize ||
      png_sig_cmp(signature, 0, kSignatureSize) != 0)
    return ImageError::Reason("not a PNG file (no PNG signature)");
  DecodedPicture picture;
  std::vector<uint8_t> rgba;
  PixelSink sink{&picture, &rgba};
  PngSource source{file, {}, {}};
  const DecodeStatus status = RunDecoder(&source, &sink);
  return DecodeOutcome(status, std::move(picture), "PNG", source.message);
}

}  // namespace lorvane
