// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The failure hook of the shared test helpers, for Qt Test programs.

#include <QTest>

#include <string>

#include "support/test_failure.h"

namespace lorvane::testing_support {

void FailCurrentTest(std::string_view message) {
  QTest::qFail(std::string(message).c_str(), __FILE__, __LINE__);
}

}  // namespace lorvane::testing_support
