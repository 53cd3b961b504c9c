// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Photographs for the load benchmarks: JPEG files of 3000 x 1864 pixels, the largest
// picture the decoders take, of quality 90 like a camera's, each a scene of its own (soft
// light, a shape, grain), compressed by libjpeg's own cjpeg. A load of sixty of them is what
// the window and `pack` are measured on.

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "spawned.h"

namespace bench {

inline constexpr int kPhotoWidth = 3000;
inline constexpr int kPhotoHeight = 1864;

// Scene `scene` as a binary PPM file.
inline bool WriteScene(const std::filesystem::path& path, int scene) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << kPhotoWidth << ' ' << kPhotoHeight << "\n255\n";
  std::vector<char> row(size_t(kPhotoWidth) * 3);
  uint32_t grain = uint32_t(scene) + 1;
  for (int y = 0; y < kPhotoHeight; ++y) {
    const double cy = (y - kPhotoHeight * (0.3 + 0.1 * (scene % 4))) / kPhotoHeight;
    for (int x = 0; x < kPhotoWidth; ++x) {
      grain = grain * 1103515245u + 12345u;
      const double cx = (x - kPhotoWidth * (0.4 + 0.05 * (scene % 5))) / kPhotoWidth;
      const double light = 150 + 90 * std::exp(-4 * (cx * cx + cy * cy));
      const bool shape = std::hypot(cx * 3 + 0.6, cy * 4 - 0.2) < 0.5 + 0.05 * scene;
      const double base = (shape ? 0.35 : 1.0) * light + double(int(grain >> 27) - 16);
      for (int c = 0; c < 3; ++c)
        row[3 * size_t(x) + size_t(c)] =
            char(std::clamp(base * (1.0 - 0.15 * ((c + scene) % 3)), 0.0, 255.0));
    }
    out.write(row.data(), std::streamsize(row.size()));
  }
  return bool(out);
}

// `count` photographs in `dir`, photo-00.jpg on: a few scenes, each compressed once and
// copied; nothing when they could not be made.
inline std::vector<std::string> WritePhotos(const std::filesystem::path& dir, int count) {
  constexpr int kScenes = 4;
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "photo-%02d.jpg", i);
    const std::filesystem::path path = dir / name;
    if (i < kScenes) {
      const std::filesystem::path scene = dir / "scene.ppm";
      if (!WriteScene(scene, i)) return {};
      const pid_t pid =
          Spawn({"/usr/bin/cjpeg", "-quality", "90", "-outfile", path.string(), scene.string()},
                "/dev/null", dir / "cjpeg.err");
      int status = 0;
      if (pid < 0 || ::waitpid(pid, &status, 0) != pid || status != 0) return {};
    } else {
      std::filesystem::copy_file(paths[size_t(i % kScenes)], path,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    paths.push_back(path.string());
  }
  std::filesystem::remove(dir / "scene.ppm");
  return paths;
}

}  // namespace bench
