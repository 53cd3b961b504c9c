// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// What a core function that can fail with a reason returns: its value, or the error that
// says why there is none. Files and settings fail with the message itself, a std::string
// with the system's own text in it; the image functions fail with an ImageError, which
// imaging/image_error.h makes the default error there, so they write plain Result<T>.

#include <utility>
#include <variant>

namespace lorvane {

template <class T, class E>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(E error) : v_(std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  const E& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, E> v_;
};

struct Done {};  // the value of a Result that has nothing to return

}  // namespace lorvane
