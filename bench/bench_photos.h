#pragma once
// Photographs for the load benchmarks: JPEG files of 3000 x 1864 pixels, the largest
// picture the decoders take, of quality 90 like a camera's, each a scene of its own (soft
// light, a few shapes, grain), written with libjpeg. A load of sixty of them is what the
// window and `pack` are measured on.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

namespace bench {

inline constexpr int kPhotoWidth = 3000;
inline constexpr int kPhotoHeight = 1864;

// Row `y` of scene `scene` as red, green, blue.
inline void PhotoRow(int scene, int y, uint32_t& grain, std::vector<uint8_t>& rgb) {
  const double cy = (y - kPhotoHeight * (0.3 + 0.1 * (scene % 4))) / kPhotoHeight;
  for (int x = 0; x < kPhotoWidth; ++x) {
    grain = grain * 1103515245u + 12345u;
    const double cx = (x - kPhotoWidth * (0.4 + 0.05 * (scene % 5))) / kPhotoWidth;
    const double light = 150 + 90 * std::exp(-4 * (cx * cx + cy * cy));
    const bool shape = std::hypot(cx * 3 + 0.6, cy * 4 - 0.2) < 0.5 + 0.05 * scene;
    const int noise = int(grain >> 27) - 16;
    const double base = shape ? light * 0.35 : light;
    for (int c = 0; c < 3; ++c) {
      const double tint = 1.0 - 0.15 * ((c + scene) % 3);
      rgb[3 * size_t(x) + size_t(c)] = uint8_t(std::clamp(base * tint + noise, 0.0, 255.0));
    }
  }
}

// Writes scene `scene` to `path`; false when the file could not be written.
inline bool WritePhoto(const std::filesystem::path& path, int scene) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = kPhotoWidth;
  cinfo.image_height = kPhotoHeight;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(size_t(kPhotoWidth) * 3);
  uint32_t grain = uint32_t(scene) + 1;
  while (cinfo.next_scanline < cinfo.image_height) {
    PhotoRow(scene, int(cinfo.next_scanline), grain, row);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return std::fclose(file) == 0;
}

// `count` photographs in `dir`, photo-00.jpg on: a few scenes, each written once and copied.
inline std::vector<std::string> WritePhotos(const std::filesystem::path& dir, int count) {
  constexpr int kScenes = 4;
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "photo-%02d.jpg", i);
    const std::filesystem::path path = dir / name;
    if (i < kScenes) {
      if (!WritePhoto(path, i)) return {};
    } else {
      std::filesystem::copy_file(paths[size_t(i % kScenes)], path,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    paths.push_back(path.string());
  }
  return paths;
}

}  // namespace bench
