// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Undo and Redo over the logo list and the paper width. Every change the station's logos go
// through (a load, dropped or added files, a removal, a move) becomes one step, and so does
// a change of the paper width or of fitting (changes of these in a row make one step).
//
// The history watches the station instead of its commands: whatever changed the logos, the
// change is recorded as one step once it is complete (no load still taking its files), so
// a load that takes its files over time is one step too. Undoing a step puts the logos of
// before back through the station, which packs and lists them as a removal does: the
// download image and its checksum are again those of that list. Steps hold kept logos
// (kept_logos.h), shared with the panel's rows and with each other, never copies of their
// own. Nothing is undone while the station takes no edits (a download run reads the image).

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>

#include "app/kept_logos.h"
#include "app/station_control.h"

namespace lorvane::app {

class LogoHistory : public QObject {
  Q_OBJECT
 public:
  LogoHistory(std::function<StationControl*()> station, KeptLogos& kept,
              QObject* parent = nullptr);

  // Records what changed since the last look, as one step; the idle update calls it, and so
  // does every command that may change the logos.
  void Follow();
  // The name of the next list step, when its command is known (Load Image file, a drop);
  // otherwise the step is named after what changed.
  void Expect(const QString& stepName) { expected_ = stepName; }

  // Something to undo (redo), and the station takes edits now.
  bool canUndo();
  bool canRedo();
  void Undo();
  void Redo();
  QString undoText() const { return stack_.undoText(); }
  QString redoText() const { return stack_.redoText(); }

  QUndoStack& stack() { return stack_; }

  static constexpr int kStepsKept = 100;

 signals:
  // A step was recorded, undone or redone.
  void stepped();

 private:
  friend class ListStep;
  friend class PaperStep;
  bool Start();
  QString NameOf(const KeptLogoList& before, const KeptLogoList& after) const;
  void PutLogos(const KeptLogoList& logos);
  void PutPaper(const PaperSettings& paper);
  bool StationTakesEdits();

  std::function<StationControl*()> station_;
  KeptLogos& kept_;
  QUndoStack stack_;
  bool started_ = false;
  uint64_t seenVersion_ = 0;
  KeptLogoList seenLogos_;
  PaperSettings seenPaper_;
  QString expected_;
};

}  // namespace lorvane::app
