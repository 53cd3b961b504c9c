// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "files/output_rules.h"

#include "files/printable_name.h"

namespace lorvane {

OutputRoad ChooseOutputRoad(const OutputTarget& target) {
  switch (target.kind) {
    case OutputTarget::Kind::kMissing:
      return OutputRoad::kReplace;
    case OutputTarget::Kind::kOther:
      return OutputRoad::kInPlace;
    case OutputTarget::Kind::kRegular:
      break;
  }
  // A swap would write a file the user may not write: the folder's permission is not the
  // file's.
  if (!target.fileWritable) return OutputRoad::kRefuse;
  // Each of these would lose something in a swap: the other names, the file itself (no
  // rename without the folder), or its owner (the new file would be the user's own).
  if (target.severalNames || !target.folderWritable || !target.ownerKeepable)
    return OutputRoad::kInPlace;
  return OutputRoad::kReplace;
}

std::string TemporaryName(uint32_t random) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name = ".lorvane-";
  for (int shift = 20; shift >= 0; shift -= 4) name.push_back(kHex[(random >> shift) & 0xF]);
  return name;
}

std::string InputAsOutputRefusal(const std::string& output, const std::string& input) {
  return "cannot write " + PrintableName(output) + ": it is the input file " +
         PrintableName(input);
}

}  // namespace lorvane
