// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The logos as the window keeps them: one shared record per logo, alive as long as a row of
// the Logos panel or a step of the undo history holds it. The station hands its logos out
// as values; KeptLogos matches them with the records it already has by their bytes, so a
// logo that was moved, or removed and brought back, is the same record with the thumbnails
// it already had, and no step of the history holds a copy of a logo's file of its own.
//
// A record's thumbnail is rendered from the logo's one-bit rows once for each size asked
// for, and kept with the record. User-interface thread only.

#include <QImage>
#include <QSize>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "imaging/logo_packer.h"
#include "imaging/pcx_reader.h"

namespace lorvane::app {

struct KeptLogo {
  explicit KeptLogo(const LoadedLogo& kept);

  const LoadedLogo logo;  // the name and the PCX file, as the station packed it
  const uint32_t width;   // in dots, from the file's header
  const uint32_t height;

 private:
  friend class KeptLogos;
  KeptLogo(const LoadedLogo& kept, DotSize size);
  // Rendered thumbnails by the device pixels of their box; a null image when the file's
  // rows cannot be read.
  std::map<std::pair<int, int>, QImage> thumbnails_;
};

using KeptLogoList = std::vector<std::shared_ptr<KeptLogo>>;

class KeptLogos {
 public:
  // The records of `logos`, in their order: the kept record of a logo with the same name
  // and bytes, a new one for any other. `version` is the station's logos version: the
  // same version gives the same list again without looking at the bytes.
  const KeptLogoList& Match(const std::vector<LoadedLogo>& logos, uint64_t version);

  // `logo` fitted into `box` device pixels by whole factors (DotsReduced); rendered on the
  // first request for that box, then kept. Null when the logo's rows cannot be read.
  const QImage& Thumbnail(KeptLogo& logo, QSize box);

  // How many thumbnails have been rendered so far.
  int thumbnailsRendered() const { return rendered_; }

 private:
  std::shared_ptr<KeptLogo> Find(const LoadedLogo& logo, size_t hash) const;
  void ForgetReleased();

  std::unordered_multimap<size_t, std::weak_ptr<KeptLogo>> byHash_;
  std::optional<uint64_t> matchedVersion_;
  KeptLogoList matched_;
  int rendered_ = 0;
};

}  // namespace lorvane::app
