// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/load_command.h"

#include <cassert>
#include <filesystem>
#include <utility>

#include "imaging/load_job.h"
#include "imaging/logo_slots.h"

namespace lorvane {

// The name after the last separator, so "/pics/logo.bmp" is listed as "logo.bmp".
std::string FileTitle(std::string_view path) {
  return std::filesystem::path(path).filename().string();
}

LoadRun::LoadRun(DownloadImage& image, TerminalHost& host, UserQuestions& questions,
                 const PaperSettings& paper, std::span<const LoadedLogo> kept)
    : host_(host), questions_(questions), packer_(image, host, paper) {
  // Kept logos are packed and put into `logos` but counted in neither `accepted` nor `filesTaken`.
  for (const LoadedLogo& logo : kept) {
    packer_.Add(logo.name, logo.pcx);
    result_.logos.push_back(logo);
  }
}

uint64_t LoadRun::freeBlocks() const {
  // The area's blocks less those the packer has filled so far, including kept logos.
  return kAreaBlocks - packer_.blocksUsed();
}

void LoadRun::Refuse(const ImageError& error, std::string_view name) {
  questions_.ShowMessage(MessageFor(error, name));
  ++result_.refused;
}

// `needs` is "at least " when `blocks` is the header's estimate and empty when it is the made
// PCX's exact size.
void LoadRun::RefuseForRoom(std::string_view name, const char* needs, uint64_t blocks) {
  Refuse(ImageError::Reason(FormatText(
             "no room left in the download image (%llu of %zu blocks used, this logo needs %s%llu)",
             static_cast<unsigned long long>(packer_.blocksUsed()), kAreaBlocks, needs,
             static_cast<unsigned long long>(blocks))),
         name);
}

bool LoadRun::Admit() {
  // The file that fails here counts as refused and taken, since the run ends with it.
  if (packer_.count() < kMaxLogos) return true;
  questions_.ShowMessage({"Up to 60 logos can be registered.", "", true});
  ++result_.refused;
  ++result_.filesTaken;
  return false;
}

bool LoadRun::Take(const std::string& path, FileLogo made) {
  ++result_.filesTaken;
  const std::string name = FileTitle(path);
  // What the header says goes first, whether or not the pixels were decoded after all (they
  // are when there was room at the time), so the message never depends on which thread was
  // quicker.
  if (made.leastBlocks > freeBlocks()) {
    RefuseForRoom(name, "at least ", made.leastBlocks);
    return true;
  }
  if (!made.pcx.ok()) {
    Refuse(made.pcx.error(), name);
    // Only a file that could not be opened ends the run; every other refusal lets it go on.
    return made.pcx.error().kind != ImageError::Kind::NotFound;
  }
  std::vector<uint8_t>& pcx = made.pcx.value();
  // The made PCX is measured again, since `leastBlocks` only bounds it from below.
  if (!packer_.HasRoomFor(pcx.size())) {
    RefuseForRoom(name, "", UsedBlocks(pcx.size()));
    return true;
  }
  packer_.Add(name, pcx);
  result_.logos.push_back({name, std::move(pcx)});
  ++result_.accepted;
  // After the logo's line, so the listing reads as before; the file's name says whose it is.
  for (const std::string& warning : made.warnings) host_.ShowWarning(WarningFor(name, warning));
  return true;
}

LoadResult LoadRun::Finish() {
  // `result_` is moved out, so the result is returned once.
  packer_.Finish();
  result_.finished = true;
  return std::move(result_);
}

LoadResult LoadImageFiles(DownloadImage& image, TerminalHost& host, UserQuestions& questions,
                          const PaperSettings& paper) {
  // No ready call: Pump() waits for each logo and returns only when the run has ended, with no
  // worker thread, as the owner converts each file itself.
  LoadJob job(image, host, questions, paper, LoadJob::FromDialog{});
  job.Pump();
  return job.TakeResult();
}

LoadResult LoadImageFileList(DownloadImage& image, TerminalHost& host, UserQuestions& questions,
                             const PaperSettings& paper, std::span<const std::string> paths,
                             std::span<const LoadedLogo> kept) {
  // No ready call, so one worker fewer than the machine's threads while this thread converts files
  // too.
  LoadJob job(image, host, questions, paper,
              LoadJob::FromList{{paths.begin(), paths.end()}, {kept.begin(), kept.end()}});
  job.Pump();
  return job.TakeResult();
}

}  // namespace lorvane
