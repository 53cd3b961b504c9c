// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// --stall-limit SECONDS, on the commands that talk to a printer: a write that moves no byte
// for SECONDS ends as a failed write, so a printer that stops reading cannot hold the
// command forever. A decimal number of seconds; 0 means no limit; 30 when not given. Each
// port's session gets its own limit.

#include <chrono>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "files/result.h"

namespace lorvane::cli {

inline constexpr std::chrono::milliseconds kDefaultStallLimit{30'000};
inline constexpr std::string_view kStallLimitOption = "--stall-limit";

// When args[i] is --stall-limit, reads its value into `limit` and moves `i` onto the value.
// The error (a line for standard error that names the range) when the value is missing or
// no number of seconds from 0 up to 1,000,000.
Result<OptionTaken, std::string> ReadStallLimit(Args args, size_t& i,
                                                std::chrono::milliseconds& limit);

}  // namespace lorvane::cli
