#pragma once
// The command-line tool's output files (convert's OUT.pcx, pack's IMAGE.bin) go through the
// core's one output writer: complete or not there, links followed, devices and FIFOs written
// in place, permissions kept. See files/output_file.h.

#include "files/output_file.h"

namespace lorvane::cli {

// Writes `bytes` to `path`. Returns nothing on success, else the reason (with the system's
// own text); a replaced target is then untouched and no temporary file remains.
using ::lorvane::WriteFileWhole;

}  // namespace lorvane::cli
