// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The failure hook of the shared test helpers, for GoogleTest programs.

#include <gtest/gtest.h>

#include "support/test_failure.h"

namespace lorvane::testing_support {

void FailCurrentTest(std::string_view message) {
  ADD_FAILURE() << message;
}

}  // namespace lorvane::testing_support
