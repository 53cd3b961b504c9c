// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Image files dropped on the window. A drag that carries local files is taken over the
// parts of the window this filter watches (the frame, the log, the Logos panel) while
// loading is allowed, and the drop hands the files' paths, in the drag's order, on to be
// loaded as if chosen one after another in the Load Image file dialog. A drag of addresses
// that are not all local files is refused, so the log never takes them as text; other
// drags (text within the log, a row of the panel) go on as before.

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QMimeData;

namespace lorvane::app {

class FileDropFilter : public QObject {
  Q_OBJECT
 public:
  using CanLoad = std::function<bool()>;
  using Load = std::function<void(const std::vector<std::string>& paths)>;

  FileDropFilter(CanLoad canLoad, Load load, QObject* parent = nullptr);

  // Watches `widget` (and lets it take drops).
  void Watch(QWidget* widget);

  // The local files a drag carries, in order, as paths for the load; empty when it carries
  // anything that is not a local file.
  static std::vector<std::string> LocalFiles(const QMimeData* mime);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  CanLoad canLoad_;
  Load load_;
};

}  // namespace lorvane::app
