// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// lorvane-artwork: writes the application icon as PNG files, one per size, for installing.
//   lorvane-artwork OUTDIR SIZE...
#include <QDir>
#include <QImage>

#include <cstdio>
#include <cstdlib>

#include "app/artwork.h"

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lorvane-artwork OUTDIR SIZE...\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 8 || size > 1024) {
      std::fprintf(stderr, "lorvane-artwork: bad size '%s'\n", argv[i]);
      return 2;
    }
    const QString path = out.filePath(QStringLiteral("lorvane-%1.png").arg(size));
    if (!lorvane::app::DrawAppIcon(size).save(path, "PNG")) {
      std::fprintf(stderr, "lorvane-artwork: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
