// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/terminal_view.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "app/commands.h"
#include "app/gui_front_end.h"
#include "app/typed_keys.h"

namespace lorvane::app {

namespace {

QString ToQString(const std::u16string& text) {
  return QString::fromStdU16String(text);
}

std::u16string_view View(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())};
}

QKeySequence KeysOf(const QKeyEvent* e) {
  const Qt::KeyboardModifiers modifiers = e->modifiers() & ~Qt::KeypadModifier;
  return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(e->key())));
}

// A cursor selecting the last `count` characters of `doc`.
QTextCursor LastChars(QTextDocument* doc, int count) {
  const int end = doc->characterCount() - 1;
  QTextCursor cursor(doc);
  cursor.setPosition(std::max(0, end - count));
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  return cursor;
}

// Changes the terminal makes are not the user's edits: they leave no undo step, and the
// one edit the user can undo is the last cut or paste since the terminal last wrote.
class TerminalEdit {
 public:
  explicit TerminalEdit(QTextDocument* doc) : doc_(doc) { doc_->setUndoRedoEnabled(false); }
  ~TerminalEdit() { doc_->setUndoRedoEnabled(true); }
  TerminalEdit(const TerminalEdit&) = delete;
  TerminalEdit& operator=(const TerminalEdit&) = delete;

 private:
  QTextDocument* doc_;
};

}  // namespace

TerminalView::TerminalView(StatusPanes& panes, LogEncoding encoding, QWidget* parent)
    : QPlainTextEdit(parent), decoder_(encoding), panes_(panes) {
  frontEnd_ = new GuiFrontEnd(*this, panes_);
  // Long lines wrap at the window's edge; there is no horizontal scrolling.
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFont(TerminalFont());
}

TerminalView::~TerminalView() {
  DetachStation();
}

void TerminalView::AttachStation(const StationFactory& factory) {
  Q_ASSERT(!station_);
  // A load's workers say when logos are ready; they are taken here, on the window's thread.
  const auto logosReady = [this] {
    QMetaObject::invokeMethod(this, &TerminalView::TakeLoadedLogos, Qt::QueuedConnection);
  };
  station_ = factory(WindowServices{*frontEnd_, *frontEnd_, *frontEnd_, *frontEnd_, logosReady});
  frontEnd_->SetTickHandler([this](int id) {
    if (station_) station_->OnTimerTick(id);
  });
}

void TerminalView::TakeLoadedLogos() {
  if (!station_) return;  // a ready call that came as the station went
  station_->TakeLoadedLogos();
  emit loadAdvanced();
}

void TerminalView::DetachStation() {
  if (!station_) return;
  frontEnd_->Shutdown();
  frontEnd_->SetTickHandler({});
  station_.reset();
}

QFont TerminalView::TerminalFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(12);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  return font;
}

int TerminalView::WidthForColumns(int columns) const {
  const QFontMetrics metrics(TerminalFont());
  const int text = metrics.horizontalAdvance(QString(columns, QLatin1Char('-')));
  // The document's margins on both sides, the caret after the last character, the frame,
  // and the scroll bar that is always there.
  const int margins = int(std::ceil(2 * document()->documentMargin())) + cursorWidth() + 1;
  return text + margins + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
}

void TerminalView::OnInitialUpdate() {
  setFont(TerminalFont());
  // Tab stops every eight average characters.
  setTabStopDistance(8 * fontMetrics().horizontalAdvance(QLatin1Char(' ')));
  if (station_) station_->NewConnection();
}

TerminalOptions TerminalView::Options() const {
  if (!station_) return {};
  const ConnectionSettings& s = station_->settings();
  return {s.localEcho != 0, s.newLine != 0};
}

// ---- the character paths ----

void TerminalView::AppendProgramChars(std::string_view chars) {
  const TerminalOptions options = Options();
  std::string pending;  // characters to append, gathered so a burst is one insertion
  MoveCaretToEnd();
  for (const char ch : chars) {
    const auto c = static_cast<uint8_t>(ch);
    ApplyEffect(LogEffectOfChar(c, true, options), c, pending);
  }
  AppendBytes(pending);
}

void TerminalView::AppendProgramLine(std::string_view chars) {
  if (!document()->lastBlock().text().isEmpty()) AppendProgramChars("\n");
  AppendProgramChars(chars);
}

void TerminalView::TypeChar(uint8_t c) {
  if (station_) station_->SendTypedChar(c);
  std::string pending;
  MoveCaretToEnd();
  ApplyEffect(LogEffectOfChar(c, false, Options()), c, pending);
  AppendBytes(pending);
}

void TerminalView::ApplyEffect(LogEffect effect, uint8_t c, std::string& pendingBytes) {
  switch (effect) {
    case LogEffect::Insert:
      pendingBytes.push_back(static_cast<char>(c));
      return;
    case LogEffect::NewLine:
      pendingBytes.push_back('\n');
      return;
    case LogEffect::Nothing:
      return;
    case LogEffect::DeleteLastChar:
      AppendBytes(pendingBytes);
      pendingBytes.clear();
      DeleteLastChar();
      return;
    case LogEffect::EraseLastDisplayedLine:
      AppendBytes(pendingBytes);
      pendingBytes.clear();
      EraseLastDisplayedLine();
      return;
  }
}

int TerminalView::LogLength() const {
  return document()->characterCount() - 1;
}

void TerminalView::MoveCaretToEnd() {
  QTextCursor cursor = textCursor();
  cursor.movePosition(QTextCursor::End);
  setTextCursor(cursor);
}

void TerminalView::AppendBytes(std::string_view bytes) {
  if (bytes.empty()) return;
  // The open bytes of the last append are decoded again only if they still end the log.
  const QString tail = ToQString(decoder_.OpenTailText());
  if (!tail.isEmpty()) {
    if (LastChars(document(), static_cast<int>(tail.size())).selectedText() != tail) {
      decoder_.Reset();
    }
  }
  const LogAppendDecoder::Change change = decoder_.Append(bytes);
  TerminalEdit edit(document());
  if (change.removeChars > 0) {
    LastChars(document(), static_cast<int>(change.removeChars)).removeSelectedText();
  }
  InsertAtEnd(ToQString(change.text));
}

void TerminalView::InsertAtEnd(QString text) {
  QTextDocument* doc = document();
  QTextBlock block = doc->firstBlock();
  const QTextBlock last = doc->lastBlock();
  const LogRoom room =
      MakeRoomInLog(static_cast<size_t>(LogLength()), static_cast<size_t>(text.size()),
                    [&]() -> std::optional<size_t> {
                      if (!block.isValid()) return std::nullopt;
                      const bool isLast = block == last;
                      const size_t length = static_cast<size_t>(block.length()) - (isLast ? 1 : 0);
                      block = block.next();
                      return length;
                    });
  if (room.dropChars > 0) {
    QTextCursor start(doc);
    start.setPosition(static_cast<int>(room.dropChars), QTextCursor::KeepAnchor);
    start.removeSelectedText();
  }
  qsizetype skip = static_cast<qsizetype>(room.skipIncoming);
  if (skip > 0 && skip < text.size() && text.at(skip).isLowSurrogate()) ++skip;
  if (skip > 0) {
    text.remove(0, skip);
    decoder_.Reset();  // the open bytes may have been cut away with the rest
  }
  QTextCursor cursor = textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(text);
  setTextCursor(cursor);
  ensureCursorVisible();
}

void TerminalView::DeleteLastChar() {
  TerminalEdit edit(document());
  QTextCursor cursor = textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.deletePreviousChar();
  setTextCursor(cursor);
  decoder_.Reset();
}

void TerminalView::EraseLastDisplayedLine() {
  QTextDocument* doc = document();
  const QTextBlock last = doc->lastBlock();
  // Asking for its box lays the block out at the window's width, so its lines are current.
  doc->documentLayout()->blockBoundingRect(last);
  int start = last.position();
  if (const QTextLayout* layout = last.layout(); layout && layout->lineCount() > 0) {
    start += layout->lineAt(layout->lineCount() - 1).textStart();
  }
  TerminalEdit edit(doc);
  QTextCursor cursor(doc);
  cursor.setPosition(start);
  cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  setTextCursor(cursor);
  ensureCursorVisible();
  decoder_.Reset();
}

// ---- the log as bytes ----

std::string TerminalView::LogBytes() const {
  return EncodeLogText(View(document()->toRawText()), encoding());
}

void TerminalView::SetLogBytes(std::string_view bytes) {
  decoder_.Reset();
  setPlainText(ToQString(DecodeLogBytes(bytes, encoding())));
}

void TerminalView::ClearLog() {
  decoder_.Reset();
  clear();
}

void TerminalView::PrintLog(QPrinter& printer) {
  // The terminal font is sized in screen pixels; on paper it keeps the size it has on the
  // screen, not the size of as many printer dots.
  // A copy gets the paged layout of a rich text document, which printing needs.
  std::unique_ptr<QTextDocument> copy(document()->clone());
  QFont paperFont = font();
  paperFont.setPointSizeF(QFontInfo(font()).pixelSize() * 72.0 / logicalDpiY());
  copy->setDefaultFont(paperFont);
  copy->print(&printer);
}

// ---- keyboard, input method, paste ----

bool TerminalView::event(QEvent* e) {
  // The text editor would claim Ctrl+C, Shift+Insert and the like for itself: leave the
  // keys of the shortcut table to their commands.
  if (e->type() == QEvent::ShortcutOverride && IsAccelerator(KeysOf(static_cast<QKeyEvent*>(e)))) {
    e->ignore();
    return true;
  }
  return QPlainTextEdit::event(e);
}

void TerminalView::keyPressEvent(QKeyEvent* e) {
  // A shortcut key whose command is greyed arrives here: it does nothing, and is not typed.
  if (IsAccelerator(KeysOf(e))) {
    e->accept();
    return;
  }
  if (e->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) {
    e->ignore();  // the menu bar's
    return;
  }
  e->accept();
  for (const char b : TypedBytesForKey(e->key(), e->modifiers(), e->text(), encoding())) {
    TypeChar(static_cast<uint8_t>(b));
  }
}

void TerminalView::inputMethodEvent(QInputMethodEvent* e) {
  // Composed text goes out as the bytes of its characters, once, and shows as typed keys.
  // The composition itself is not shown in the log.
  for (const char b : EncodeLogText(View(e->commitString()), encoding())) {
    TypeChar(static_cast<uint8_t>(b));
  }
  e->accept();
}

void TerminalView::insertFromMimeData(const QMimeData* source) {
  // Pasted text is the user's edit: it goes where the caret is and is never sent. It may
  // not grow the log past its limit.
  if (source && source->hasText()) {
    const qsizetype replaced = textCursor().selectedText().size();
    if (LogLength() - replaced + source->text().size() > static_cast<qsizetype>(kLogCharLimit)) {
      QApplication::beep();
      return;
    }
  }
  QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace lorvane::app
