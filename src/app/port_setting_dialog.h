// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The Port Setting dialog: a port from the ports present and a printer model, shown from a
// NewConnectionForm. OK writes the choice back into the form; OK without a port shows an
// error and the dialog stays open. Both lists have an edit field, as the classic dialog had:
// text typed there that is not an item counts as no selection.

#include <QDialog>

#include <functional>

#include "config/dialog_forms.h"

class QComboBox;
class QPushButton;

namespace lorvane::app {

class PortSettingDialog : public QDialog {
  Q_OBJECT
 public:
  // `form` must outlive the dialog; it changes only on an accepted OK.
  explicit PortSettingDialog(NewConnectionForm& form, QWidget* parent = nullptr);

  void accept() override;

  void SetErrorReporter(std::function<void(const QString&)> report) { report_ = std::move(report); }

  QComboBox* portList() const { return port_; }
  QComboBox* modelList() const { return model_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  NewConnectionForm& form_;
  std::function<void(const QString&)> report_;
  QComboBox* port_ = nullptr;
  QComboBox* model_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace lorvane::app
