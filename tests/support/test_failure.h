// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// How a shared test helper reports that the test's surroundings could not be set up (no
// pseudo-terminal, no temporary folder). The helpers are used by GoogleTest and Qt Test
// programs alike; each test support library links the one definition of its framework
// (gtest_failure.cpp, app/support/qtest_failure.cpp), so the helpers themselves know neither.

#include <string_view>

namespace lorvane::testing_support {

// Marks the current test as failed with `message`; the test goes on.
void FailCurrentTest(std::string_view message);

}  // namespace lorvane::testing_support
