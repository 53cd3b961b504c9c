// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/bmp_reader.h"

namespace lorvane {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint16_t kSignatureBM = 0x4D42;

uint16_t Le16(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Colour table entries by bits per pixel; other depths have none.
int ColorCountFor(uint16_t bitCount) {
  switch (bitCount) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      return 0;
  }
}

// Checks the file header against the bytes that exist; returns the declared file size.
Result<uint64_t> CheckFileHeader(const uint8_t* fileHeader, uint64_t bytesPresent) {
  if (Le16(fileHeader) != kSignatureBM)
    return ImageError::Reason("not a bitmap file (no \"BM\" signature)");
  const uint32_t declared = Le32(fileHeader + 2);
  if (declared < kFileHeaderSize + kInfoHeaderSize)
    return ImageError::Reason(
        FormatText("the file header gives a size of %u bytes, too small for a bitmap", declared));
  if (declared > bytesPresent)
    return ImageError::Reason(FormatText("the file holds %llu bytes but its header says %u",
                                         static_cast<unsigned long long>(bytesPresent), declared));
  return uint64_t{declared};
}

constexpr const char* kUnreadable = "cannot read the whole file";

// Where a bitmap's parts lie, found from its headers before any pixel is read.
struct Layout {
  DibHeader header;
  int colorCount = 0;
  uint64_t pixelStart = 0;  // from the start of the file
  uint64_t pixelBytes = 0;  // stride × height, all of them inside the declared size
};

// The info header's fields and its checks; `size` is the declared size less the file header.
Result<DibHeader> ReadInfoHeader(const ByteSource& file, uint64_t size) {
  uint8_t info[kInfoHeaderSize];
  if (!file.ReadExactly(kFileHeaderSize, info)) return ImageError::Reason(kUnreadable);
  DibHeader header;
  header.headerSize = Le32(info);
  header.width = static_cast<int32_t>(Le32(info + 4));
  header.height = static_cast<int32_t>(Le32(info + 8));
  header.bitCount = Le16(info + 14);
  header.compression = Le32(info + 16);
  header.imageSize = Le32(info + 20);

  if (header.headerSize < kInfoHeaderSize)
    return ImageError::Reason(
        FormatText("unsupported bitmap header of %u bytes", header.headerSize));
  if (header.headerSize > size)
    return ImageError::Reason("the bitmap header runs past the end of the file");
  if (header.compression != 0)
    return ImageError::Message("\r\nNot supported compressed bitmap file\r\n");
  if (header.height < 0) return ImageError::Message("\r\nNot supported top-down bitmap file\r\n");
  if (header.width <= 0 || header.height == 0)
    return ImageError::Reason(
        FormatText("the picture has no pixels (width %d, height %d)", header.width, header.height));
  return header;
}

// Reads the headers and the colour table and finds the pixel rows. Every offset is checked
// against the declared size in 64 bits, and nothing is read that lies past it.
Result<Layout> ReadLayout(const ByteSource& file) {
  uint8_t fileHeader[kFileHeaderSize];
  if (file.size() < kFileHeaderSize || !file.ReadExactly(0, fileHeader))
    return ImageError::Reason("the file is too short to be a bitmap");
  Result<uint64_t> declared = CheckFileHeader(fileHeader, file.size());
  if (!declared.ok()) return declared.error();
  const uint64_t size = declared.value() - kFileHeaderSize;  // at least 40, checked above
  Result<DibHeader> info = ReadInfoHeader(file, size);
  if (!info.ok()) return info.error();
  Layout layout{info.value(), ColorCountFor(info.value().bitCount)};
  DibHeader& header = layout.header;

  // The colour table follows the info header, whatever that header's size.
  const uint64_t tableEnd = uint64_t{header.headerSize} + 4u * uint64_t(layout.colorCount);
  if (tableEnd > size) return ImageError::Reason("the colour table runs past the end of the file");
  uint8_t table[4 * 256];
  if (!file.ReadExactly(kFileHeaderSize + header.headerSize, {table, 4u * layout.colorCount}))
    return ImageError::Reason(kUnreadable);
  for (int i = 0; i < layout.colorCount; ++i)
    header.colorTable[i] = {table[4 * i], table[4 * i + 1], table[4 * i + 2], table[4 * i + 3]};

  // The pixels start at the file header's offset when that lies after the table and inside
  // the file; otherwise right after the table.
  const uint64_t declaredOffset = Le32(fileHeader + 10);
  uint64_t pixelOffset = tableEnd;
  if (declaredOffset >= kFileHeaderSize + tableEnd && declaredOffset - kFileHeaderSize < size)
    pixelOffset = declaredOffset - kFileHeaderSize;

  const uint64_t stride = DibRowStride(header.width, header.bitCount);
  const uint64_t available = size - pixelOffset;
  const uint64_t rows = static_cast<uint64_t>(header.height);
  if (stride != 0 && rows > available / stride)
    return ImageError::Reason(
        FormatText("the pixel data is shorter than a %d x %d picture of %u bits", header.width,
                   header.height, unsigned{header.bitCount}));
  layout.pixelStart = kFileHeaderSize + pixelOffset;
  layout.pixelBytes = stride * rows;
  if (header.imageSize == 0) header.imageSize = static_cast<uint32_t>(layout.pixelBytes);
  return layout;
}

}  // namespace

Result<Done> BitmapPicture::LoadBitmap(const ByteSource& file, const HeaderCheck& check) {
  Result<Layout> layout = ReadLayout(file);
  if (!layout.ok()) return layout.error();
  if (check)
    if (Result<Done> accepted = check(layout.value().header); !accepted.ok())
      return accepted.error();
  std::vector<uint8_t> pixels(layout.value().pixelBytes);
  if (!file.ReadExactly(layout.value().pixelStart, pixels)) return ImageError::Reason(kUnreadable);
  pixels_ = std::move(pixels);
  header_ = layout.value().header;
  colorCount_ = layout.value().colorCount;
  path_.clear();
  return Done{};
}

Result<Done> BitmapPicture::LoadBitmapFile(const std::string& path) {
  const InputFile file(path);
  if (!file.isOpen())
    return ImageError::Reason(file.failure() == InputFailure::kNotRegular
                                  ? file.reason()
                                  : FormatText("cannot open it (%s)", file.reason().c_str()));
  Result<Done> loaded = LoadBitmap(file);
  if (loaded.ok()) path_ = path;
  return loaded;
}

Result<Done> BitmapPicture::LoadBitmapBytes(std::span<const uint8_t> file) {
  return LoadBitmap(MemorySource(file));
}

}  // namespace lorvane
