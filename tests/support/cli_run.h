#pragma once
// lorvane-cli run as a program from a test's scratch folder.

#include <string>
#include <vector>

#include "support/image_fixtures.h"

namespace lorvane::testing_support {

struct CliOutcome {
  int status = -1;  // the exit status; -1 when it did not exit normally
  std::string out, err;
};

// Runs lorvane-cli with `args` in folder `dir` (relative names are taken from there), with
// nothing on standard input; returns its exit status and what it wrote to each stream.
CliOutcome RunCliIn(const ScratchDir& dir, const std::vector<std::string>& args);

}  // namespace lorvane::testing_support
