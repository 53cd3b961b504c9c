// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/logo_file.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "files/input_file.h"
#include "imaging/bmp_reader.h"
#include "imaging/jpeg_decoder.h"
#include "imaging/logo_converter.h"
#include "imaging/logo_slots.h"
#include "imaging/pcx_writer.h"
#include "imaging/picture_fit.h"
#include "imaging/picture_size.h"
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

// The room a load has left, and what a picture's header said its logo takes at least.
struct HeaderRoom {
  uint64_t roomBlocks = 0;
  uint64_t leastBlocks = 0;
};

// The picture as it is, or fitted to `fitWidth` when it is wider, becomes the logo.
Result<size_t> ConvertPicture(const DibHeader& header, std::span<const uint8_t> pixels,
                              std::span<uint8_t> staging, uint32_t fitWidth) {
  if (!NeedsFitting(header.width, fitWidth)) return ConvertToLogo(header, pixels, staging);
  Result<DecodedPicture> fitted = FitPicture(header, pixels, fitWidth);
  if (!fitted.ok()) return fitted.error();
  return ConvertToLogo(fitted.value().header, fitted.value().pixels, staging);
}

// Before its pixels are read, a picture must be one the fit can scale, or, as it is, one a
// logo can take.
Result<Done> CheckPictureHeader(const DibHeader& header, uint32_t fitWidth) {
  return NeedsFitting(header.width, fitWidth) ? CheckFittablePicture(header)
                                              : CheckLogoPicture(header);
}

// A picture whose header passed its checks, measured against the room the load has left
// (none asked for: nothing to measure). The load words the refusal.
Result<Done> MeasureAgainstRoom(const DibHeader& header, uint32_t fitWidth, HeaderRoom* room) {
  if (room == nullptr) return Done{};
  room->leastBlocks = LeastLogoBlocks(uint64_t(header.width), uint64_t(header.height), fitWidth);
  if (room->leastBlocks <= room->roomBlocks) return Done{};
  return ImageError::Reason("no room left in the download image");
}

// A JPEG or PNG picture whose declared size shows that its logo cannot fit is refused before
// it is decoded. A size its decoder or the checks would refuse is left to them, so such a
// file keeps its own message.
std::optional<ImageError> RefuseByDeclaredSize(const std::optional<PictureSize>& size,
                                               uint32_t fitWidth, HeaderRoom* room) {
  if (!size || !DecodedPictureFits(size->width, size->height)) return std::nullopt;
  DibHeader header;
  header.width = int32_t(size->width);
  header.height = int32_t(size->height);
  header.bitCount = 24;
  if (!CheckPictureHeader(header, fitWidth).ok()) return std::nullopt;
  Result<Done> measured = MeasureAgainstRoom(header, fitWidth, room);
  if (measured.ok()) return std::nullopt;
  return measured.error();
}

Result<size_t> ConvertBitmapFile(const InputFile& file, std::span<uint8_t> staging,
                                 uint32_t fitWidth, HeaderRoom* room) {
  const auto check = [fitWidth, room](const DibHeader& header) {
    Result<Done> checked = CheckPictureHeader(header, fitWidth);
    return checked.ok() ? MeasureAgainstRoom(header, fitWidth, room) : checked;
  };
  BitmapPicture image;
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

// A JPEG or PNG file: refused by its declared size when a room is given and it cannot fit,
// else decoded by `decode` and converted.
template <class Decode, class DeclaredSize>
Result<size_t> ConvertCompressed(const InputFile& file, Decode decode, DeclaredSize declared,
                                 std::span<uint8_t> staging, uint32_t fitWidth,
                                 std::vector<std::string>* warnings, HeaderRoom* room) {
  if (room != nullptr)
    if (std::optional<ImageError> refused = RefuseByDeclaredSize(declared(file), fitWidth, room))
      return *refused;
  return ConvertDecoded(decode(file), staging, fitWidth, warnings);
}

Result<size_t> MakeLogoOfType(ImageFileType type, const InputFile& file, std::span<uint8_t> staging,
                              uint32_t fitWidth, std::vector<std::string>* warnings,
                              HeaderRoom* room) {
  switch (type) {
    case ImageFileType::Pcx:
      return TakePcxFile(file, staging);
    case ImageFileType::Bmp:
      return ConvertBitmapFile(file, staging, fitWidth, room);
    case ImageFileType::Jpeg:
      return ConvertCompressed(
          file, [fitWidth](const InputFile& f) { return DecodeJpegForLogo(f, fitWidth); },
          DeclaredJpegSize, staging, fitWidth, warnings, room);
    case ImageFileType::Png:
      return ConvertCompressed(file, DecodePng, DeclaredPngSize, staging, fitWidth, warnings, room);
  }
  return ImageError::Reason("unknown file type");
}

Result<size_t> MakeLogo(const std::string& path, std::span<uint8_t> staging, uint32_t fitWidth,
                        std::vector<std::string>* warnings, HeaderRoom* room) {
  const InputFile file(path);
  if (file.failure() == InputFailure::kNotRegular) return ImageError::Reason(file.reason());
  if (!file.isOpen()) return ImageError::FileNotFound();
  const std::optional<ImageFileType> type = ImageFileTypeOf(path);
  if (!type) return ImageError::Reason("its name does not end in .pcx, .bmp, .jpg, .jpeg or .png");
  // Whatever a file claims, running out of memory refuses this file and nothing more.
  try {
    return MakeLogoOfType(*type, file, staging, fitWidth, warnings, room);
  } catch (const std::bad_alloc&) {
    return ImageError::Reason("not enough memory to load it");
  }
}

}  // namespace

std::optional<ImageFileType> ImageFileTypeOf(std::string_view path) {
  for (const TypeRule& rule : kTypeRules)
    if (EndsWithNoCase(path, rule.ending)) return rule.type;
  return std::nullopt;
}

Result<size_t> MakeLogoFromFile(const std::string& path, std::span<uint8_t> staging,
                                uint32_t fitWidth, std::vector<std::string>* warnings) {
  return MakeLogo(path, staging, fitWidth, warnings, nullptr);
}

uint64_t LeastLogoBlocks(uint64_t width, uint64_t height, uint32_t fitWidth) {
  if (NeedsFitting(int64_t(width), fitWidth)) {
    // A picture decoded at a reduced scale before it is fitted may round to one row less.
    const int32_t fitted = FittedHeight(int32_t(width), int32_t(height), fitWidth);
    width = fitWidth;
    height = uint64_t(std::max(fitted - 1, 1));
  }
  return UsedBlocks(LeastPcxFileSize(PcxRowStride(int64_t(width)), height));
}

FileLogo MakeFileLogo(const std::string& path, std::span<uint8_t> staging, uint32_t fitWidth,
                      uint64_t roomBlocks) {
  FileLogo made;
  HeaderRoom room{roomBlocks};
  const Result<size_t> logo = MakeLogo(path, staging, fitWidth, &made.warnings, &room);
  made.leastBlocks = room.leastBlocks;
  if (!logo.ok()) {
    made.pcx = logo.error();
    return made;
  }
  try {
    made.pcx = std::vector<uint8_t>(staging.begin(), staging.begin() + logo.value());
  } catch (const std::bad_alloc&) {
    made.pcx = ImageError::Reason("not enough memory to load it");
    made.warnings.clear();
  }
  return made;
}

}  // namespace lorvane
