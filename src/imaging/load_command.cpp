#include "imaging/load_command.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imaging/logo_file.h"
#include "imaging/logo_slots.h"
#include "terminal/posted_text.h"

namespace lorvane {

namespace {

struct LoadRun {
  LoadRun(DownloadImage& i, TerminalHost& h, UserQuestions& q) : image(i), host(h), questions(q) {}

  DownloadImage& image;
  TerminalHost& host;
  UserQuestions& questions;
  // One logo at a time, before it is copied into `area`; allocated for this run only.
  std::unique_ptr<uint8_t[]> staging = std::make_unique_for_overwrite<uint8_t[]>(kAreaSize);
  int count = 0;
  uint64_t blockTotal = 0;
  uint64_t sizeTotal = 0;
  LoadResult result;

  void Post(const std::vector<std::string>& pieces) {
    for (const std::string& piece : pieces) PostTextToView(host, piece);
  }
  void Refuse(const ImageError& error, std::string_view name) {
    questions.ShowMessage(MessageFor(error, name));
    ++result.refused;
  }
  // Takes one chosen file; false when the run ends here.
  bool TakeFile(const std::string& path);
  void Accept(const std::string& name, uint64_t size);
  void Finish();
};

std::string FileTitle(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

bool LoadRun::TakeFile(const std::string& path) {
  if (count >= kMaxLogos) {
    questions.ShowMessage({"Up to 60 logos can be registered.", "", true});
    ++result.refused;
    return false;
  }
  const std::string name = FileTitle(path);
  std::vector<std::string> warnings;
  Result<size_t> logo =
      MakeLogoFromFile(path, std::span<uint8_t>(staging.get(), kAreaSize), &warnings);
  if (!logo.ok()) {
    Refuse(logo.error(), name);
    return logo.error().kind != ImageError::Kind::NotFound;
  }
  const uint64_t size = logo.value();
  if (blockTotal + UsedBlocks(size) > kAreaBlocks) {
    Refuse(ImageError::Reason(FormatText(
               "no room left in the download image (%llu of %zu blocks used, this logo needs %llu)",
               static_cast<unsigned long long>(blockTotal), kAreaBlocks,
               static_cast<unsigned long long>(UsedBlocks(size)))),
           name);
    return true;
  }
  Accept(name, size);
  // After the logo's line, so the listing reads as before; the file's name says whose it is.
  for (const std::string& warning : warnings) host.ShowWarning(WarningFor(name, warning));
  return true;
}

void LoadRun::Accept(const std::string& name, uint64_t size) {
  const LogoSlot slot{count, name, size, UsedBlocks(size), blockTotal};
  if (count == 0) Post(ListingHead());
  blockTotal += slot.usedBlocks;
  Post(ListingLine(slot));
  ++count;
  sizeTotal += size;
  std::memcpy(image.area.get() + slot.firstBlock * kBlockSize, staging.get(), size);
  ++result.accepted;
}

void LoadRun::Finish() {
  image.lastIndex = count - 1;
  image.length = blockTotal * kBlockSize;
  image.checksum = ComputeChecksum(image.area.get(), image.length);
  Post(ListingTail(sizeTotal, image.checksum));
  image.modeByte = kModeByteLoaded;
  result.finished = true;
}

}  // namespace

LoadResult LoadImageFiles(DownloadImage& image, TerminalHost& host, UserQuestions& questions) {
  // Until the finishing steps the image describes nothing, so it never disagrees with `area`.
  std::fill_n(image.area.get(), kAreaSize, 0);
  image.length = 0;
  image.lastIndex = -1;
  image.checksum = {};
  LoadRun run{image, host, questions};
  std::string lastPath;
  while (std::optional<std::string> chosen = questions.ChooseImageFile(lastPath)) {
    lastPath = *chosen;
    if (!run.TakeFile(lastPath)) break;
  }
  run.Finish();
  return run.result;
}

}  // namespace lorvane
