// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/logo_history.h"

#include <QUndoCommand>

#include <algorithm>

namespace lorvane::app {

// A change of the logo list: the lists before and after it.
class ListStep : public QUndoCommand {
 public:
  ListStep(LogoHistory& history, KeptLogoList before, KeptLogoList after, const QString& name)
      : QUndoCommand(name),
        history_(history),
        before_(std::move(before)),
        after_(std::move(after)) {}
  void undo() override { history_.PutLogos(before_); }
  void redo() override {
    if (recorded_) {
      recorded_ = false;  // pushed after the station made the change itself
      return;
    }
    history_.PutLogos(after_);
  }

 private:
  LogoHistory& history_;
  const KeptLogoList before_;
  const KeptLogoList after_;
  bool recorded_ = true;
};

// A change of the paper width or of fitting; changes of these in a row make one step.
class PaperStep : public QUndoCommand {
 public:
  static constexpr int kId = 1;
  PaperStep(LogoHistory& history, PaperSettings before, PaperSettings after)
      : history_(history), before_(before), after_(after) {
    SetName();
  }
  int id() const override { return kId; }
  bool mergeWith(const QUndoCommand* next) override {
    after_ = static_cast<const PaperStep*>(next)->after_;
    setObsolete(after_ == before_);  // back where it started: no step at all
    SetName();
    return true;
  }
  void undo() override { history_.PutPaper(before_); }
  void redo() override {
    if (recorded_) {
      recorded_ = false;
      return;
    }
    history_.PutPaper(after_);
  }

 private:
  void SetName() {
    setText(before_.widthDots == after_.widthDots ? LogoHistory::tr("Fit Pictures to the Paper")
                                                  : LogoHistory::tr("Paper Width"));
  }

  LogoHistory& history_;
  const PaperSettings before_;
  PaperSettings after_;
  bool recorded_ = true;
};

LogoHistory::LogoHistory(std::function<StationControl*()> station, KeptLogos& kept,
                         QObject* parent)
    : QObject(parent), station_(std::move(station)), kept_(kept) {
  // Steps share their logos, but a long day of loads would still keep every list ever
  // loaded: the oldest steps go.
  stack_.setUndoLimit(kStepsKept);
  Start();
}

// What the station holds when the history starts is where undoing stops.
bool LogoHistory::Start() {
  if (started_) return true;
  StationControl* station = station_();
  if (station == nullptr) return false;
  seenVersion_ = station->logosVersion();
  seenLogos_ = kept_.Match(station->logos(), seenVersion_);
  seenPaper_ = station->paper();
  started_ = true;
  return true;
}

void LogoHistory::Follow() {
  if (!Start()) return;
  StationControl& station = *station_();
  if (station.loading()) return;  // one step for the whole load, once it is complete
  if (station.logosVersion() != seenVersion_) {
    seenVersion_ = station.logosVersion();
    KeptLogoList now = kept_.Match(station.logos(), seenVersion_);
    if (now != seenLogos_) {
      const QString name = expected_.isEmpty() ? NameOf(seenLogos_, now) : expected_;
      stack_.push(new ListStep(*this, seenLogos_, now, name));
      seenLogos_ = std::move(now);
      emit stepped();
    }
  }
  expected_.clear();
  if (station.paper() != seenPaper_) {
    stack_.push(new PaperStep(*this, seenPaper_, station.paper()));
    seenPaper_ = station.paper();
    emit stepped();
  }
}

// A step named after what changed: files added after the others, one logo taken out, the
// same logos in another order, or else a new list.
QString LogoHistory::NameOf(const KeptLogoList& before, const KeptLogoList& after) const {
  if (after.size() > before.size() && std::equal(before.begin(), before.end(), after.begin()))
    return tr("Add Logos");
  if (after.size() + 1 == before.size()) {
    const auto differ = std::mismatch(after.begin(), after.end(), before.begin());
    if (std::equal(differ.first, after.end(), differ.second + 1)) return tr("Remove Logo");
  }
  if (after.size() == before.size() && std::is_permutation(after.begin(), after.end(), before.begin()))
    return tr("Move Logo");
  return tr("Load Logos");
}

bool LogoHistory::StationTakesEdits() {
  StationControl* station = station_();
  return station != nullptr && station->takesEdits();
}

bool LogoHistory::canUndo() {
  return stack_.canUndo() && StationTakesEdits();
}

bool LogoHistory::canRedo() {
  return stack_.canRedo() && StationTakesEdits();
}

void LogoHistory::Undo() {
  Follow();  // a change not yet recorded is the one to undo
  if (!canUndo()) return;
  stack_.undo();
  emit stepped();
}

void LogoHistory::Redo() {
  Follow();
  if (!canRedo()) return;
  stack_.redo();
  emit stepped();
}

void LogoHistory::PutLogos(const KeptLogoList& logos) {
  StationControl& station = *station_();
  std::vector<LoadedLogo> restored;
  restored.reserve(logos.size());
  for (const auto& kept : logos) restored.push_back(kept->logo);
  station.RestoreLogos(restored);
  seenVersion_ = station.logosVersion();
  seenLogos_ = kept_.Match(station.logos(), seenVersion_);
}

void LogoHistory::PutPaper(const PaperSettings& paper) {
  station_()->ChangePaper(paper);
  seenPaper_ = paper;
}

}  // namespace lorvane::app
