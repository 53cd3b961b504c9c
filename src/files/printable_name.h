// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// How a file name (or any path) appears in the program's lines and messages: control
// characters escaped, so a name can never break or colour a line of the log, a listing or
// standard error.

#include <string>
#include <string_view>

namespace lorvane {

// `name` with its control characters escaped ("\n", "\r", "\t", else "\xHH"); every other
// byte (a backslash, the bytes of a Japanese name) stays as it is.
std::string PrintableName(std::string_view name);

}  // namespace lorvane
