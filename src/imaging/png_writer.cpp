// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/png_writer.h"

#include <png.h>

#include <cstdio>
#include <new>

namespace lorvane {

namespace {

// The growing file and the text of libpng's fatal error; in the caller's frame.
struct PngTarget {
  std::vector<uint8_t>* bytes;
  char message[200];
};

[[noreturn]] void ExitToRecovery(png_structp png, png_const_charp text) {
  auto* target = static_cast<PngTarget*>(png_get_error_ptr(png));
  std::snprintf(target->message, sizeof target->message, "%s", text);
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

void AppendToFile(png_structp png, png_bytep data, size_t length) {
  auto* target = static_cast<PngTarget*>(png_get_io_ptr(png));
  bool appended = true;
  try {
    target->bytes->insert(target->bytes->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    appended = false;
  }
  if (!appended) png_error(png, "out of memory");
}

void NothingToFlush(png_structp) {}

// The only function that holds libpng's recovery point; its frame holds no object with a
// destructor, so the jump back skips nothing. True when the file was made.
bool RunEncoder(PngTarget* target, const DotImage* dots, png_bytep* rows) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, target, ExitToRecovery, IgnoreWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, target, AppendToFile, NothingToFlush);
  // One-bit grey: 0 is black and 1 is white, as in the logo's own bits.
  png_set_IHDR(png, info, dots->width, dots->height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

Result<std::vector<uint8_t>> EncodeDotsPng(const DotImage& dots) {
  std::vector<uint8_t> file;
  PngTarget target{&file, "no dots to write"};
  std::vector<png_bytep> rows(dots.height);
  for (uint32_t y = 0; y < dots.height; ++y)
    rows[y] = const_cast<png_bytep>(dots.rows.data() + size_t(y) * dots.bytesPerRow);
  if (dots.width == 0 || dots.height == 0 || !RunEncoder(&target, &dots, rows.data()))
    return ImageError::Reason(FormatText("cannot make its PNG file (%s)", target.message));
  return file;
}

}  // namespace lorvane
