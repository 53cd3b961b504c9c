// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "cli/option_value.h"

namespace lorvane::cli {

// For example, "--width 576" gives {2, "576"}, a final "--width" gives {1, nothing}, "--width="
// gives {1, ""}, and "--widthx" gives {0, nothing}.
OptionValue ReadOptionValue(Args args, size_t i, std::string_view name) {
  const std::string_view a = args[i];
  if (a == name) {
    if (i + 1 >= args.size()) return {1, std::nullopt};
    return {2, std::string_view(args[i + 1])};
  }
  if (a.size() > name.size() && a.starts_with(name) && a[name.size()] == '=')
    return {1, a.substr(name.size() + 1)};
  return {};
}

}  // namespace lorvane::cli
