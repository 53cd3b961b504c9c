// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/kept_logos.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <variant>

#include "app/dot_pixmaps.h"
#include "imaging/dot_image.h"
#include "imaging/pcx_reader.h"

namespace lorvane::app {

namespace {

// Combines the hash of the PCX bytes with the hash of the name, so one file under two names gives
// two keys; equal keys are told apart in Find.
size_t HashOf(const LoadedLogo& logo) {
  const std::string_view bytes(reinterpret_cast<const char*>(logo.pcx.data()), logo.pcx.size());
  const size_t h = std::hash<std::string_view>{}(bytes);
  return h ^ (std::hash<std::string>{}(logo.name) + 0x9e3779b97f4a7c15 + (h << 6) + (h >> 2));
}

}  // namespace

KeptLogo::KeptLogo(const LoadedLogo& kept) : KeptLogo(kept, PcxDotSize(kept.pcx)) {}

KeptLogo::KeptLogo(const LoadedLogo& kept, DotSize size)
    : logo(kept), width(size.width), height(size.height) {}

const KeptLogoList& KeptLogos::Match(const std::vector<LoadedLogo>& logos, uint64_t version) {
  // Reuses the last match when the caller's version is unchanged and the count agrees.
  if (matchedVersion_ == version && matched_.size() == logos.size()) return matched_;
  KeptLogoList matched;
  matched.reserve(logos.size());
  for (const LoadedLogo& logo : logos) {
    const size_t hash = HashOf(logo);
    std::shared_ptr<KeptLogo> kept = Find(logo, hash);
    if (!kept) {
      // A new logo gets a fresh entry; byHash_ holds only weak pointers, so the returned list
      // keeps each logo alive.
      kept = std::make_shared<KeptLogo>(logo);
      byHash_.emplace(hash, kept);
    }
    matched.push_back(std::move(kept));
  }
  matched_ = std::move(matched);
  matchedVersion_ = version;
  // Runs after matched_ is replaced, the step that released the logos no longer listed.
  ForgetReleased();
  return matched_;
}

std::shared_ptr<KeptLogo> KeptLogos::Find(const LoadedLogo& logo, size_t hash) const {
  const auto [first, last] = byHash_.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    std::shared_ptr<KeptLogo> kept = it->second.lock();
    // An equal hash is not enough: the whole logo must match, and expired entries are passed over.
    if (kept && kept->logo == logo) return kept;
  }
  return nullptr;
}

void KeptLogos::ForgetReleased() {
  std::erase_if(byHash_, [](const auto& entry) { return entry.second.expired(); });
}

const QImage& KeptLogos::Thumbnail(KeptLogo& logo, QSize box) {
  const auto key = std::make_pair(box.width(), box.height());
  const auto found = logo.thumbnails_.find(key);
  // Cached per logo and box size, so each size renders once; rendered_ counts the misses.
  if (found != logo.thumbnails_.end()) return found->second;
  ++rendered_;
  const auto dots = RenderLogo(logo.logo.pcx);
  QImage thumbnail;
  // When rendering yields no DotImage, a null image is cached, so that size is not rendered again.
  if (const DotImage* image = std::get_if<DotImage>(&dots)) thumbnail = DotsReduced(*image, box);
  return logo.thumbnails_.emplace(key, std::move(thumbnail)).first->second;
}

}  // namespace lorvane::app
