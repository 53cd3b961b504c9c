#pragma once
// The rows of the Logos panel, one logo a row, that the user rearranges: a row dragged onto
// another takes that row's place, Delete asks to remove the current row, and Ctrl+Up and
// Ctrl+Down ask to move it. The list only asks; the panel hands each request to the station
// and shows the station's logos again.

#include <QTreeWidget>

class QMimeData;

namespace lorvane::app {

class LogoList : public QTreeWidget {
  Q_OBJECT
 public:
  explicit LogoList(QWidget* parent = nullptr);

  // What a drag of row `row` carries (the panel's own kind of data, not files).
  static QMimeData* RowDragData(int row);

 signals:
  void removeRequested(int row);
  void moveRequested(int from, int to);

 protected:
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  int currentRow() const;
};

}  // namespace lorvane::app
