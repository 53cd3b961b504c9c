// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The About box: the icon, the product name, its version and the maker's notice, with one
// OK button. It reads the same in both languages.

#include <QDialog>

namespace lorvane::app {

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace lorvane::app
