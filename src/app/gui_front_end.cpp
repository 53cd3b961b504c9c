// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/gui_front_end.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <memory>

#include "app/core_texts.h"
#include "app/download_progress_dialog.h"
#include "app/logo_test_dlg.h"
#include "app/port_setting_dialog.h"
#include "app/serial_settings_dialog.h"
#include "app/status_panes.h"
#include "app/terminal_view.h"

namespace lorvane::app {

// Each letter is matched by a bracket pair, so both LOGO.Png and logo.PNG pass.
QString ImageFileFilter() {
  // The description is what the list shows; the patterns behind it match any letter case,
  // and take .jpeg too, which the load command reads as JPEG.
  return QStringLiteral(
      "Image File(*.PCX/BMP/JPG/PNG) (*.[pP][cC][xX] *.[bB][mM][pP] *.[jJ][pP][gG] "
      "*.[jJ][pP][eE][gG] *.[pP][nN][gG])");
}

GuiFrontEnd::GuiFrontEnd(TerminalView& view, StatusPanes& panes)
    : QObject(&view), view_(view), panes_(panes), hooks_(RealDialogs()) {}

GuiFrontEnd::~GuiFrontEnd() {
  Shutdown();
}

// The flag is set under the mutex before waking, so no waiter can miss it; from then on
// RunOnUiThreadAndWait returns false without posting.
void GuiFrontEnd::Shutdown() {
  {
    std::lock_guard lock(waitMutex_);
    shuttingDown_ = true;
  }
  waitDone_.notify_all();
}

bool GuiFrontEnd::OnUiThread() const {
  return QThread::currentThread() == thread();
}

bool GuiFrontEnd::RunOnUiThreadAndWait(std::function<void()> job) {
  // Runs directly here, because posting and waiting on the user-interface thread would deadlock:
  // the queued call could never run.
  if (OnUiThread()) {
    job();
    return true;
  }
  // Shared with the queued call, which may outlive this wait when shutdown releases it.
  auto done = std::make_shared<bool>(false);
  {
    std::lock_guard lock(waitMutex_);
    if (shuttingDown_) return false;
  }
  Post([this, job = std::move(job), done] {
    {
      std::lock_guard lock(waitMutex_);
      // Shutdown may begin after the post; the job is then dropped, and the already released
      // waiter sees done still false.
      if (shuttingDown_) return;
    }
    job();
    std::lock_guard lock(waitMutex_);
    *done = true;
    waitDone_.notify_all();
  });
  std::unique_lock lock(waitMutex_);
  // Woken by this job or by Shutdown; wakeups meant for other waiters on the shared condition
  // variable only recheck the predicate.
  waitDone_.wait(lock, [&] { return *done || shuttingDown_; });
  return *done;
}

void GuiFrontEnd::Post(std::function<void()> job) {
  {
    std::lock_guard lock(textMutex_);
    // Without this, text handed over after the job could join a batch queued before it and show
    // before the job ran.
    textBatchOpen_ = false;  // text handed over after this call shows after it
  }
  QMetaObject::invokeMethod(this, std::move(job), Qt::QueuedConnection);
}

// ---- TerminalHost ----

// Queued from every thread, so text keeps the order in which it was handed over, also
// among the other calls queued here. Pieces handed over one after another, with nothing
// else queued between them, go to the log in one append: a listing comes a column at a
// time, and the log lays itself out once for all of it.
void GuiFrontEnd::QueueText(bool ownLine, std::string_view chars) {
  {
    std::lock_guard lock(textMutex_);
    // The open last batch has not been shown yet, because the flag is cleared when the queue
    // drains, so it can grow without a new queued call.
    if (!ownLine && textBatchOpen_) {
      textBatches_.back().text.append(chars);
      return;
    }
    textBatches_.push_back({ownLine, std::string(chars)});
    // A line closes its batch at once: chars "a", chars "b", line "c", chars "d" make three
    // batches: "ab", "c", "d".
    textBatchOpen_ = !ownLine;
  }
  // One queued call per new batch; each call shows the front batch, so calls and batches stay
  // paired in order.
  QMetaObject::invokeMethod(this, [this] { ShowNextTextBatch(); }, Qt::QueuedConnection);
}

void GuiFrontEnd::ShowNextTextBatch() {
  TextBatch batch;
  {
    std::lock_guard lock(textMutex_);
    if (textBatches_.empty()) return;
    batch = std::move(textBatches_.front());
    textBatches_.pop_front();
    if (textBatches_.empty()) textBatchOpen_ = false;
  }
  if (batch.ownLine) {
    view_.AppendProgramLine(batch.text);
  } else {
    view_.AppendProgramChars(batch.text);
  }
}

void GuiFrontEnd::ShowProgramText(std::string_view chars) {
  QueueText(false, chars);
}

void GuiFrontEnd::ShowProgramLine(std::string_view chars) {
  QueueText(true, chars);
}

void GuiFrontEnd::SetStatusPaneText(int pane, std::string_view text) {
  const QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  // Waits until the pane has changed; the text is copied into the job so it does not depend on the
  // caller's view.
  RunOnUiThreadAndWait([panes = &panes_, pane, shown] { panes->SetPaneText(pane, shown); });
}

void GuiFrontEnd::Beep() {
  QApplication::beep();
}

// ---- ResponseTimers ----

QTimer* GuiFrontEnd::TimerFor(int id) {
  // Created on first use with this object as parent, so each id has one timer.
  QTimer*& timer = timers_[id];
  if (timer == nullptr) {
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, id] {
      // Ticks that arrive before a handler is set are dropped.
      if (onTick_) onTick_(id);
    });
  }
  return timer;
}

void GuiFrontEnd::StartTimer(int id, std::chrono::milliseconds period) {
  if (!OnUiThread()) {
    // A worker's call is reposted and repeated on the user-interface thread, the thread that owns
    // the timers.
    Post([this, id, period] { StartTimer(id, period); });
    return;
  }
  TimerFor(id)->start(period);
}

void GuiFrontEnd::StopTimer(int id) {
  if (!OnUiThread()) {
    Post([this, id] { StopTimer(id); });
    return;
  }
  // Stopping an id that was never started does nothing and creates no timer.
  if (const auto it = timers_.find(id); it != timers_.end()) it->second->stop();
}

bool GuiFrontEnd::TimerActive(int id) const {
  const auto it = timers_.find(id);
  return it != timers_.end() && it->second->isActive();
}

// ---- ProgressDisplay ----

void GuiFrontEnd::OpenProgress() {
  RunOnUiThreadAndWait([this] {
    // A dialog left from an earlier run is scheduled for deletion before the new one replaces it.
    if (progress_) progress_->deleteLater();
    progress_ = new DownloadProgressDialog(DialogParent());
    // It deletes itself when closed, and progress_ is a QPointer, so later SetProgress or
    // CloseProgress calls then find null and do nothing.
    progress_->setAttribute(Qt::WA_DeleteOnClose);
    progress_->show();
  });
}

void GuiFrontEnd::SetProgress(int percent, uint64_t, uint64_t) {
  // Posted, not waited for, so the worker is not held up at each step; the byte counts are not
  // shown.
  Post([this, percent] {
    if (progress_) progress_->SetPosition(percent);
  });
}

void GuiFrontEnd::CloseProgress() {
  Post([this] {
    if (progress_) progress_->close();
  });
}

// ---- UserQuestions ----

std::optional<std::string> GuiFrontEnd::ChooseImageFile(const std::string& previousPath) {
  return hooks_.chooseImageFile(previousPath);
}

std::vector<std::string> GuiFrontEnd::ChooseImageFiles() {
  return hooks_.chooseImageFiles();
}

void GuiFrontEnd::ShowMessage(const UserMessage& message) {
  hooks_.showMessage(message);
}

bool GuiFrontEnd::AskYesNo(const UserMessage& question) {
  Q_ASSERT(!OnUiThread());
  auto reply = std::make_shared<PromptReply>();
  // Read before posting: a WithdrawYesNo before the job runs makes the epochs differ, and the
  // prompt answers No without showing.
  const uint32_t epoch = promptEpoch_;
  const bool queued = RunOnUiThreadAndWait([this, question, reply, epoch] {
    if (epoch != promptEpoch_) {
      Answer(reply, false);  // withdrawn before it could show
    } else if (hooks_.askYesNo) {
      Answer(reply, hooks_.askYesNo(question));
    } else {
      ShowPrintPrompt(question, reply);
    }
  });
  std::unique_lock lock(waitMutex_);
  // Waits past the job itself, because the real prompt is modeless and answers later; when the
  // post was refused, queued is false and this returns at once.
  waitDone_.wait(lock, [&] { return !queued || reply->answered || shuttingDown_; });
  // Released by shutdown without an answer counts as No.
  return reply->answered && reply->yes;
}

void GuiFrontEnd::WithdrawYesNo() {
  ++promptEpoch_;
  emit promptsWithdrawn();
}

// The prompt's texts, buttons and default are the program's; only its modality is none.
void GuiFrontEnd::ShowPrintPrompt(const UserMessage& question, std::shared_ptr<PromptReply> reply) {
  auto* box = new QMessageBox(QMessageBox::Warning, ProductTitle(), CoreText(question.text),
                              QMessageBox::Yes | QMessageBox::No, DialogParent());
  box->setDefaultButton(QMessageBox::No);
  box->setWindowModality(Qt::NonModal);
  box->setAttribute(Qt::WA_DeleteOnClose);
  connect(box, &QMessageBox::finished, this,
          [this, reply](int result) { Answer(reply, result == QMessageBox::Yes); });
  // done() emits finished with No, which reaches Answer just like a click.
  connect(this, &GuiFrontEnd::promptsWithdrawn, box, [box] { box->done(QMessageBox::No); });
  box->show();
}

void GuiFrontEnd::Answer(const std::shared_ptr<PromptReply>& reply, bool yes) {
  {
    std::lock_guard lock(waitMutex_);
    // The first answer wins: a withdrawal after a click, or a finish after a withdrawal, changes
    // nothing.
    if (reply->answered) return;
    reply->answered = true;
    reply->yes = yes;
  }
  waitDone_.notify_all();
}

bool GuiFrontEnd::AskSerialPortSetting(SerialSettingForm& form) {
  return hooks_.askSerialPortSetting(form);
}

bool GuiFrontEnd::AskNewConnection(NewConnectionForm& form) {
  return hooks_.askNewConnection(form);
}

std::optional<int> GuiFrontEnd::AskLogoNumber() {
  return hooks_.askLogoNumber();
}

QWidget* GuiFrontEnd::DialogParent() const {
  return view_.window();
}

DialogHooks GuiFrontEnd::RealDialogs() {
  DialogHooks real;
  real.chooseImageFile = [this](const std::string& previousPath) -> std::optional<std::string> {
    QFileDialog dialog(DialogParent(), tr("Open PCX/BMP/JPEG File"));
    dialog.setFileMode(QFileDialog::AnyFile);  // a name typed in may not exist: the load says so
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(ImageFileFilter());
    if (!previousPath.empty()) dialog.selectFile(QString::fromStdString(previousPath));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // Only the first selected file is taken, encoded as a path in the file system's byte form.
    return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
  };
  real.chooseImageFiles = [this] {
    QFileDialog dialog(DialogParent(), tr("Add Pictures"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(ImageFileFilter());
    std::vector<std::string> paths;
    if (dialog.exec() != QDialog::Accepted) return paths;
    for (const QString& file : dialog.selectedFiles())
      paths.push_back(QFile::encodeName(file).toStdString());
    return paths;
  };
  real.showMessage = [this](const UserMessage& message) {
    // An empty caption falls back to the product title.
    const QString caption = message.caption.empty() ? ProductTitle() : CoreText(message.caption);
    QMessageBox box(message.warningIcon ? QMessageBox::Warning : QMessageBox::NoIcon, caption,
                    CoreText(message.text), QMessageBox::Ok, DialogParent());
    box.exec();
  };
  real.askSerialPortSetting = [this](SerialSettingForm& form) {
    SerialSettingsDialog dialog(form, DialogParent());
    return dialog.exec() == QDialog::Accepted;
  };
  real.askNewConnection = [this](NewConnectionForm& form) {
    PortSettingDialog dialog(form, DialogParent());
    return dialog.exec() == QDialog::Accepted;
  };
  real.askLogoNumber = [this]() -> std::optional<int> {
    LogoTestDlg dialog(DialogParent());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.selectedIndex();
  };
  return real;
}

}  // namespace lorvane::app
