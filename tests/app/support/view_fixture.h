// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// A terminal view on its own, shown at a fixed size, with a FakeStation behind it.

#include <memory>

#include "app/gui_front_end.h"
#include "app/status_panes.h"
#include "app/terminal_view.h"
#include "support/fake_station.h"

namespace lorvane::app::testing {

struct ViewFixture {
  explicit ViewFixture(LogEncoding encoding = LogEncoding::Utf8, bool localEcho = false,
                       bool newLine = false);

  // The log as bytes, line breaks as '\n'.
  std::string log() const { return view->LogBytes(); }
  // Program text straight into the view (after the posting rules).
  void Program(std::string_view chars) { view->AppendProgramChars(chars); }

  std::unique_ptr<QWidget> window;
  StatusPanes* panes = nullptr;
  TerminalView* view = nullptr;
  FakeStationFactory factory;
  FakeStation* station = nullptr;
};

}  // namespace lorvane::app::testing
