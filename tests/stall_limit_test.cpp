// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The --stall-limit option of the commands that talk to a printer: one row per value.

#include "cli/stall_limit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/failure_text.h"

namespace lorvane::cli {
namespace {

using namespace std::chrono_literals;
using testing_support::FailureOf;

// An empty optional stands for a refused value in the rows and in the comparisons.
constexpr std::optional<OptionTaken> kRefused;

struct LimitCase {
  const char* name;
  std::vector<std::string> args;
  // kYes when the option and its value were taken, kNo when the arguments are another option.
  std::optional<OptionTaken> read;  // nothing: the value is refused
  std::optional<std::chrono::milliseconds> limit;  // when taken
};

class StallLimitOption : public testing::TestWithParam<LimitCase> {};

// Each row starts from index 0 and the default limit, so any change is the call's doing.
TEST_P(StallLimitOption, ReadsSecondsOrRefusesTheValue) {
  const LimitCase& c = GetParam();
  size_t i = 0;
  std::chrono::milliseconds limit = kDefaultStallLimit;
  const Result<OptionTaken, std::string> read = ReadStallLimit(c.args, i, limit);
  EXPECT_EQ(read.ok() ? std::optional(read.value()) : kRefused, c.read);
  EXPECT_EQ(limit, c.limit.value_or(kDefaultStallLimit)) << "unchanged unless taken";
  // When taken, i rests on the option's last argument: 1 for "--stall-limit 30" and 0 for
  // "--stall-limit=2.5"; otherwise i stays 0.
  EXPECT_EQ(i, c.read == OptionTaken::kYes ? c.args.size() - 1 : 0u) << "on its last argument";
  // A failure text is given exactly for refused rows.
  EXPECT_EQ(FailureOf(read).value_or("").empty(), c.read != kRefused);
}

// "0.0001" becomes 1 ms rather than 0, which would mean no limit. "1e9" is past the 1000000-second
// top of the range. "--print" is left to other options as kNo.
INSTANTIATE_TEST_SUITE_P(
    Rows, StallLimitOption,
    testing::Values(
        LimitCase{"whole_seconds", {"--stall-limit", "30"}, OptionTaken::kYes, 30s},
        LimitCase{"none", {"--stall-limit", "0"}, OptionTaken::kYes, 0ms},
        LimitCase{"half_a_second", {"--stall-limit", "0.5"}, OptionTaken::kYes, 500ms},
        LimitCase{"under_a_millisecond", {"--stall-limit", "0.0001"}, OptionTaken::kYes, 1ms},
        LimitCase{"negative", {"--stall-limit", "-1"}, kRefused, std::nullopt},
        LimitCase{"not_a_number", {"--stall-limit", "soon"}, kRefused, std::nullopt},
        LimitCase{"trailing_text", {"--stall-limit", "5s"}, kRefused, std::nullopt},
        LimitCase{"beyond_any_use", {"--stall-limit", "1e9"}, kRefused, std::nullopt},
        LimitCase{"joined_value", {"--stall-limit=2.5"}, OptionTaken::kYes, 2500ms},
        LimitCase{"no_value", {"--stall-limit"}, kRefused, std::nullopt},
        LimitCase{"empty_joined_value", {"--stall-limit="}, kRefused, std::nullopt},
        LimitCase{"another_option", {"--print"}, OptionTaken::kNo, std::nullopt}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// A refused value is named, with the range the option takes.
TEST(StallLimitOption, RefusalNamesTheRange) {
  // A bad value is quoted in the message; a missing one gets its own wording.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--stall-limit", "1e9"},
       "--stall-limit takes seconds from 0 (no limit) up to 1000000, not '1e9'"},
      {{"--stall-limit=-1"},
       "--stall-limit takes seconds from 0 (no limit) up to 1000000, not '-1'"},
      {{"--stall-limit", "soon"},
       "--stall-limit takes seconds from 0 (no limit) up to 1000000, not 'soon'"},
      {{"--stall-limit"},
       "--stall-limit needs a number of seconds, from 0 (no limit) up to 1000000"},
  };
  // Fresh index and limit for each case, as in the row test.
  for (const auto& [args, message] : cases) {
    size_t i = 0;
    std::chrono::milliseconds limit = kDefaultStallLimit;
    EXPECT_EQ(FailureOf(ReadStallLimit(args, i, limit)), message);
  }
}

}  // namespace
}  // namespace lorvane::cli
