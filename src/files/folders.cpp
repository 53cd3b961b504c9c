// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "files/folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "files/printable_name.h"

namespace lorvane {

// Each part of the path, from the first folder below the top down to `folder` itself, is made in
// turn with mkdir.
Result<Done, std::string> MakeFolders(const std::string& folder) {
  // The search starts past index 1, so a leading slash yields no empty part: "/a/b" gives "/a",
  // then "/a/b" once find returns npos.
  for (size_t slash = 1; slash != std::string::npos;) {
    slash = folder.find('/', slash + 1);
    const std::string part = folder.substr(0, slash);
    // An existing entry (EEXIST) is passed over; any other error stops at this part.
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return PrintableName(part) + ": " + std::strerror(errno);
  }
  return Done{};
}

}  // namespace lorvane
