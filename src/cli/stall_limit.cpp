#include "cli/stall_limit.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace lorvane::cli {
namespace {

constexpr double kLongestLimitSeconds = 1e6;  // some eleven days; more is no limit at all

std::optional<std::chrono::milliseconds> ParseSeconds(const std::string& text) {
  double seconds = -1;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, seconds);
  if (ec != std::errc() || ptr != end || !(seconds >= 0) || seconds > kLongestLimitSeconds) {
    return std::nullopt;
  }
  // A limit below a millisecond still is one.
  const auto ms = static_cast<int64_t>(std::ceil(seconds * 1000));
  return std::chrono::milliseconds(ms);
}

}  // namespace

OptionRead ReadStallLimit(Args args, size_t& i, std::chrono::milliseconds& limit,
                          std::string& error) {
  if (args[i] != kStallLimitOption) return OptionRead::kNotThisOption;
  const std::optional<std::chrono::milliseconds> value =
      i + 1 < args.size() ? ParseSeconds(args[i + 1]) : std::nullopt;
  if (!value) {
    error = std::string(kStallLimitOption) + " needs a number of seconds (0: no limit)";
    return OptionRead::kBad;
  }
  limit = *value;
  ++i;
  return OptionRead::kTaken;
}

}  // namespace lorvane::cli
