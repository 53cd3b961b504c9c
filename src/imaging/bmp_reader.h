// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The bitmap reader: reads an uncompressed, bottom-up Windows bitmap file into memory and
// exposes its header, colour table and pixel rows to the logo converter. It interprets
// nothing itself (bit depths and colour tables are the converter's business), but it makes
// sure every byte the converter will look at is really there.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "files/input_file.h"
#include "imaging/dib_header.h"
#include "imaging/image_error.h"

namespace lorvane {

class BitmapPicture {
 public:
  // Looks at a picture's header before any pixel is read: a refusal ends the load there, so
  // a picture that no logo can take never gets its pixel buffer.
  using HeaderCheck = std::function<Result<Done>(const DibHeader&)>;

  BitmapPicture() = default;
  virtual ~BitmapPicture() = default;
  BitmapPicture(const BitmapPicture&) = delete;
  BitmapPicture& operator=(const BitmapPicture&) = delete;

  // Reads a bitmap: the 14-byte file header, the info header, the colour table and the
  // pixel rows, each from where the headers place it, never reading past the declared file
  // size (bytes after it are ignored). Refuses, and keeps whatever picture it held before, a
  // file that cannot be read, lacks the "BM" signature, is shorter than it declares, is
  // compressed or top-down, has no pixels, or whose header, colour table or pixel rows would
  // lie past the bytes read; and a picture that `check` refuses. Buffers are sized from the
  // bytes that are there, never from a header's claims alone.
  Result<Done> LoadBitmap(const ByteSource& file, const HeaderCheck& check = {});

  // The same for the file at `path` (a regular file, opened without blocking) or for a
  // bitmap file already in memory.
  Result<Done> LoadBitmapFile(const std::string& path);
  Result<Done> LoadBitmapBytes(std::span<const uint8_t> file);

  // Valid after a successful load, for as long as the object lives.
  const DibHeader& header() const { return header_; }
  std::span<const uint8_t> pixels() const { return pixels_; }  // exactly stride × height bytes
  int colorCount() const { return colorCount_; }
  const std::string& path() const { return path_; }

 private:
  std::vector<uint8_t> pixels_;
  DibHeader header_;
  int colorCount_ = 0;
  std::string path_;
};

}  // namespace lorvane
