// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The Load Image file command: the operator chooses image files one at a time; each
// becomes a one-bit PCX logo, packed on a block boundary into the download image, and is
// listed in the terminal with its index, name, size and blocks. The run ends with the
// total and the checksum, and the download image then describes exactly what `area`
// holds. The window, the logo station and `lorvane-cli pack` all run this one command,
// through LoadRun: one file after another from the dialog, or a list of files whose logos
// are made on worker threads (load_job.h) and taken in the list's order, which lists,
// refuses and packs exactly as choosing them one after another would.
//
// A run ends when the operator cancels the file dialog, when a chosen file cannot be
// opened ("File not found."), or when a 61st file is chosen. A file that cannot become a
// logo (unsupported, unreadable, too large, no room left in `area`) is refused with a
// message naming the reason, and the run goes on with the next dialog; nothing accepted
// before it is lost. A picture whose header alone shows that its logo cannot fit in the
// room left is refused before its pixels are decoded, with the blocks it needs at least.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/paper_settings.h"
#include "imaging/download_image.h"
#include "imaging/logo_file.h"
#include "imaging/logo_packer.h"
#include "terminal/front_end.h"

namespace lorvane {

struct LoadResult {
  int accepted = 0;       // files of this run packed into the image
  int refused = 0;        // files chosen but not packed (including the one that ended the run)
  bool finished = false;  // the run ended through the finishing steps (total and checksum)
  std::vector<LoadedLogo> logos;  // what was packed, in order, to pack again later
  // Files the run got to, in the order given: accepted + refused. Files after them were
  // never opened.
  size_t filesTaken = 0;
};

// The name a chosen file is listed under: its name without folders.
std::string FileTitle(std::string_view path);

// One run of the load command, fed the chosen files one at a time, in order.
class LoadRun {
 public:
  // Starts the image anew (`area` zeroed). The `kept` logos are packed and listed first, as
  // the first files of the run: a load that adds files to the logos already held.
  LoadRun(DownloadImage& image, TerminalHost& host, UserQuestions& questions,
          const PaperSettings& paper, std::span<const LoadedLogo> kept = {});

  // Before a chosen file is opened: false when 60 logos are in, after the limit's message;
  // the run then ends.
  bool Admit();
  // Takes the file at `path`, admitted, whose logo `made` is (MakeFileLogo, measured against
  // at most freeBlocks() at the time): packs and lists it, or refuses it with its message.
  // False when the run ends with it (it could not be opened).
  bool Take(const std::string& path, FileLogo made);
  // Blocks of `area` still free.
  uint64_t freeBlocks() const;
  // The finishing steps.
  LoadResult Finish();

 private:
  void Refuse(const ImageError& error, std::string_view name);
  void RefuseForRoom(std::string_view name, const char* needs, uint64_t blocks);

  TerminalHost& host_;
  UserQuestions& questions_;
  LogoPacker packer_;
  LoadResult result_;
};

// Runs the command with the dialog on the calling thread (the user-interface thread), each
// file converted before the next dialog opens. Replaces `image` whole: `area` is zeroed
// first, so the logos of an earlier run are gone even if the operator cancels at once.
// With a paper width set, pictures are fitted to it when `paper` says so and logos wider
// than it are marked in the listing; the default paper (none) changes nothing.
LoadResult LoadImageFiles(DownloadImage& image, TerminalHost& host, UserQuestions& questions,
                          const PaperSettings& paper = {});

// The same run over `paths`, as if each were chosen in turn and the last dialog cancelled,
// with their logos made on worker threads, one per core: the listing, the image and every
// message are those of LoadImageFiles over the same files. `kept` as for LoadRun. Returns
// when the run has ended.
LoadResult LoadImageFileList(DownloadImage& image, TerminalHost& host, UserQuestions& questions,
                             const PaperSettings& paper, std::span<const std::string> paths,
                             std::span<const LoadedLogo> kept = {});

}  // namespace lorvane
