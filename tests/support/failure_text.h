// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// A function's result as the tests compare it: nothing when it was done, else the reason it
// gives.

#include <optional>
#include <string>

#include "files/result.h"

namespace lorvane::testing_support {

template <class T>
std::optional<std::string> FailureOf(const Result<T, std::string>& result) {
  if (result.ok()) return std::nullopt;
  return result.error();
}

}  // namespace lorvane::testing_support
