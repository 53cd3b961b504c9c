// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Folders the program makes for its own files (the settings folder and its parents).

#include <string>

#include "files/result.h"

namespace lorvane {

// Makes `folder` and every missing folder above it, each mode 0700 less the umask; folders
// already there are left as they are. On failure, the folder that could not be made (shown
// printable) and the system's reason.
Result<Done, std::string> MakeFolders(const std::string& folder);

}  // namespace lorvane
