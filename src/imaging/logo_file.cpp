#include "imaging/logo_file.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "files/input_file.h"
#include "imaging/bmp_reader.h"
#include "imaging/jpeg_decoder.h"
#include "imaging/logo_converter.h"
#include "imaging/picture_fit.h"
#include "imaging/png_reader.h"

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
    {"pcx", ImageFileType::Pcx},   {"bmp", ImageFileType::Bmp}, {"jpg", ImageFileType::Jpeg},
    {"jpeg", ImageFileType::Jpeg}, {"png", ImageFileType::Png},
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

// The picture as it is, or fitted to `fitWidth` when it is wider, becomes the logo.
Result<size_t> ConvertPicture(const DibHeader& header, std::span<const uint8_t> pixels,
                              std::span<uint8_t> staging, uint32_t fitWidth) {
  if (!NeedsFitting(header.width, fitWidth)) return ConvertToLogo(header, pixels, staging);
  Result<DecodedPicture> fitted = FitPicture(header, pixels, fitWidth);
  if (!fitted.ok()) return fitted.error();
  return ConvertToLogo(fitted.value().header, fitted.value().pixels, staging);
}

Result<size_t> ConvertBitmapFile(const InputFile& file, std::span<uint8_t> staging,
                                 uint32_t fitWidth) {
  // Before its pixels are read, a picture must be one the fit can scale, or, as it is, one
  // a logo can take.
  const auto check = [fitWidth](const DibHeader& header) {
    return NeedsFitting(header.width, fitWidth) ? CheckFittablePicture(header)
                                                : CheckLogoPicture(header);
  };
  CBaseImage image;
  if (Result<Done> loaded = image.LoadBitmap(file, check); !loaded.ok()) return loaded.error();
  return ConvertPicture(image.header(), image.pixels(), staging, fitWidth);
}

// A decoded picture's logo; its decoder's warnings go to `warnings` when it gave one.
Result<size_t> ConvertDecoded(Result<DecodedPicture> decoded, std::span<uint8_t> staging,
                              uint32_t fitWidth, std::vector<std::string>* warnings) {
  if (!decoded.ok()) return decoded.error();
  const DecodedPicture& picture = decoded.value();
  Result<size_t> logo = ConvertPicture(picture.header, picture.pixels, staging, fitWidth);
  if (logo.ok() && warnings)
    warnings->insert(warnings->end(), picture.warnings.begin(), picture.warnings.end());
  return logo;
}

Result<size_t> MakeLogoOfType(ImageFileType type, const InputFile& file, std::span<uint8_t> staging,
                              uint32_t fitWidth, std::vector<std::string>* warnings) {
  switch (type) {
    case ImageFileType::Pcx:
      return TakePcxFile(file, staging);
    case ImageFileType::Bmp:
      return ConvertBitmapFile(file, staging, fitWidth);
    case ImageFileType::Jpeg:
      return ConvertDecoded(DecodeJpegForLogo(file, fitWidth), staging, fitWidth, warnings);
    case ImageFileType::Png:
      return ConvertDecoded(DecodePng(file), staging, fitWidth, warnings);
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
                                uint32_t fitWidth, std::vector<std::string>* warnings) {
  const InputFile file(path);
  if (file.failure() == InputFailure::kNotRegular) return ImageError::Reason(file.reason());
  if (!file.isOpen()) return ImageError::FileNotFound();
  const std::optional<ImageFileType> type = ImageFileTypeOf(path);
  if (!type) return ImageError::Reason("its name does not end in .pcx, .bmp, .jpg, .jpeg or .png");
  // Whatever a file claims, running out of memory refuses this file and nothing more.
  try {
    return MakeLogoOfType(*type, file, staging, fitWidth, warnings);
  } catch (const std::bad_alloc&) {
    return ImageError::Reason("not enough memory to load it");
  }
}

}  // namespace lorvane
