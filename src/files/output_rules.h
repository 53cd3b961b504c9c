// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The rules of the output writer, apart from the system calls that find the facts and carry
// them out: which road a path takes (replaced by a complete new file, written in place, or
// refused) and how the temporary file beside it is named. Any platform's writer gathers an
// OutputTarget and follows what these say.

#include <cstdint>
#include <string>

namespace lorvane {

// What the platform found at an output path, symbolic links already followed, as it
// applies to the user who runs the program.
struct OutputTarget {
  enum class Kind {
    kMissing,  // nothing there yet
    kRegular,  // a plain file
    kOther,    // a device, a FIFO, a folder, a socket: the open itself decides
  };
  Kind kind = Kind::kMissing;
  bool severalNames = false;    // a regular file known by more than one name
  bool fileWritable = true;     // this user may write the file itself
  bool folderWritable = true;   // this user may make and rename files in its folder
  bool ownerKeepable = true;    // a new file could be given the old one's owner and group
};

enum class OutputRoad {
  kReplace,  // a complete new file beside it, renamed over it (or linked in, when new)
  kInPlace,  // the file itself is opened and written, never replaced
  kRefuse,   // the user may not write this file: nothing is touched
};

// The road for `target`:
//   nothing there yet, or a plain file of one name whose folder, owner and group
//     permit a swap                                         replaced
//   a plain file this user may not write (read-only to them) refused, as cp refuses it
//   a plain file of several names, in a folder this user may not write, or whose owner
//     or group a new file could not be given                 written in place
//   anything else                                           written in place
OutputRoad ChooseOutputRoad(const OutputTarget& target);

// The temporary file's name in the target's folder: short and of fixed length whatever the
// target is called, so that a target whose name is as long as names may be can still be
// replaced. `random` picks one of 16^6 names.
std::string TemporaryName(uint32_t random);

// The refusal of a job whose output is one of its inputs, in the words every platform uses.
std::string InputAsOutputRefusal(const std::string& output, const std::string& input);

}  // namespace lorvane
