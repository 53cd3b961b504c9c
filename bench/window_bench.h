// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// What the benchmarks that run the real window share with their main (window_bench_main.cpp).

#include <functional>

namespace bench {

// Runs `close` after the last benchmark, while the QApplication is still there: a window kept
// for the whole run must go before it does.
void BeforeTheApplicationEnds(std::function<void()> close);

}  // namespace bench
