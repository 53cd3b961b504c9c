#include "imaging/logo_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "imaging/bmp_reader.h"
#include "imaging/jpeg_decoder.h"
#include "imaging/logo_converter.h"
#include "imaging/picture_fit.h"
#include "imaging/png_reader.h"

namespace lorvane {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

constexpr size_t kPcxBitsPerPixelOffset = 3;

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(), [](char a, char b) {
    return std::tolower((unsigned char)a) == std::tolower((unsigned char)b);
  });
}

struct TypeRule {
  std::string_view ending;
  ImageFileType type;
};
constexpr TypeRule kTypeRules[] = {
    {"pcx", ImageFileType::Pcx},   {"bmp", ImageFileType::Bmp}, {"jpg", ImageFileType::Jpeg},
    {"jpeg", ImageFileType::Jpeg}, {"png", ImageFileType::Png},
};

// A one-bit PCX file is its own logo, stored unchanged; only its bits-per-pixel byte is
// looked at (a file too short to have one counts as 0 bits).
Result<size_t> TakePcxFile(std::FILE* file, std::span<uint8_t> staging) {
  struct stat st {};
  if (fstat(fileno(file), &st) != 0)
    return ImageError::Reason(FormatText("cannot read it (%s)", std::strerror(errno)));
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size > staging.size())
    return ImageError::Reason(
        FormatText("the file is %llu bytes, more than the %zu a logo may take",
                   static_cast<unsigned long long>(size), staging.size()));
  std::fill_n(staging.begin(), std::min<size_t>(staging.size(), kPcxBitsPerPixelOffset + 1), 0);
  const size_t got = std::fread(staging.data(), 1, size, file);
  // One more byte read would mean the file grew since it was measured: also not whole.
  if (got != size || std::ferror(file) || std::fgetc(file) != EOF)
    return ImageError::Reason("cannot read the whole file");
  const int bitsPerPixel =
      staging.size() > kPcxBitsPerPixelOffset ? staging[kPcxBitsPerPixelOffset] : 0;
  if (bitsPerPixel != 1)
    return ImageError::Message(FormatText("\r\nNot supported %dbits image file\r\n", bitsPerPixel));
  return size_t(size);
}

// The picture as it is, or fitted to `fitWidth` when it is wider, becomes the logo.
Result<size_t> ConvertPicture(const DibHeader& header, std::span<const uint8_t> pixels,
                              std::span<uint8_t> staging, uint32_t fitWidth) {
  if (!NeedsFitting(header.width, fitWidth)) return ConvertToLogo(header, pixels, staging);
  Result<DecodedPicture> fitted = FitPicture(header, pixels, fitWidth);
  if (!fitted.ok()) return fitted.error();
  return ConvertToLogo(fitted.value().header, fitted.value().pixels, staging);
}

Result<size_t> ConvertBitmapFile(const std::string& path, std::span<uint8_t> staging,
                                 uint32_t fitWidth) {
  CBaseImage image;
  if (Result<Done> loaded = image.LoadBitmapFile(path); !loaded.ok()) return loaded.error();
  return ConvertPicture(image.header(), image.pixels(), staging, fitWidth);
}

Result<size_t> ConvertDecoded(Result<DecodedPicture> decoded, std::span<uint8_t> staging,
                              uint32_t fitWidth) {
  if (!decoded.ok()) return decoded.error();
  return ConvertPicture(decoded.value().header, decoded.value().pixels, staging, fitWidth);
}

}  // namespace

std::optional<ImageFileType> ImageFileTypeOf(std::string_view path) {
  for (const TypeRule& rule : kTypeRules)
    if (EndsWithNoCase(path, rule.ending)) return rule.type;
  return std::nullopt;
}

Result<size_t> MakeLogoFromFile(const std::string& path, std::span<uint8_t> staging,
                                uint32_t fitWidth) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return ImageError::FileNotFound();
  const std::optional<ImageFileType> type = ImageFileTypeOf(path);
  if (!type) return ImageError::Reason("its name does not end in .pcx, .bmp, .jpg, .jpeg or .png");
  switch (*type) {
    case ImageFileType::Pcx:
      return TakePcxFile(file.get(), staging);
    case ImageFileType::Bmp:
      file.reset();
      return ConvertBitmapFile(path, staging, fitWidth);
    case ImageFileType::Jpeg:
      file.reset();
      return ConvertDecoded(DecodeJpegFile(path), staging, fitWidth);
    case ImageFileType::Png:
      return ConvertDecoded(DecodePngStream(file.get()), staging, fitWidth);
  }
  return ImageError::Reason("unknown file type");
}

}  // namespace lorvane
