// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/emulated_printer.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

#include "app/child_ties.h"

namespace lorvane::app {

namespace {
constexpr int kStartWaitMs = 5000;
constexpr int kStopWaitMs = 3000;
// The emulator quits after this long without traffic; beside a window it should not.
const QString kIdleExitSeconds = QStringLiteral("31536000");
const QString kSimName = QStringLiteral("lorvane-printer-sim");
}  // namespace

EmulatedPrinter::~EmulatedPrinter() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(kStopWaitMs)) {
    process_.kill();
    process_.waitForFinished(kStopWaitMs);
  }
}

bool EmulatedPrinter::Start(const QString& program, const QString& outDir, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(kStopWaitMs);
    }
    return false;
  };
  if (!QDir().mkpath(outDir)) return fail(QStringLiteral("cannot make the folder %1").arg(outDir));
  // Its log goes to our standard error; its output (the device, then one line per printed
  // logo) is read here.
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.setReadChannel(QProcess::StandardOutput);
  // However this program ends, even killed, the emulator goes with it.
  TieToThisProgram(process_);
  process_.start(
      program, {QStringLiteral("--out"), outDir, QStringLiteral("--idle-exit"), kIdleExitSeconds});
  if (!process_.waitForStarted(kStartWaitMs)) return fail(process_.errorString());
  // Its first line of output names the device.
  while (!process_.canReadLine()) {
    if (!process_.waitForReadyRead(kStartWaitMs)) {
      return fail(QStringLiteral("%1 named no device").arg(program));
    }
  }
  devicePath_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
  if (devicePath_.isEmpty()) return fail(QStringLiteral("%1 named no device").arg(program));
  QObject::connect(&process_, &QProcess::readyReadStandardOutput, &process_, [this] {
    while (process_.canReadLine()) {
      const QString path = QString::fromLocal8Bit(process_.readLine()).trimmed();
      printed_.append(path);
      std::fprintf(stderr, "lorvane: the emulated printer printed %s\n", qPrintable(path));
    }
  });
  return true;
}

void EmulatedPrinter::PutFirstInPortList() const {
  QByteArray entries = qgetenv("LORVANE_SERIALCOMM");
  if (!entries.isEmpty() && !entries.endsWith(';')) entries += ';';
  entries +=
      "COM" + QByteArray::number(kEmulatedPrinterPort) + '=' + QFile::encodeName(devicePath_);
  qputenv("LORVANE_SERIALCOMM", entries);
}

QString EmulatedPrinter::FindSimulator(const QString& programDir) {
  const QDir dir(programDir);
  for (const QString& candidate :
       {dir.filePath(kSimName), dir.filePath(QStringLiteral("../sim/") + kSimName)}) {
    const QFileInfo info(candidate);
    if (info.isFile() && info.isExecutable()) return info.canonicalFilePath();
  }
  return QStandardPaths::findExecutable(kSimName);
}

}  // namespace lorvane::app
