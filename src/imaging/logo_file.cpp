#include "imaging/logo_file.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "files/input_file.h"
#include "imaging/bmp_reader.h"
#include "imaging/jpeg_decoder.h"
#include "imaging/logo_converter.h"

namespace lorvane {

namespace {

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
    {"pcx", ImageFileType::Pcx},
    {"bmp", ImageFileType::Bmp},
    {"jpg", ImageFileType::Jpeg},
    {"jpeg", ImageFileType::Jpeg},
};

// A one-bit PCX file is its own logo, stored unchanged; only its bits-per-pixel byte is
// looked at (a file too short to have one counts as 0 bits).
Result<size_t> TakePcxFile(const InputFile& file, std::span<uint8_t> staging) {
  const uint64_t size = file.size();
  if (size > staging.size())
    return ImageError::Reason(
        FormatText("the file is %llu bytes, more than the %zu a logo may take",
                   static_cast<unsigned long long>(size), staging.size()));
  std::fill_n(staging.begin(), std::min<size_t>(staging.size(), kPcxBitsPerPixelOffset + 1), 0);
  // A file that changed size meanwhile (still being written) is not whole either.
  if (!file.ReadExactly(0, staging.first(size)) || file.ChangedSinceOpen())
    return ImageError::Reason("cannot read the whole file");
  const int bitsPerPixel =
      staging.size() > kPcxBitsPerPixelOffset ? staging[kPcxBitsPerPixelOffset] : 0;
  if (bitsPerPixel != 1)
    return ImageError::Message(FormatText("\r\nNot supported %dbits image file\r\n", bitsPerPixel));
  return size_t(size);
}

Result<size_t> ConvertBitmapFile(const InputFile& file, std::span<uint8_t> staging) {
  CBaseImage image;
  if (Result<Done> loaded = image.LoadBitmap(file, CheckLogoPicture); !loaded.ok())
    return loaded.error();
  return ConvertToLogo(image.header(), image.pixels(), staging);
}

Result<size_t> ConvertJpegFile(const InputFile& file, std::span<uint8_t> staging,
                               std::vector<std::string>* warnings) {
  Result<DecodedPicture> decoded = DecodeJpeg(file);
  if (!decoded.ok()) return decoded.error();
  Result<size_t> logo = ConvertToLogo(decoded.value().header, decoded.value().pixels, staging);
  if (logo.ok() && warnings)
    warnings->insert(warnings->end(), decoded.value().warnings.begin(),
                     decoded.value().warnings.end());
  return logo;
}

Result<size_t> MakeLogoOfType(ImageFileType type, const InputFile& file, std::span<uint8_t> staging,
                              std::vector<std::string>* warnings) {
  switch (type) {
    case ImageFileType::Pcx:
      return TakePcxFile(file, staging);
    case ImageFileType::Bmp:
      return ConvertBitmapFile(file, staging);
    case ImageFileType::Jpeg:
      return ConvertJpegFile(file, staging, warnings);
  }
  return ImageError::Reason("unknown file type");
}

}  // namespace

std::optional<ImageFileType> ImageFileTypeOf(std::string_view path) {
  for (const TypeRule& rule : kTypeRules)
    if (EndsWithNoCase(path, rule.ending)) return rule.type;
  return std::nullopt;
}

Result<size_t> MakeLogoFromFile(const std::string& path, std::span<uint8_t> staging,
                                std::vector<std::string>* warnings) {
  const InputFile file(path);
  if (file.failure() == InputFailure::kNotRegular) return ImageError::Reason(file.reason());
  if (!file.isOpen()) return ImageError::FileNotFound();
  const std::optional<ImageFileType> type = ImageFileTypeOf(path);
  if (!type) return ImageError::Reason("its name does not end in .pcx, .bmp, .jpg or .jpeg");
  // Whatever a file claims, running out of memory refuses this file and nothing more.
  try {
    return MakeLogoOfType(*type, file, staging, warnings);
  } catch (const std::bad_alloc&) {
    return ImageError::Reason("not enough memory to load it");
  }
}

}  // namespace lorvane
