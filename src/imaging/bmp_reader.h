#pragma once
// The bitmap reader: reads an uncompressed, bottom-up Windows bitmap file into memory and
// exposes its header, colour table and pixel rows to the logo converter. It interprets
// nothing itself (bit depths and colour tables are the converter's business), but it makes
// sure every byte the converter will look at is really there.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/dib_header.h"
#include "imaging/image_error.h"

namespace lorvane {

class CBaseImage {
 public:
  CBaseImage() = default;
  virtual ~CBaseImage() = default;
  CBaseImage(const CBaseImage&) = delete;
  CBaseImage& operator=(const CBaseImage&) = delete;

  // Reads the file at `path`: the 14-byte file header, then the declared file size's worth
  // of bytes (bytes after it are ignored). Refuses, and keeps whatever picture it held
  // before, a file that cannot be read, lacks the "BM" signature, is shorter than it
  // declares, is compressed or top-down, has no pixels, or whose header, colour table or
  // pixel rows would lie past the bytes read.
  Result<Done> LoadBitmapFile(const std::string& path);

  // The same for a bitmap file already in memory.
  Result<Done> LoadBitmapBytes(std::span<const uint8_t> file);

  // Valid after a successful load, for as long as the object lives.
  const DibHeader& header() const { return header_; }
  std::span<const uint8_t> pixels() const { return pixels_; }  // exactly stride × height bytes
  int colorCount() const { return colorCount_; }
  const std::string& path() const { return path_; }

 private:
  Result<Done> Adopt(const uint8_t* fileHeader, std::vector<uint8_t> rest);

  std::vector<uint8_t> data_;  // the file after its 14-byte header: info header, table, pixels
  DibHeader header_;
  std::span<const uint8_t> pixels_;
  int colorCount_ = 0;
  std::string path_;
};

}  // namespace lorvane
