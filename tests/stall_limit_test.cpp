// The --stall-limit option of the commands that talk to a printer: one row per value.

#include "cli/stall_limit.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace lorvane::cli {
namespace {

using namespace std::chrono_literals;

struct LimitCase {
  const char* name;
  std::vector<std::string> args;
  OptionRead read;
  std::optional<std::chrono::milliseconds> limit;  // when taken
};

class StallLimitOption : public testing::TestWithParam<LimitCase> {};

TEST_P(StallLimitOption, ReadsSecondsOrRefusesTheValue) {
  const LimitCase& c = GetParam();
  size_t i = 0;
  std::chrono::milliseconds limit = kDefaultStallLimit;
  std::string error;
  EXPECT_EQ(ReadStallLimit(c.args, i, limit, error), c.read);
  EXPECT_EQ(limit, c.limit.value_or(kDefaultStallLimit)) << "unchanged unless taken";
  EXPECT_EQ(i, c.read == OptionRead::kTaken ? 1u : 0u) << "on the value once taken";
  EXPECT_EQ(error.empty(), c.read != OptionRead::kBad);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StallLimitOption,
    testing::Values(
        LimitCase{"whole_seconds", {"--stall-limit", "30"}, OptionRead::kTaken, 30s},
        LimitCase{"none", {"--stall-limit", "0"}, OptionRead::kTaken, 0ms},
        LimitCase{"half_a_second", {"--stall-limit", "0.5"}, OptionRead::kTaken, 500ms},
        LimitCase{"under_a_millisecond", {"--stall-limit", "0.0001"}, OptionRead::kTaken, 1ms},
        LimitCase{"negative", {"--stall-limit", "-1"}, OptionRead::kBad, std::nullopt},
        LimitCase{"not_a_number", {"--stall-limit", "soon"}, OptionRead::kBad, std::nullopt},
        LimitCase{"trailing_text", {"--stall-limit", "5s"}, OptionRead::kBad, std::nullopt},
        LimitCase{"beyond_any_use", {"--stall-limit", "1e9"}, OptionRead::kBad, std::nullopt},
        LimitCase{"no_value", {"--stall-limit"}, OptionRead::kBad, std::nullopt},
        LimitCase{"another_option", {"--print"}, OptionRead::kNotThisOption, std::nullopt}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lorvane::cli
