#pragma once
// Folders the program makes for its own files (the settings folder and its parents).

#include <string>

namespace lorvane {

// Makes `folder` and every missing folder above it, each mode 0700 less the umask; folders
// already there are left as they are. False, with `error` set (when given) to the folder
// that could not be made (shown printable) and the system's reason.
bool MakeFolders(const std::string& folder, std::string* error);

}  // namespace lorvane
