/*
 * A modeless progress window holding one bar from 0 to 100 with no text. SetPosition clamps any
 * percent into that range before showing it.
 */
#include "app/down_progress_dlg.h"

#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace lorvane::app {

CDownProgressDlg::CDownProgressDlg(QWidget* parent) : QDialog(parent) {
  // The same caption in both languages.
  setWindowTitle(QStringLiteral("Downloading..."));
  // Modeless, so the parent window keeps taking input while the bar is shown.
  setModal(false);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bar_);
  resize(440, 60);
}

void CDownProgressDlg::SetPosition(int percent) {
  bar_->setValue(std::clamp(percent, 0, 100));
}

}  // namespace lorvane::app
