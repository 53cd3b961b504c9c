#pragma once
// The Load Image file command: the operator chooses image files one at a time; each
// becomes a one-bit PCX logo, packed on a block boundary into the download image, and is
// listed in the terminal with its index, name, size and blocks. The run ends with the
// total and the checksum, and the download image then describes exactly what `area`
// holds. The window, the logo station and `lorvane-cli pack` all run this one function.
//
// A run ends when the operator cancels the file dialog, when a chosen file cannot be
// opened ("File not found."), or when a 61st file is chosen. A file that cannot become a
// logo (unsupported, unreadable, too large, no room left in `area`) is refused with a
// message naming the reason, and the run goes on with the next dialog; nothing accepted
// before it is lost.

#include <vector>

#include "config/paper_settings.h"
#include "imaging/download_image.h"
#include "imaging/logo_packer.h"
#include "terminal/front_end.h"

namespace lorvane {

struct LoadResult {
  int accepted = 0;       // logos packed into the image
  int refused = 0;        // files chosen but not packed (including the one that ended the run)
  bool finished = false;  // the run ended through the finishing steps (total and checksum)
  std::vector<LoadedLogo> logos;  // what was packed, in order, to pack again later
};

// Runs the command on the user-interface thread. Replaces `image` whole: `area` is zeroed
// first, so the logos of an earlier run are gone even if the operator cancels at once.
// With a paper width set, pictures are fitted to it when `paper` says so and logos wider
// than it are marked in the listing; the default paper (none) changes nothing.
LoadResult LoadImageFiles(DownloadImage& image, TerminalHost& host, UserQuestions& questions,
                          const PaperSettings& paper = {});

}  // namespace lorvane
