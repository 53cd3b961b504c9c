// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The output writer's rules on their own: which road each kind of target takes, and the
// temporary file's name.
#include "files/output_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace lorvane {
namespace {

using Kind = OutputTarget::Kind;

struct RoadCase {
  const char* name;
  OutputTarget target;
  OutputRoad road;
};

class OutputRoads : public ::testing::TestWithParam<RoadCase> {};

TEST_P(OutputRoads, FollowTheTable) {
  EXPECT_EQ(ChooseOutputRoad(GetParam().target), GetParam().road);
}

// Each row changes one fact of a plain file that is replaced.
constexpr OutputTarget kPlain{Kind::kRegular, false, true, true, true};

INSTANTIATE_TEST_SUITE_P(
    Targets, OutputRoads,
    ::testing::Values(
        RoadCase{"new_file", {Kind::kMissing, false, true, true, true}, OutputRoad::kReplace},
        // A new file in a folder the user may not write: the creation itself says why.
        RoadCase{"new_file_in_locked_folder", {Kind::kMissing, false, true, false, true},
                 OutputRoad::kReplace},
        RoadCase{"plain_file", kPlain, OutputRoad::kReplace},
        RoadCase{"read_only_file", {Kind::kRegular, false, false, true, true},
                 OutputRoad::kRefuse},
        RoadCase{"read_only_file_of_several_names", {Kind::kRegular, true, false, false, false},
                 OutputRoad::kRefuse},
        RoadCase{"several_names", {Kind::kRegular, true, true, true, true}, OutputRoad::kInPlace},
        RoadCase{"locked_folder", {Kind::kRegular, false, true, false, true},
                 OutputRoad::kInPlace},
        RoadCase{"owner_not_keepable", {Kind::kRegular, false, true, true, false},
                 OutputRoad::kInPlace},
        // A device, a FIFO or a folder: the open decides, whatever the other facts say.
        RoadCase{"other_node", {Kind::kOther, false, false, false, false}, OutputRoad::kInPlace}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TemporaryName, IsShortOfFixedLengthAndHiddenWhateverTheRandomBits) {
  std::set<std::string> names;
  for (uint32_t random : {0u, 0xABCDEFu, 0xFFFFFFFFu, 0x12000000u}) {
    const std::string name = TemporaryName(random);
    EXPECT_EQ(name.size(), 15u) << name;
    EXPECT_TRUE(name.starts_with(".lorvane-")) << name;
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 9), std::string::npos) << name;
    names.insert(name);
  }
  EXPECT_EQ(TemporaryName(0xABCDEF), ".lorvane-abcdef");
  // Only the low 24 bits pick the name.
  EXPECT_EQ(TemporaryName(0x12000000u), TemporaryName(0));
  EXPECT_EQ(names.size(), 3u);
}

}  // namespace
}  // namespace lorvane
