// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/about_dialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "app/artwork.h"
#include "version.h"

namespace lorvane::app {

// Builds every widget with the dialog as its parent, so the dialog owns them and deletes them with
// itself, then places them on one grid.
AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About Lorvane"));
  auto* icon = new QLabel(this);
  icon->setPixmap(QPixmap::fromImage(DrawAppIcon(32)));
  auto* name = new QLabel(QStringLiteral("Lorvane"), this);
  name->setObjectName(QStringLiteral("productName"));
  // QStringLiteral needs a single literal, so LORVANE_VERSION must expand to a string literal that
  // joins the prefix at compile time.
  auto* version = new QLabel(QStringLiteral("Version " LORVANE_VERSION), this);
  version->setObjectName(QStringLiteral("version"));
  auto* notice = new QLabel(QStringLiteral("Copyright (C) 2026 Tarvik Systems"), this);
  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Plain);
  rule->setStyleSheet(QStringLiteral("color: black"));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  // As the default button, OK takes Enter.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  // The icon spans rows 0 to 3 of column 0, and the texts stack in column 1. The rule runs under
  // the texts across columns 1 and 2, and OK sits at the top of column 2. Only column 1 stretches,
  // so extra width goes to the texts and OK stays at the right edge.
  auto* grid = new QGridLayout(this);
  grid->addWidget(icon, 0, 0, 4, 1, Qt::AlignTop);
  grid->addWidget(name, 0, 1);
  grid->addWidget(version, 1, 1);
  grid->addWidget(notice, 2, 1);
  grid->addWidget(rule, 3, 1, 1, 2);
  grid->addWidget(ok, 0, 2, Qt::AlignTop);
  grid->setColumnStretch(1, 1);
}

}  // namespace lorvane::app
