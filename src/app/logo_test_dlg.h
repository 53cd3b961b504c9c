// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The Logo Test Print dialog: a list of the logo numbers 0 to 59, entry 0 selected, whatever
// the number of logos stored; the open list shows 15 of them and scrolls. OK gives the
// chosen number.

#include <QDialog>

class QComboBox;
class QPushButton;

namespace lorvane::app {

inline constexpr int kLogoNumberEntries = 60;
inline constexpr int kLogoNumbersShown = 15;  // the open list scrolls through the rest

class LogoTestDlg : public QDialog {
  Q_OBJECT
 public:
  explicit LogoTestDlg(QWidget* parent = nullptr);

  // The number chosen (0 to 59); meaningful after OK.
  int selectedIndex() const;

  QComboBox* numberList() const { return numbers_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  QComboBox* numbers_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace lorvane::app
