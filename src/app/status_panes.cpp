#include "app/status_panes.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace lorvane::app {

namespace {

// A pane that asks for a quarter of the screen but gives way when the window is narrow.
class QuarterPane : public QLabel {
 public:
  using QLabel::QLabel;
  QSize sizeHint() const override {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int quarter = screen ? screen->geometry().width() / 4 : 200;
    return {quarter, QLabel::sizeHint().height()};
  }
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
};

}  // namespace

StatusPanes::StatusPanes(QWidget* parent) : QStatusBar(parent) {
  setSizeGripEnabled(true);
  panes_[0] = new QLabel(this);
  // The message pane keeps room for a prompt; the two quarter panes give way first.
  panes_[0]->setMinimumWidth(fontMetrics().averageCharWidth() * 24);
  panes_[0]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  addWidget(panes_[0], 1);
  for (int i = 1; i < 3; ++i) {
    panes_[i] = new QuarterPane(this);
    panes_[i]->setFrameShape(QFrame::StyledPanel);
    panes_[i]->setFrameShadow(QFrame::Sunken);
    panes_[i]->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    addPermanentWidget(panes_[i]);
  }
  // The indicators keep their texts in both languages.
  const char* const names[3] = {"CAP", "NUM", "SCRL"};
  for (int i = 0; i < 3; ++i) {
    indicators_[i] = new QLabel(QString::fromLatin1(names[i]), this);
    indicators_[i]->setFrameShape(QFrame::StyledPanel);
    indicators_[i]->setFrameShadow(QFrame::Sunken);
    indicators_[i]->setEnabled(false);  // the lock state is not known here
    addPermanentWidget(indicators_[i]);
  }
  ShowPrompt({});
}

void StatusPanes::SetPaneText(int pane, const QString& text) {
  if (pane < 0 || pane > 2) return;
  QString shown = text;
  shown.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  panes_[static_cast<size_t>(pane)]->setText(shown.trimmed());
}

QString StatusPanes::paneText(int pane) const {
  if (pane < 0 || pane > 2) return {};
  return panes_[static_cast<size_t>(pane)]->text();
}

void StatusPanes::ShowPrompt(const QString& prompt) {
  SetPaneText(0, prompt.isEmpty() ? tr("Ready") : prompt);
}

}  // namespace lorvane::app
