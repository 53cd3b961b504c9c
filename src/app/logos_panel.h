// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The Logos panel, a dock beside the log: every loaded logo in order with its thumbnail (the
// dots it will print), index, file name, size in dots and millimetres, blocks, and a mark
// when it is wider than the paper; the paper width choice and the Fit pictures to the paper
// box above them. Remove, Move Up and Move Down (and the list's keys and drags) are handed
// to the station, which packs and lists the logos again; a double-click opens a logo at
// 1:1. Add pictures… adds files chosen in a several-file dialog, and a strip shows how far a
// running load is, with its Cancel. The panel shows what the station holds: its rows follow
// the station's logos through the kept logos (kept_logos.h), so a change redraws only what
// changed, whether an edit or a load made it, and a change of the paper width only the marks.

#include <QDockWidget>

#include <functional>

#include "app/station_control.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTreeWidgetItem;

namespace lorvane::app {

class KeptLogo;
class KeptLogos;
class LoadProgressStrip;
class LogoList;
class LogoViewDlg;

class LogosPanel : public QDockWidget {
  Q_OBJECT
 public:
  // `station` gives the window's station when there is one; `kept` (which must outlive the
  // panel) keeps the logos the rows show.
  LogosPanel(std::function<StationControl*()> station, KeptLogos& kept, QWidget* parent = nullptr);

  // Brings the rows, the marks, the paper choice and the buttons up to date with the
  // station; cheap when nothing changed, so the window's idle update calls it.
  void Refresh();

  // A double-click on row `row`: the logo at 1:1 in a window of its own (null when the row
  // holds no logo that can be drawn).
  LogoViewDlg* OpenViewer(int row);

  LogoList* list() const { return list_; }
  QComboBox* paperList() const { return paperList_; }
  QSpinBox* dotsBox() const { return dots_; }
  QCheckBox* fitBox() const { return fit_; }
  QPushButton* addButton() const { return add_; }
  LoadProgressStrip* loadStrip() const { return loadStrip_; }
  QPushButton* removeButton() const { return remove_; }
  QPushButton* upButton() const { return up_; }
  QPushButton* downButton() const { return down_; }

  // The small thumbnails' box; the list also offers a larger one.
  static constexpr QSize kThumbnailBox{96, 32};

 private:
  QWidget* BuildPaperChoice();
  QWidget* BuildButtons();
  void Describe(QTreeWidgetItem& item, const KeptLogo& logo);
  void ShowMarks(const PaperSettings& paper);
  void Mark(QTreeWidgetItem& item, const KeptLogo& logo, const PaperSettings& paper);
  std::vector<int> ReservedWidths() const;
  void ShowPaper(const PaperSettings& paper);
  PaperForm ShownPaperForm() const;
  void ApplyPaperChoice();
  void UpdateButtons(StationControl& station);
  void Remove(int row);
  void Move(int from, int to);

  std::function<StationControl*()> station_;
  KeptLogos& kept_;
  LogoList* list_ = nullptr;
  QComboBox* paperList_ = nullptr;
  QSpinBox* dots_ = nullptr;
  QCheckBox* fit_ = nullptr;
  QPushButton* add_ = nullptr;
  LoadProgressStrip* loadStrip_ = nullptr;
  QPushButton* remove_ = nullptr;
  QPushButton* up_ = nullptr;
  QPushButton* down_ = nullptr;
  uint64_t shownVersion_ = ~uint64_t{0};
  PaperSettings shownPaper_{~0u, false};  // none shown yet
};

}  // namespace lorvane::app
