#include "sim/png_output.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace lorvane::sim {

namespace {

// libpng reports errors by jumping back here; this frame holds no objects with destructors.
// Returns 0 when the file was written, 1 when libpng failed.
int EncodePng(std::FILE* file, uint32_t width, uint32_t height, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return 1;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return 1;
  }
  png_init_io(png, file);
  // One-bit grey: 0 is black and 1 is white, as in the logo's own bits.
  png_set_IHDR(png, info, width, height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return 0;
}

}  // namespace

std::string WriteLogoPng(const std::string& path, const PcxPicture& picture) {
  if (picture.rows.size() < size_t(picture.bytesPerLine) * picture.height) {
    return "the logo's rows are missing";
  }
  std::vector<png_bytep> rows(picture.height);
  for (uint32_t y = 0; y < picture.height; ++y) {
    rows[y] = const_cast<png_bytep>(picture.rows.data() + size_t(y) * picture.bytesPerLine);
  }
  const std::string temporary = path + ".part";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return "cannot create " + temporary + ": " + std::strerror(errno);
  const int failed = EncodePng(file, picture.width, picture.height, rows.data());
  const bool flushed = std::fflush(file) == 0;
  const int savedErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (failed || !flushed || !closed) {
    std::remove(temporary.c_str());
    return "cannot write " + path +
           (failed ? std::string(": PNG encoding failed")
                   : ": " + std::string(std::strerror(savedErrno)));
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    std::remove(temporary.c_str());
    return "cannot rename " + temporary + " to " + path + ": " + reason;
  }
  return "";
}

}  // namespace lorvane::sim
