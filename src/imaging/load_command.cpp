#include "imaging/load_command.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imaging/logo_file.h"
#include "imaging/logo_slots.h"

namespace lorvane {

namespace {

struct LoadRun {
  LoadRun(DownloadImage& image, TerminalHost& host, UserQuestions& q, const PaperSettings& p)
      : host(host), questions(q), paper(p), packer(image, host, p) {}

  TerminalHost& host;
  UserQuestions& questions;
  PaperSettings paper;
  LogoPacker packer;
  // One logo at a time, before it is copied into `area`; allocated for this run only.
  std::unique_ptr<uint8_t[]> staging = std::make_unique_for_overwrite<uint8_t[]>(kAreaSize);
  LoadResult result;

  void Refuse(const ImageError& error, std::string_view name) {
    questions.ShowMessage(MessageFor(error, name));
    ++result.refused;
  }
  // Takes one chosen file; false when the run ends here.
  bool TakeFile(const std::string& path);
  void Accept(std::string name, uint64_t size);
  void Finish();
};

std::string FileTitle(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

bool LoadRun::TakeFile(const std::string& path) {
  if (packer.count() >= kMaxLogos) {
    questions.ShowMessage({"Up to 60 logos can be registered.", "", true});
    ++result.refused;
    return false;
  }
  const std::string name = FileTitle(path);
  std::vector<std::string> warnings;
  Result<size_t> logo = MakeLogoFromFile(path, std::span<uint8_t>(staging.get(), kAreaSize),
                                         paper.fitWidth(), &warnings);
  if (!logo.ok()) {
    Refuse(logo.error(), name);
    return logo.error().kind != ImageError::Kind::NotFound;
  }
  const uint64_t size = logo.value();
  if (!packer.HasRoomFor(size)) {
    Refuse(ImageError::Reason(FormatText(
               "no room left in the download image (%llu of %zu blocks used, this logo needs %llu)",
               static_cast<unsigned long long>(packer.blocksUsed()), kAreaBlocks,
               static_cast<unsigned long long>(UsedBlocks(size)))),
           name);
    return true;
  }
  Accept(name, size);
  // After the logo's line, so the listing reads as before; the file's name says whose it is.
  for (const std::string& warning : warnings) host.ShowWarning(WarningFor(name, warning));
  return true;
}

void LoadRun::Accept(std::string name, uint64_t size) {
  const std::span<const uint8_t> pcx(staging.get(), size);
  packer.Add(name, pcx);
  result.logos.push_back({std::move(name), std::vector<uint8_t>(pcx.begin(), pcx.end())});
  ++result.accepted;
}

void LoadRun::Finish() {
  packer.Finish();
  result.finished = true;
}

}  // namespace

LoadResult LoadImageFiles(DownloadImage& image, TerminalHost& host, UserQuestions& questions,
                          const PaperSettings& paper) {
  LoadRun run{image, host, questions, paper};
  std::string lastPath;
  while (std::optional<std::string> chosen = questions.ChooseImageFile(lastPath)) {
    lastPath = *chosen;
    if (!run.TakeFile(lastPath)) break;
  }
  run.Finish();
  return std::move(run.result);
}

}  // namespace lorvane
