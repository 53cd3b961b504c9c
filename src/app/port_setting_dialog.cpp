// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/port_setting_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core_texts.h"
#include "app/serial_settings_dialog.h"

namespace lorvane::app {

namespace {

QComboBox* EditableList(QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->setEditable(true);
  // Typed text never becomes an item, so ChosenIndex finds it only when it matches an existing
  // item.
  list->setInsertPolicy(QComboBox::NoInsert);  // typing never adds an item
  return list;
}

// The item whose text the edit field shows exactly, or -1.
int ChosenIndex(const QComboBox* list) {
  // The match is exact and case-sensitive: "com1" typed against an item "COM1" gives -1.
  return list->findText(list->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

}  // namespace

PortSettingDialog::PortSettingDialog(NewConnectionForm& form, QWidget* parent)
    : QDialog(parent),
      form_(form),
      report_([this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); }) {
  setWindowTitle(tr("Port Setting"));
  auto* group = new QGroupBox(tr("Serial"), this);
  port_ = EditableList(group);
  model_ = EditableList(group);
  for (const std::string& item : form_.portItems) port_->addItem(QString::fromStdString(item));
  port_->setCurrentIndex(form_.portIndex);
  // With no port in the form, the edit field starts blank.
  if (form_.portIndex < 0) port_->setEditText({});
  // The model list is filled in kPrinterModels order, which form_.modelIndex indexes.
  for (const char* model : kPrinterModels) model_->addItem(CoreText(model));
  model_->setCurrentIndex(form_.modelIndex);

  auto* portLabel = new QLabel(tr("Port"), group);
  portLabel->setBuddy(port_);
  auto* modelLabel = new QLabel(tr("Printer Model :"), group);
  modelLabel->setBuddy(model_);
  // The labels in one column, their texts ending in one line; the lists start together.
  // The port list keeps its own width: port names are short.
  auto* grid = new QGridLayout(group);
  grid->addWidget(portLabel, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(port_, 0, 1, Qt::AlignLeft);
  grid->addWidget(modelLabel, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(model_, 1, 1);
  grid->setColumnStretch(1, 1);

  ok_ = new QPushButton(tr("OK"), this);
  ok_->setDefault(true);
  cancel_ = new QPushButton(tr("Cancel"), this);
  connect(ok_, &QPushButton::clicked, this, &PortSettingDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &PortSettingDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);
}

void PortSettingDialog::accept() {
  // The dialog works on a copy, so a refused OK leaves form_ as it was; the copy is moved in only
  // after the port check passes.
  NewConnectionForm edited = form_;
  edited.portIndex = ChosenIndex(port_);
  edited.modelIndex = ChosenIndex(model_);
  // When SelectedPortNumber finds no port for the chosen index, the error is reported and
  // QDialog::accept is not called, so the dialog stays open. The model index is not checked.
  if (!SelectedPortNumber(edited.portItems, edited.portIndex)) {
    report_(NoPortSelectedText());
    return;
  }
  form_ = std::move(edited);
  QDialog::accept();
}

}  // namespace lorvane::app
