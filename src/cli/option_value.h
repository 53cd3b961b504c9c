// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Options that take a value, written either "--name VALUE" or "--name=VALUE", as every
// command of lorvane-cli accepts them.

#include <cstddef>
#include <optional>
#include <string_view>

#include "cli/commands.h"

namespace lorvane::cli {

struct OptionValue {
  size_t used = 0;                       // arguments it takes from args[i] on; 0: not `name`
  std::optional<std::string_view> text;  // its value; nothing when the value is missing
};

// What args[i] says when it is the option `name` (e.g. "--width").
OptionValue ReadOptionValue(Args args, size_t i, std::string_view name);

}  // namespace lorvane::cli
