// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/log_document.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "app/terminal_view.h"
#include "files/output_file.h"
#include "terminal/terminal_keys.h"

namespace lorvane::app {

// After this, title() returns "Untitled" and pathName() is empty until the next Open or Save.
void LogDocument::OnNewDocument() {
  view_.ClearLog();
  path_.clear();
}

LogDocument::OpenResult LogDocument::ReadLogFile(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return OpenResult::Failed;
  }
  // One byte more than the limit tells a file that is too large, whatever its size says.
  const QByteArray bytes = file.read(static_cast<qint64>(kLogCharLimit) + 1);
  // A failed read is caught here, after the read, so a partial buffer never reaches the view.
  if (file.error() != QFileDevice::NoError) {
    if (error) *error = file.errorString();
    return OpenResult::Failed;
  }
  // A file that is too large leaves both the log and the remembered path unchanged.
  if (static_cast<size_t>(bytes.size()) > kLogCharLimit) return OpenResult::TooLarge;
  // An empty file keeps the old log, yet its path is still remembered below.
  if (!bytes.isEmpty()) view_.SetLogBytes({bytes.constData(), static_cast<size_t>(bytes.size())});
  path_ = path;
  return OpenResult::Opened;
}

bool LogDocument::WriteLogFile(const QString& path, QString* error) {
  const std::string bytes = view_.LogBytes();
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto written = WriteFileWhole(QFile::encodeName(path).toStdString(), {data, bytes.size()});
  if (!written.ok()) {
    // The writer's error text is decoded from the local 8-bit encoding.
    if (error) *error = QString::fromLocal8Bit(written.error().c_str());
    return false;
  }
  // The path is updated only after a complete write, so a failed Save keeps the previous file.
  path_ = path;
  return true;
}

bool LogDocument::SaveModified() {
  // Only the modified flag is cleared; nothing is written, and the result is always true, so
  // callers go on without asking.
  view_.document()->setModified(false);
  return true;
}

QString LogDocument::title() const {
  // Only the file name is kept, without its folder, so "/tmp/run.log" gives "run.log".
  return path_.isEmpty() ? QCoreApplication::translate("lorvane::app::LogDocument", "Untitled")
                         : QFileInfo(path_).fileName();
}

}  // namespace lorvane::app
