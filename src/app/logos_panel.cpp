// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/logos_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <variant>

#include "app/dot_pixmaps.h"
#include "app/kept_logos.h"
#include "app/load_progress_strip.h"
#include "app/logo_list.h"
#include "app/logo_view_dlg.h"
#include "app/thumbnail_delegate.h"
#include "imaging/dot_image.h"
#include "imaging/logo_slots.h"

namespace lorvane::app {

namespace {

QString Text(const std::string& text) {
  // fromStdString reads the bytes as UTF-8.
  return QString::fromStdString(text);
}

}  // namespace

// `station` is asked afresh at each use and may give null, so every handler checks it first.
LogosPanel::LogosPanel(std::function<StationControl*()> station, KeptLogos& kept, QWidget* parent)
    : QDockWidget(tr("Logos"), parent), station_(std::move(station)), kept_(kept) {
  setObjectName(QStringLiteral("logosPanel"));
  list_ = new LogoList(kept_, this);
  list_->setColumnCount(LogoList::kColumns);
  list_->setHeaderLabels(
      {tr("No."), tr("Logo"), tr("File Name"), tr("Size"), tr("Blocks"), tr("Paper")});
  list_->SetDescriber(
      [this](QTreeWidgetItem& item, const KeptLogo& logo) { Describe(item, logo); });
  // Before any row exists the columns already have room for their usual texts.
  list_->FitColumns(ReservedWidths());
  connect(list_, &LogoList::removeRequested, this, &LogosPanel::Remove);
  connect(list_, &LogoList::moveRequested, this, &LogosPanel::Move);
  // The Logo column's reserved width comes from the thumbnail box, so every change of size fits
  // the columns again.
  connect(list_, &LogoList::thumbnailBoxChanged, this, [this] { list_->FitColumns(ReservedWidths()); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { OpenViewer(list_->indexOfTopLevelItem(item)); });
  // The Remove and Move buttons depend on which row is current.
  connect(list_, &QTreeWidget::currentItemChanged, this, [this] {
    if (StationControl* s = station_()) UpdateButtons(*s);
  });
  // The larger thumbnails, also from the list's menu (Ctrl and the wheel switch too).
  auto* large = new QAction(tr("Large Thumbnails"), list_);
  large->setCheckable(true);
  // The action and the list follow each other: toggling the action sets the box, and a box changed
  // by Ctrl and the wheel sets the check mark. setChecked to the state the action already has
  // emits no toggled, so the two cannot call each other endlessly.
  connect(large, &QAction::toggled, list_, [this](bool on) {
    list_->SetThumbnailBox(on ? LogoList::kLargeThumbnails : LogoList::kSmallThumbnails);
  });
  connect(list_, &LogoList::thumbnailBoxChanged, large,
          [large](QSize box) { large->setChecked(box == LogoList::kLargeThumbnails); });
  list_->addAction(large);
  // A right click shows the list's own actions as its menu.
  list_->setContextMenuPolicy(Qt::ActionsContextMenu);

  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->addWidget(BuildPaperChoice());
  layout->addWidget(list_, 1);
  loadStrip_ = new LoadProgressStrip(body);
  // The strip and the rows are brought up to date right after the cancel.
  connect(loadStrip_, &LoadProgressStrip::cancelRequested, this, [this] {
    if (StationControl* s = station_()) s->CancelLoad();
    Refresh();
  });
  layout->addWidget(loadStrip_);
  layout->addWidget(BuildButtons());
  setWidget(body);
}

QWidget* LogosPanel::BuildPaperChoice() {
  auto* box = new QWidget(this);
  paperList_ = new QComboBox(box);
  paperList_->addItem(tr("None"));
  // "None" comes first, then one entry for each of kPaperChoices, and "Number of dots" last. The
  // current index is taken as PaperForm::choice, so this order is the one choice counts in.
  for (const PaperChoice& choice : kPaperChoices)
    paperList_->addItem(tr("%1 / %2 dots").arg(QString::fromUtf8(choice.label)).arg(choice.dots));
  paperList_->addItem(tr("Number of dots"));
  dots_ = new QSpinBox(box);
  dots_->setRange(1, int(kMaxPaperDots));
  dots_->setSuffix(tr(" dots"));
  dots_->setKeyboardTracking(false);  // a number is taken when it is complete
  fit_ = new QCheckBox(tr("Fit pictures to the paper"), box);
  auto* label = new QLabel(tr("Paper width:"), box);
  label->setBuddy(paperList_);
  // All three controls lead to ApplyPaperChoice. ShowPaper blocks their signals so that showing
  // the station's paper does not send it back.
  connect(paperList_, &QComboBox::currentIndexChanged, this, &LogosPanel::ApplyPaperChoice);
  connect(dots_, &QSpinBox::valueChanged, this, &LogosPanel::ApplyPaperChoice);
  connect(fit_, &QCheckBox::toggled, this, &LogosPanel::ApplyPaperChoice);

  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(paperList_);
  row->addWidget(dots_);
  row->addStretch();
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(row);
  layout->addWidget(fit_);
  return box;
}

QWidget* LogosPanel::BuildButtons() {
  auto* box = new QWidget(this);
  add_ = new QPushButton(tr("Add pictures…"), box);
  connect(add_, &QPushButton::clicked, this, [this] {
    if (StationControl* s = station_()) s->AddPictures();
    Refresh();
  });
  remove_ = new QPushButton(tr("Remove"), box);
  up_ = new QPushButton(tr("Move Up"), box);
  down_ = new QPushButton(tr("Move Down"), box);
  // The row is read at the moment of the click, not at the moment of connecting.
  auto row = [this] { return list_->currentRow(); };
  connect(remove_, &QPushButton::clicked, this, [this, row] { Remove(row()); });
  connect(up_, &QPushButton::clicked, this, [this, row] { Move(row(), row() - 1); });
  connect(down_, &QPushButton::clicked, this, [this, row] { Move(row(), row() + 1); });
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(add_);
  layout->addWidget(remove_);
  layout->addWidget(up_);
  layout->addWidget(down_);
  layout->addStretch();
  return box;
}

// Only what changed is redrawn: the rows when logosVersion differs from the version shown, and the
// paper controls and marks when the paper differs. When both change, new rows are first described
// against the old shownPaper_, then ShowMarks marks every row against the new paper.
void LogosPanel::Refresh() {
  StationControl* station = station_();
  if (station == nullptr) return;
  const PaperSettings paper = station->paper();
  bool rowsChanged = false;
  if (station->logosVersion() != shownVersion_) {
    shownVersion_ = station->logosVersion();
    rowsChanged = list_->ShowLogos(kept_.Match(station->logos(), shownVersion_));
    // Columns are fitted only when a row was added, removed or moved.
    if (rowsChanged) list_->FitColumns(ReservedWidths());
  }
  if (paper != shownPaper_) {
    ShowPaper(paper);
    ShowMarks(paper);
    shownPaper_ = paper;
  }
  loadStrip_->Show(station->loadProgress());
  UpdateButtons(*station);
}

void LogosPanel::Describe(QTreeWidgetItem& item, const KeptLogo& logo) {
  item.setText(LogoList::kName, Text(logo.logo.name));
  item.setToolTip(LogoList::kName, Text(logo.logo.name));
  item.setText(LogoList::kSize, tr("%1 x %2 dots\n%3 x %4 mm")
                                    .arg(logo.width)
                                    .arg(logo.height)
                                    .arg(Text(MillimetresText(logo.width)),
                                         Text(MillimetresText(logo.height))));
  // The block count comes from the size of the logo's PCX data.
  item.setText(LogoList::kBlocks, QString::number(UsedBlocks(logo.logo.pcx.size())));
  // A new row gets the marks of the paper shown; they change with the paper alone.
  if (shownPaper_.IsWiderThanPaper(logo.width)) Mark(item, logo, shownPaper_);
}

void LogosPanel::ShowMarks(const PaperSettings& paper) {
  for (int i = 0; i < list_->topLevelItemCount(); ++i)
    if (const KeptLogo* logo = list_->logoAt(i)) Mark(*list_->topLevelItem(i), *logo, paper);
}

// The warning sign before the name, and the name and the paper column in red, so the mark is
// seen however narrow the panel is; nothing of it for a logo that fits.
void LogosPanel::Mark(QTreeWidgetItem& item, const KeptLogo& logo, const PaperSettings& paper) {
  const bool wider = paper.IsWiderThanPaper(logo.width);
  // A logo that fits and has an empty paper column carries no mark, so there is nothing to clear.
  // The paper column's text is what tells a marked row apart.
  if (!wider && item.text(LogoList::kPaper).isEmpty()) return;  // nothing to take away
  const QString why =
      wider ? tr("%1 dots on paper %2 dots wide: the printer cuts it off")
                  .arg(logo.width)
                  .arg(paper.widthDots)
            : QString();
  item.setIcon(LogoList::kName,
               wider ? style()->standardIcon(QStyle::SP_MessageBoxWarning) : QIcon());
  item.setText(LogoList::kPaper, wider ? tr("Wider than the paper") : QString());
  // Taking the mark away puts the name back as the tooltip.
  item.setToolTip(LogoList::kName, wider ? why : Text(logo.logo.name));
  item.setToolTip(LogoList::kPaper, why);
  for (int column : {int(LogoList::kName), int(LogoList::kPaper)})
    item.setData(column, Qt::ForegroundRole, wider ? QVariant(QColor(0xC0, 0, 0)) : QVariant());
}

// What each column keeps room for before any logo is loaded: the widest of its usual texts.
std::vector<int> LogosPanel::ReservedWidths() const {
  const QFontMetrics metrics = list_->fontMetrics();
  // Each text gets the style's focus-frame margin plus one pixel on both sides, and one pixel
  // more.
  const int padding = 2 * (list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 1;
  const auto widest = [&](const QString& text) {
    int width = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
      width = std::max(width, metrics.horizontalAdvance(line));
    return width + padding;
  };
  const int icon = list_->iconSize().width() + 4;
  // One width per column, in Column order: the longest row number, the thumbnail cell, the icon
  // and about 20 characters for the name, the size with 9999 for every number, the block count and
  // the paper warning. widest splits on line breaks, so the two-line size text counts only its
  // longer line.
  return {widest(QStringLiteral("59")),
          ThumbnailDelegate::CellWidth(list_->thumbnailBox()),
          icon + metrics.averageCharWidth() * 20,
          widest(tr("%1 x %2 dots\n%3 x %4 mm")
                     .arg(9999)
                     .arg(9999)
                     .arg(Text(MillimetresText(9999)), Text(MillimetresText(9999)))),
          widest(QStringLiteral("1088")),
          widest(tr("Wider than the paper"))};
}

void LogosPanel::ShowPaper(const PaperSettings& paper) {
  // The blockers keep the changes below from calling ApplyPaperChoice and so ChangePaper.
  const QSignalBlocker blockList(paperList_), blockDots(dots_), blockFit(fit_);
  // What the user chose stays as chosen: a number of dots that happens to be a usual
  // paper's width is still a number of dots.
  PaperForm form = ShownPaperForm();
  // The form on screen is kept while it still gives this paper. So "Number of dots" set to a usual
  // paper's width stays "Number of dots" instead of jumping to that paper's entry.
  if (ApplyPaperForm(form) != paper) form = MakePaperForm(paper);
  paperList_->setCurrentIndex(form.choice);
  // The greyed box shows the width chosen in the list; nothing for no paper width.
  dots_->setSpecialValueText(form.choice == PaperForm::kNone ? QStringLiteral(" ") : QString());
  dots_->setValue(form.choice == PaperForm::kNone ? dots_->minimum() : int(paper.widthDots));
  dots_->setEnabled(form.choice == PaperForm::kOtherDots);
  fit_->setChecked(form.fitToPaper);
}

PaperForm LogosPanel::ShownPaperForm() const {
  // The box shows nothing while no paper width is chosen: a number of dots chosen then
  // starts from the usual one.
  const bool blank = !dots_->specialValueText().isEmpty() && dots_->value() == dots_->minimum();
  const uint32_t dots = blank ? PaperForm{}.otherDots : uint32_t(dots_->value());
  return {paperList_->currentIndex(), dots, fit_->isChecked()};
}

void LogosPanel::ApplyPaperChoice() {
  StationControl* station = station_();
  if (station == nullptr) return;
  const PaperForm form = ShownPaperForm();
  // The box is enabled or greyed at once; the Refresh that follows redraws the paper controls only
  // if the station's paper actually changed.
  dots_->setEnabled(form.choice == PaperForm::kOtherDots);
  station->ChangePaper(ApplyPaperForm(form));
  Refresh();
}

void LogosPanel::UpdateButtons(StationControl& station) {
  const int row = list_->currentRow();
  const int count = list_->topLevelItemCount();
  const bool open = station.takesEdits();
  // With no current row (-1), only Add can be pressed. Move Up is greyed on the first row and Move
  // Down on the last.
  const bool editable = open && row >= 0;
  add_->setEnabled(open);
  remove_->setEnabled(editable);
  up_->setEnabled(editable && row > 0);
  down_->setEnabled(editable && row < count - 1);
}

void LogosPanel::Remove(int row) {
  StationControl* station = station_();
  // A request the station refuses leaves the list as it was.
  if (station == nullptr || !station->RemoveLogo(row)) return;
  Refresh();
}

void LogosPanel::Move(int from, int to) {
  StationControl* station = station_();
  if (station == nullptr || !station->MoveLogo(from, to)) return;
  Refresh();
  // The row moved to becomes the current one, so pressing Move Up or Move Down again keeps moving
  // the same logo.
  list_->setCurrentItem(list_->topLevelItem(to));
}

LogoViewDlg* LogosPanel::OpenViewer(int row) {
  const KeptLogo* logo = list_->logoAt(row);
  if (logo == nullptr) return nullptr;
  const auto dots = RenderLogo(logo->logo.pcx);
  // If the logo cannot be drawn as dots, no viewer opens and null is returned.
  if (!std::holds_alternative<DotImage>(dots)) return nullptr;
  auto* viewer =
      new LogoViewDlg(DotsImage(std::get<DotImage>(dots)), Text(logo->logo.name), this);
  // The viewer is modeless and deletes itself on close, so the pointer returned is good only while
  // it stays open.
  viewer->setAttribute(Qt::WA_DeleteOnClose);
  viewer->show();
  return viewer;
}

}  // namespace lorvane::app
