// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The main of the benchmarks that run the real window: a QApplication, offscreen unless
// the environment names a platform, around Google Benchmark's own run.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <utility>
#include <vector>

#include "window_bench.h"

namespace {

std::vector<std::function<void()>>& Closers() {
  static std::vector<std::function<void()>> closers;
  return closers;
}

}  // namespace

void bench::BeforeTheApplicationEnds(std::function<void()> close) {
  Closers().push_back(std::move(close));
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (auto close = Closers().rbegin(); close != Closers().rend(); ++close) (*close)();
  return 0;
}
