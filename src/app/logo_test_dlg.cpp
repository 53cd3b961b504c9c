#include "app/logo_test_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace lorvane::app {

LogoTestDlg::LogoTestDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Logo Test Print"));
  numbers_ = new QComboBox(this);
  for (int i = 0; i < kLogoNumberEntries; ++i) numbers_->addItem(QString::number(i));
  numbers_->setCurrentIndex(0);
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
