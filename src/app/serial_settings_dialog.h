// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The Serial Port Setting dialog: port, baud rate, data bits, parity, stop bits and the
// three flow-control boxes, shown from a SerialSettingForm. OK writes the choices back into
// the form; OK without a port (while the port list can be changed) shows an error and the
// dialog stays open. The dialog checks nothing else: every combination is accepted.

#include <QDialog>

#include <functional>

#include "config/dialog_forms.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace lorvane::app {

class SerialSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  // `form` must outlive the dialog; it changes only on an accepted OK.
  explicit SerialSettingsDialog(SerialSettingForm& form, QWidget* parent = nullptr);

  // OK: takes the choices when a port is selected; otherwise reports and stays open.
  void accept() override;

  // How the no-port error is shown (a message box unless replaced).
  void SetErrorReporter(std::function<void(const QString&)> report) { report_ = std::move(report); }

  QComboBox* portList() const { return port_; }
  QComboBox* baudList() const { return baud_; }
  QComboBox* dataBitsList() const { return dataBits_; }
  QComboBox* parityList() const { return parity_; }
  QComboBox* stopBitsList() const { return stopBits_; }
  QCheckBox* dtrDsrBox() const { return dtrDsr_; }
  QCheckBox* rtsCtsBox() const { return rtsCts_; }
  QCheckBox* xonXoffBox() const { return xonXoff_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  void BuildWidgets();
  void ShowForm();

  SerialSettingForm& form_;
  std::function<void(const QString&)> report_;
  QComboBox* port_ = nullptr;
  QComboBox* baud_ = nullptr;
  QComboBox* dataBits_ = nullptr;
  QComboBox* parity_ = nullptr;
  QComboBox* stopBits_ = nullptr;
  QCheckBox* dtrDsr_ = nullptr;
  QCheckBox* rtsCts_ = nullptr;
  QCheckBox* xonXoff_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// The text shown when OK is pressed without a port.
QString NoPortSelectedText();

}  // namespace lorvane::app
