// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/serial_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "app/core_texts.h"

namespace lorvane::app {

namespace {

template <size_t N>
void FillList(QComboBox* list, const std::array<ValueChoice, N>& choices, int selected) {
  // One translated item per choice, in array order, so `selected` is an index into that same
  // array.
  for (const ValueChoice& choice : choices) list->addItem(CoreText(choice.label));
  list->setCurrentIndex(selected);
}

QLabel* RightLabel(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The buddy lets the label's mnemonic move focus to its field.
  label->setBuddy(buddy);
  return label;
}

}  // namespace

QString NoPortSelectedText() {
  // The free function uses SerialSettingsDialog's translation context by name, so both dialogs
  // share one translated string.
  return QCoreApplication::translate("lorvane::app::SerialSettingsDialog",
                                     "No serial port is selected. Choose a port from the list.");
}

SerialSettingsDialog::SerialSettingsDialog(SerialSettingForm& form, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      form_(form),
      report_([this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); }) {
  setWindowTitle(tr("Serial Port Setting"));
  // The widgets must exist before ShowForm fills them from the form.
  BuildWidgets();
  ShowForm();
}

void SerialSettingsDialog::BuildWidgets() {
  auto* group = new QGroupBox(tr("&COM Options:"), this);
  port_ = new QComboBox(group);
  baud_ = new QComboBox(group);
  dataBits_ = new QComboBox(group);
  parity_ = new QComboBox(group);
  stopBits_ = new QComboBox(group);
  dtrDsr_ = new QCheckBox(QStringLiteral("DTR/DSR"), group);
  rtsCts_ = new QCheckBox(QStringLiteral("RTS/CTS"), group);
  xonXoff_ = new QCheckBox(QStringLiteral("XON/XOFF"), group);
  baud_->setToolTip(tr("QN-T350 Series does not support 19,200bps and 57,600bps"));

  // One row a setting, in the dialog's order; the label's shortcut focuses its field.
  const std::pair<QString, QWidget*> rows[] = {
      {tr("&Port:"), port_},     {tr("&Baud Rate:"), baud_},     {tr("&Data Bits:"), dataBits_},
      {tr("P&arity:"), parity_}, {tr("&Stop Bits:"), stopBits_}, {tr("F&low:"), dtrDsr_},
      {QString(), rtsCts_},      {QString(), xonXoff_}};
  auto* grid = new QGridLayout(group);
  int row = 0;
  // Rows with an empty label get no label cell, so the RTS/CTS and XON/XOFF boxes stack under the
  // single F&low: label. row counts every row, labelled or not.
  for (const auto& [label, field] : rows) {
    if (!label.isEmpty()) grid->addWidget(RightLabel(label, field, group), row, 0);
    grid->addWidget(field, row++, 1);
  }

  ok_ = new QPushButton(tr("OK"), this);
  ok_->setDefault(true);
  cancel_ = new QPushButton(tr("Cancel"), this);
  connect(ok_, &QPushButton::clicked, this, &SerialSettingsDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &SerialSettingsDialog::reject);

  // The buttons sit to the right, in the lower half, as in the classic layout.
  auto* buttons = new QVBoxLayout;
  // Three parts of stretch above the buttons and one below put them in the lower half.
  buttons->addStretch(3);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  // The group takes three parts of the width and the button column one.
  layout->addWidget(group, 3);
  layout->addLayout(buttons, 1);
}

void SerialSettingsDialog::ShowForm() {
  for (const std::string& item : form_.portItems) port_->addItem(QString::fromStdString(item));
  port_->setCurrentIndex(form_.portIndex);
  // A disabled port list still shows the form's port; accept then skips the port check.
  port_->setEnabled(form_.portListEnabled);
  FillList(baud_, kBaudChoices, form_.baudIndex);
  FillList(dataBits_, kDataBitsChoices, form_.dataBitsIndex);
  FillList(parity_, kParityChoices, form_.parityIndex);
  FillList(stopBits_, kStopBitsChoices, form_.stopBitsIndex);
  dtrDsr_->setChecked(form_.dtrDsr);
  rtsCts_->setChecked(form_.rtsCts);
  xonXoff_->setChecked(form_.xonXoff);
}

void SerialSettingsDialog::accept() {
  SerialSettingForm edited = form_;
  // These lists are not editable, so each index is an item's index or -1 for an empty list.
  edited.portIndex = port_->currentIndex();
  edited.baudIndex = baud_->currentIndex();
  edited.dataBitsIndex = dataBits_->currentIndex();
  edited.parityIndex = parity_->currentIndex();
  edited.stopBitsIndex = stopBits_->currentIndex();
  edited.dtrDsr = dtrDsr_->isChecked();
  edited.rtsCts = rtsCts_->isChecked();
  edited.xonXoff = xonXoff_->isChecked();
  // The port is checked only while the list is enabled. A refused OK reports the error and keeps
  // the dialog open with form_ unchanged.
  if (edited.portListEnabled && !SelectedPortNumber(edited.portItems, edited.portIndex)) {
    report_(NoPortSelectedText());
    return;
  }
  form_ = std::move(edited);
  QDialog::accept();
}

}  // namespace lorvane::app
