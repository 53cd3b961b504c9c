// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The terminal view: the log the operator reads and, while the port is open, a simple
// serial terminal. Program text is appended at the end of the log, always; keys typed here
// go to the printer through the station and show in the log as the terminal options say
// (local echo, new-line mode, Enter erasing the last displayed line). Cursor keys, Home,
// End, Page Up/Down, Insert and Delete do nothing; paste inserts text and sends nothing.
//
// The log keeps bytes. It shows them decoded in the code page of the user's language and
// gives the same bytes back (log_encoding.h), so Save writes what came in. When the log is
// full, the oldest lines make room for new text.

#include <QPlainTextEdit>

#include <memory>
#include <string>
#include <string_view>

#include "app/station_control.h"
#include "terminal/log_encoding.h"
#include "terminal/terminal_keys.h"

class QPrinter;

namespace lorvane::app {

class GuiFrontEnd;
class StatusPanes;

class TerminalView : public QPlainTextEdit {
  Q_OBJECT
 public:
  TerminalView(StatusPanes& panes, LogEncoding encoding, QWidget* parent = nullptr);
  ~TerminalView() override;

  // Builds the station with this window's services; once, before the first initial update.
  void AttachStation(const StationFactory& factory);
  StationControl* station() const { return station_.get(); }
  GuiFrontEnd& frontEnd() const { return *frontEnd_; }

  // Releases waiting workers and destroys the station (its threads are joined); the log
  // stays. The window calls this when it closes.
  void DetachStation();

  // A new terminal font, then the New Connection sequence (it closes an open port first).
  void OnInitialUpdate();

  // Program text: characters that went through the posting rules, in order.
  void AppendProgramChars(std::string_view chars);
  // The same, on a line of its own: a line break first when the last line is not empty.
  void AppendProgramLine(std::string_view chars);
  // A key typed by the user: to the printer (when the port takes it), then to the log.
  void TypeChar(uint8_t c);

  // The log as bytes; replacing it (Open) or emptying it (Clear screen).
  std::string LogBytes() const;
  void SetLogBytes(std::string_view bytes);
  void ClearLog();

  // Prints the log, laid out in pages with the terminal font.
  void PrintLog(QPrinter& printer);

  LogEncoding encoding() const { return decoder_.encoding(); }

  // The width this view needs to show lines of `columns` characters of the terminal font
  // without wrapping them.
  int WidthForColumns(int columns) const;

  // The terminal font: the system's fixed-pitch font, 12 pixels high.
  static QFont TerminalFont();

 signals:
  // A load took the logos that were ready (its progress, or its end, changed).
  void loadAdvanced();

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  // The station's answer to a load's ready call, on this thread.
  void TakeLoadedLogos();
  TerminalOptions Options() const;
  void ApplyEffect(LogEffect effect, uint8_t c, std::string& pendingBytes);
  void AppendBytes(std::string_view bytes);
  void InsertAtEnd(QString text);
  void DeleteLastChar();
  void EraseLastDisplayedLine();
  void MoveCaretToEnd();
  int LogLength() const;

  LogAppendDecoder decoder_;
  StatusPanes& panes_;
  GuiFrontEnd* frontEnd_ = nullptr;  // a child of this view
  std::unique_ptr<StationControl> station_;
};

}  // namespace lorvane::app
