#include "app/logos_panel.h"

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
#include "app/load_progress_strip.h"
#include "app/logo_list.h"
#include "app/logo_view_dlg.h"
#include "imaging/logo_slots.h"

namespace lorvane::app {

namespace {

enum Column { kIndex, kThumbnail, kName, kSize, kBlocks, kPaper, kColumns };

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

LogosPanel::LogosPanel(std::function<StationControl*()> station, QWidget* parent)
    : QDockWidget(tr("Logos"), parent), station_(std::move(station)) {
  setObjectName(QStringLiteral("logosPanel"));
  list_ = new LogoList(this);
  list_->setColumnCount(kColumns);
  list_->setHeaderLabels(
      {tr("No."), tr("Logo"), tr("File Name"), tr("Size"), tr("Blocks"), tr("Paper")});
  list_->setIconSize(kThumbnailBox);
  list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  connect(list_, &LogoList::removeRequested, this, &LogosPanel::Remove);
  connect(list_, &LogoList::moveRequested, this, &LogosPanel::Move);
  connect(list_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { OpenViewer(list_->indexOfTopLevelItem(item)); });
  connect(list_, &QTreeWidget::currentItemChanged, this, [this] {
    if (StationControl* s = station_()) UpdateButtons(*s);
  });

  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->addWidget(BuildPaperChoice());
  layout->addWidget(list_, 1);
  loadStrip_ = new LoadProgressStrip(body);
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
  auto row = [this] { return list_->indexOfTopLevelItem(list_->currentItem()); };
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

void LogosPanel::Refresh() {
  StationControl* station = station_();
  if (station == nullptr) return;
  const PaperSettings paper = station->paper();
  if (station->logosVersion() != shownVersion_ || paper != shownPaper_) {
    ShowRows(*station);
    ShowPaper(paper);
    shownVersion_ = station->logosVersion();
    shownPaper_ = paper;
  }
  loadStrip_->Show(station->loadProgress());
  UpdateButtons(*station);
}

void LogosPanel::ShowRows(StationControl& station) {
  const int current = list_->indexOfTopLevelItem(list_->currentItem());
  const PaperSettings paper = station.paper();
  list_->clear();
  const std::vector<LoadedLogo>& logos = station.logos();
  for (size_t i = 0; i < logos.size(); ++i) {
    auto* item = new QTreeWidgetItem(list_);
    const auto dots = RenderLogo(logos[i].pcx);
    const DotImage* image = std::get_if<DotImage>(&dots);
    const uint32_t width = image ? image->width : 0, height = image ? image->height : 0;
    item->setText(kIndex, QString::number(i));
    if (image) item->setIcon(kThumbnail, DotsThumbnail(*image, kThumbnailBox));
    item->setText(kName, Text(logos[i].name));
    item->setText(kSize, tr("%1 x %2 dots\n%3 x %4 mm")
                             .arg(width)
                             .arg(height)
                             .arg(Text(MillimetresText(width)), Text(MillimetresText(height))));
    item->setText(kBlocks, QString::number(UsedBlocks(logos[i].pcx.size())));
    if (paper.IsWiderThanPaper(width)) MarkWiderThanPaper(*item, width, paper.widthDots);
  }
  if (list_->topLevelItemCount() > 0)
    list_->setCurrentItem(
        list_->topLevelItem(std::clamp(current, 0, list_->topLevelItemCount() - 1)));
}

// The warning sign before the name, and the name and the paper column in red, so the mark is
// seen however narrow the panel is.
void LogosPanel::MarkWiderThanPaper(QTreeWidgetItem& item, uint32_t width, uint32_t paperDots) {
  const QString why =
      tr("%1 dots on paper %2 dots wide: the printer cuts it off").arg(width).arg(paperDots);
  item.setIcon(kName, style()->standardIcon(QStyle::SP_MessageBoxWarning));
  item.setText(kPaper, tr("Wider than the paper"));
  for (int column : {int(kName), int(kPaper)}) {
    item.setForeground(column, QColor(0xC0, 0, 0));
    item.setToolTip(column, why);
  }
}

void LogosPanel::ShowPaper(const PaperSettings& paper) {
  const PaperForm form = MakePaperForm(paper);
  const QSignalBlocker blockList(paperList_), blockDots(dots_), blockFit(fit_);
  paperList_->setCurrentIndex(form.choice);
  dots_->setValue(int(form.otherDots));
  dots_->setEnabled(form.choice == PaperForm::kOtherDots);
  fit_->setChecked(form.fitToPaper);
}

void LogosPanel::ApplyPaperChoice() {
  StationControl* station = station_();
  if (station == nullptr) return;
  const PaperForm form{paperList_->currentIndex(), uint32_t(dots_->value()), fit_->isChecked()};
  dots_->setEnabled(form.choice == PaperForm::kOtherDots);
  station->ChangePaper(ApplyPaperForm(form));
  Refresh();
}

void LogosPanel::UpdateButtons(StationControl& station) {
  const int row = list_->indexOfTopLevelItem(list_->currentItem());
  const int count = list_->topLevelItemCount();
  // While a download run reads the image, or a load makes it, the station takes no edits.
  const bool open = station.enables().loadImage != 0 && !station.loading();
  const bool editable = open && row >= 0;
  add_->setEnabled(open);
  remove_->setEnabled(editable);
  up_->setEnabled(editable && row > 0);
  down_->setEnabled(editable && row < count - 1);
}

void LogosPanel::Remove(int row) {
  StationControl* station = station_();
  if (station == nullptr || !station->RemoveLogo(row)) return;
  Refresh();
}

void LogosPanel::Move(int from, int to) {
  StationControl* station = station_();
  if (station == nullptr || !station->MoveLogo(from, to)) return;
  Refresh();
  list_->setCurrentItem(list_->topLevelItem(to));
}

LogoViewDlg* LogosPanel::OpenViewer(int row) {
  StationControl* station = station_();
  if (station == nullptr || row < 0 || size_t(row) >= station->logos().size()) return nullptr;
  const LoadedLogo& logo = station->logos()[size_t(row)];
  const auto dots = RenderLogo(logo.pcx);
  if (!std::holds_alternative<DotImage>(dots)) return nullptr;
  auto* viewer = new LogoViewDlg(DotsImage(std::get<DotImage>(dots)), Text(logo.name), this);
  viewer->setAttribute(Qt::WA_DeleteOnClose);
  viewer->show();
  return viewer;
}

}  // namespace lorvane::app
