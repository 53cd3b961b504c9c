#include "imaging/bmp_reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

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

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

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

}  // namespace

Result<Done> CBaseImage::LoadBitmapFile(const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return ImageError::Reason(FormatText("cannot open it (%s)", std::strerror(errno)));
  uint8_t fileHeader[kFileHeaderSize];
  struct stat st {};
  if (fstat(fileno(file.get()), &st) != 0)
    return ImageError::Reason(FormatText("cannot read it (%s)", std::strerror(errno)));
  if (std::fread(fileHeader, 1, kFileHeaderSize, file.get()) != kFileHeaderSize)
    return ImageError::Reason("the file is too short to be a bitmap");
  Result<uint64_t> declared = CheckFileHeader(fileHeader, static_cast<uint64_t>(st.st_size));
  if (!declared.ok()) return declared.error();

  std::vector<uint8_t> rest(declared.value() - kFileHeaderSize);
  if (std::fread(rest.data(), 1, rest.size(), file.get()) != rest.size())
    return ImageError::Reason("the file ended before its declared size");
  Result<Done> adopted = Adopt(fileHeader, std::move(rest));
  if (adopted.ok()) path_ = path;
  return adopted;
}

Result<Done> CBaseImage::LoadBitmapBytes(std::span<const uint8_t> file) {
  if (file.size() < kFileHeaderSize)
    return ImageError::Reason("the file is too short to be a bitmap");
  Result<uint64_t> declared = CheckFileHeader(file.data(), file.size());
  if (!declared.ok()) return declared.error();
  std::vector<uint8_t> rest(file.begin() + kFileHeaderSize, file.begin() + declared.value());
  Result<Done> adopted = Adopt(file.data(), std::move(rest));
  if (adopted.ok()) path_.clear();
  return adopted;
}

// Reads the info header and colour table out of `rest` (the file after its file header)
// and finds the pixel rows. Every offset is checked against rest.size() in 64 bits.
Result<Done> CBaseImage::Adopt(const uint8_t* fileHeader, std::vector<uint8_t> rest) {
  const uint64_t size = rest.size();  // at least 40, checked by CheckFileHeader
  const uint8_t* info = rest.data();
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

  // The colour table follows the info header, whatever that header's size.
  const int colorCount = ColorCountFor(header.bitCount);
  const uint64_t tableEnd = uint64_t{header.headerSize} + 4u * uint64_t(colorCount);
  if (tableEnd > size) return ImageError::Reason("the colour table runs past the end of the file");
  for (int i = 0; i < colorCount; ++i) {
    const uint8_t* q = info + header.headerSize + 4 * i;
    header.colorTable[i] = {q[0], q[1], q[2], q[3]};
  }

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
  const uint64_t needed = stride * rows;
  if (header.imageSize == 0) header.imageSize = static_cast<uint32_t>(needed);

  data_ = std::move(rest);
  header_ = header;
  colorCount_ = colorCount;
  pixels_ = std::span<const uint8_t>(data_.data() + pixelOffset, needed);
  return Done{};
}

}  // namespace lorvane
