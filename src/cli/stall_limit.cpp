// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "cli/stall_limit.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "cli/option_value.h"

namespace lorvane::cli {
namespace {

// Also the top of the range in the error text, where it shows as 1000000.
constexpr double kLongestLimitSeconds = 1e6;  // some eleven days; more is no limit at all

std::optional<std::chrono::milliseconds> ParseSeconds(std::string_view text) {
  double seconds = -1;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, seconds);
  // !(seconds >= 0) also refuses a NaN, which "nan" parses to; a trailing unit such as "5s" fails
  // the ptr != end test.
  if (ec != std::errc() || ptr != end || !(seconds >= 0) || seconds > kLongestLimitSeconds) {
    return std::nullopt;
  }
  // A limit below a millisecond still is one.
  const auto ms = static_cast<int64_t>(std::ceil(seconds * 1000));
  return std::chrono::milliseconds(ms);
}

}  // namespace

// Leaves `i` and `limit` unchanged unless args[i] is the option. On success `i` ends on the last
// argument taken, so the caller's loop increment steps past the value.
Result<OptionTaken, std::string> ReadStallLimit(Args args, size_t& i,
                                                std::chrono::milliseconds& limit) {
  const OptionValue option = ReadOptionValue(args, i, kStallLimitOption);
  if (option.used == 0) return OptionTaken::kNo;
  const std::string range =
      "from 0 (no limit) up to " + std::to_string(int64_t(kLongestLimitSeconds));
  if (!option.text) return std::string(kStallLimitOption) + " needs a number of seconds, " + range;
  const std::optional<std::chrono::milliseconds> value = ParseSeconds(*option.text);
  if (!value) {
    return std::string(kStallLimitOption) + " takes seconds " + range + ", not '" +
           std::string(*option.text) + "'";
  }
  limit = *value;
  i += option.used - 1;
  return OptionTaken::kYes;
}

}  // namespace lorvane::cli
