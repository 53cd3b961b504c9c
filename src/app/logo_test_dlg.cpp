// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/logo_test_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>

#include <algorithm>

namespace lorvane::app {

namespace {

// Styles that open a list like a menu show every entry, and 60 fill the screen. The list
// opens as a scrolling list instead, kLogoNumbersShown entries high.
class ScrollingListStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

}  // namespace

LogoTestDlg::LogoTestDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Logo Test Print"));
  numbers_ = new QComboBox(this);
  for (int i = 0; i < kLogoNumberEntries; ++i) numbers_->addItem(QString::number(i));
  numbers_->setCurrentIndex(0);
  auto* listStyle = new ScrollingListStyle();
  listStyle->setParent(numbers_);
  numbers_->setStyle(listStyle);
  numbers_->setMaxVisibleItems(kLogoNumbersShown);
  auto* label = new QLabel(tr("Logo Number:"), this);
  label->setBuddy(numbers_);

  ok_ = new QPushButton(tr("OK"), this);
  ok_->setDefault(true);
  cancel_ = new QPushButton(tr("Cancel"), this);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  auto* grid = new QGridLayout(this);
  grid->addWidget(label, 0, 0, Qt::AlignRight);
  grid->addWidget(numbers_, 0, 1);
  grid->setRowMinimumHeight(1, 8);
  grid->addWidget(ok_, 2, 0);
  grid->addWidget(cancel_, 2, 1);
}

int LogoTestDlg::selectedIndex() const {
  return std::max(0, numbers_->currentIndex());
}

}  // namespace lorvane::app
