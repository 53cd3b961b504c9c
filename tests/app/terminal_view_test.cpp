// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The terminal view: what typed keys send and show under each terminal option, program text,
// the Enter rule, paste, input-method text, the log's size limit and the threads' paths.
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <atomic>
#include <future>
#include <thread>

#include "app/core_texts.h"
#include "app/gui_front_end.h"
#include "protocol/download_run.h"
#include "support/view_fixture.h"
#include "terminal/posted_text.h"

using namespace lorvane;
using namespace lorvane::app;
using namespace lorvane::app::testing;

// Lets QTest data columns hold keyboard-modifier values, as the typed-key rows need.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// The print prompts on the screen, oldest first.
QList<QMessageBox*> OpenPrompts() {
  QList<QMessageBox*> boxes;
  // Only visible message boxes among the top-level widgets count, so boxes already closed are left
  // out.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) boxes.append(box);
  }
  // The 'order' property is stamped by PromptDriver; a box without it reads as 0 and sorts before
  // every numbered one.
  std::sort(boxes.begin(), boxes.end(), [](QMessageBox* a, QMessageBox* b) {
    return a->property("order").toInt() < b->property("order").toInt();
  });
  return boxes;
}

// Acts on the prompts from the window's own event loop, every 20 ms: a step runs once the
// prompts it needs are open, whatever loop the window is in at that moment.
class PromptDriver : public QObject {
 public:
  using Step = std::function<bool(const QList<QMessageBox*>&)>;  // true: done, go on
  // The timer is a member, so it stops when the driver goes out of scope at the end of a test; it
  // ticks only while the window's thread runs its event loop, as QTRY_ macros do.
  explicit PromptDriver(std::vector<Step> steps) : steps_(std::move(steps)) {
    connect(&timer_, &QTimer::timeout, this, [this] {
      QList<QMessageBox*> open = OpenPrompts();
      for (QMessageBox* box : open) {
        // Each box seen for the first time gets the next number, 1, 2, and so on, so 'oldest
        // first' means first seen by the driver.
        if (!box->property("order").isValid()) box->setProperty("order", ++seen_);
      }
      // Listed again so the sort uses the numbers just stamped.
      open = OpenPrompts();
      // At most one step runs per tick; a step that returns false is tried again on the next tick,
      // and once all steps are done the ticks do nothing.
      if (next_ < steps_.size() && steps_[next_](open)) ++next_;
    });
    timer_.start(20);
  }
  // True once every step has returned true; an empty step list is done at once.
  bool done() const { return next_ == steps_.size(); }

 private:
  std::vector<Step> steps_;
  // Index of the step waiting to run.
  size_t next_ = 0;
  // The last order number handed out.
  int seen_ = 0;
  QTimer timer_;
};

// Answers the box by clicking the button for that answer, as a user would.
void Click(QMessageBox* box, QMessageBox::StandardButton which) {
  box->button(which)->click();
}

}  // namespace

class TerminalViewTest : public QObject {
  Q_OBJECT
 private slots:
  void typedKeys_data();
  void typedKeys();
  void enterErasesOnlyTheLastDisplayedLine();
  void programTextAlwaysGoesToTheEnd();
  void postedTextFollowsThePostingRules();
  void programCarriageReturnShowsOnlyWithLocalEcho_data();
  void programCarriageReturnShowsOnlyWithLocalEcho();
  void pasteInsertsAtTheCaretAndSendsNothing();
  void inputMethodTextIsSentOnce_data();
  void inputMethodTextIsSentOnce();
  void bytesThatDoNotDecodeShowAndComeBack();
  void characterSplitAcrossPostsShowsWhole();
  void leadByteTakesALineFeedAsItsTrail_data();
  void leadByteTakesALineFeedAsItsTrail();
  void fullLogDropsItsOldestLines();
  void textFromAnotherThreadKeepsItsOrder();
  void statusPaneFromAWorkerWaitsUntilShown();
  void yesNoFromAWorkerIsAskedOnTheWindowThread();
  void shutdownReleasesAWaitingWorker();
  void printPromptLeavesTheWindowFree();
  void twoPromptsAreAnsweredEachOnItsOwn();
  void withdrawnPromptClosesAsNo();
  void terminalFontIsFixedPitch12Pixels();
};

// Each row is one key press against the log 'AB\nCD', under the given options and port state, with
// the log and the bytes sent that must follow.
void TerminalViewTest::typedKeys_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<bool>("localEcho");
  QTest::addColumn<bool>("newLine");
  QTest::addColumn<bool>("portOpen");
  QTest::addColumn<QByteArray>("logAfter");  // the log starts as "AB\nCD"
  QTest::addColumn<QByteArray>("sent");
  const auto none = Qt::KeyboardModifiers();
  const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
  // key, modifiers, localEcho, newLine, port open, log after, bytes sent
  QTest::newRow("printable, no echo") << int(Qt::Key_A) << none << false << false << true
                                      << QByteArray("AB\nCD") << QByteArray("a");
  // With echo the typed character is both sent and appended to the log.
  QTest::newRow("printable, echo") << int(Qt::Key_A) << none << true << false << true
                                   << QByteArray("AB\nCDa") << QByteArray("a");
  // Return sends a carriage return and erases the last displayed line, here 'CD', whether or not
  // echo is on.
  QTest::newRow("Enter erases, no echo") << int(Qt::Key_Return) << none << false << false << true
                                         << QByteArray("AB\n") << QByteArray("\r");
  QTest::newRow("Enter erases, echo") << int(Qt::Key_Return) << none << true << false << true
                                      << QByteArray("AB\n") << QByteArray("\r");
  // The keypad's Enter, with its keypad modifier, acts as Return.
  QTest::newRow("keypad Enter erases")
      << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << false << false << true
      << QByteArray("AB\n") << QByteArray("\r");
  // In new-line mode Enter erases nothing; without echo the log stays, and with echo a line break
  // is added.
  QTest::newRow("Enter, new-line mode, no echo")
      << int(Qt::Key_Return) << none << false << true << true << QByteArray("AB\nCD")
      << QByteArray("\r");
  QTest::newRow("Enter, new-line mode, echo") << int(Qt::Key_Return) << none << true << true << true
                                              << QByteArray("AB\nCD\n") << QByteArray("\r");
  // Backspace sends byte 8; with echo it also removes the last character of the log, in new-line
  // mode too.
  QTest::newRow("Backspace, no echo") << int(Qt::Key_Backspace) << none << false << false << true
                                      << QByteArray("AB\nCD") << QByteArray("\b");
  QTest::newRow("Backspace, echo") << int(Qt::Key_Backspace) << none << true << true << true
                                   << QByteArray("AB\nC") << QByteArray("\b");
  // Ctrl with a letter sends that letter's control code: D is the fourth letter, so byte 4.
  QTest::newRow("Ctrl+D is byte 4") << int(Qt::Key_D) << ctrl << false << false << true
                                    << QByteArray("AB\nCD") << QByteArray("\x04");
  QTest::newRow("Escape is byte 27") << int(Qt::Key_Escape) << none << false << false << true
                                     << QByteArray("AB\nCD") << QByteArray("\x1b");
  QTest::newRow("Tab") << int(Qt::Key_Tab) << none << true << false << true
                       << QByteArray("AB\nCD\t") << QByteArray("\t");
  // Moving, editing and function keys send nothing and change nothing, even with echo and new-line
  // mode both on.
  for (const auto& [name, key] :
       {std::pair{"Left", Qt::Key_Left}, std::pair{"Up", Qt::Key_Up},
        std::pair{"Home", Qt::Key_Home}, std::pair{"End", Qt::Key_End},
        std::pair{"PageUp", Qt::Key_PageUp}, std::pair{"Insert", Qt::Key_Insert},
        std::pair{"Delete", Qt::Key_Delete}, std::pair{"F1", Qt::Key_F1}}) {
    QTest::newRow(name) << int(key) << none << true << true << true << QByteArray("AB\nCD")
                        << QByteArray();
  }
  // With the port closed the key is still echoed, but nothing is sent.
  QTest::newRow("port closed, echo")
      << int(Qt::Key_A) << none << true << false << false << QByteArray("AB\nCDa") << QByteArray();
  // Enter still erases the last line when the port is closed, though no carriage return goes out.
  QTest::newRow("port closed, Enter erases") << int(Qt::Key_Return) << none << false << false
                                             << false << QByteArray("AB\n") << QByteArray();
}

void TerminalViewTest::typedKeys() {
  QFETCH(int, key);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(bool, localEcho);
  QFETCH(bool, newLine);
  QFETCH(bool, portOpen);
  QFETCH(QByteArray, logAfter);
  QFETCH(QByteArray, sent);
  // The options go to the fixture so they are in place before any text arrives.
  ViewFixture f(LogEncoding::Utf8, localEcho, newLine);
  f.station->portOpen = portOpen;
  // Program text sends nothing, so `sent` holds only what the key produced.
  f.Program("AB\nCD");
  QTest::keyClick(f.view, Qt::Key(key), modifiers);
  QCOMPARE(QByteArray::fromStdString(f.log()), logAfter);
  QCOMPARE(QByteArray::fromStdString(f.station->sent), sent);
}

void TerminalViewTest::enterErasesOnlyTheLastDisplayedLine() {
  ViewFixture f;
  // 400 characters are more than one displayed line at the fixture's window width; the check below
  // makes sure the block wraps.
  const std::string wrapped(400, 'x');
  f.Program("first line\n" + wrapped);  // program text without a line end
  const QTextBlock last = f.view->document()->lastBlock();
  // Asking for the block's rectangle forces its layout, so the layout's line list is filled in.
  f.view->document()->documentLayout()->blockBoundingRect(last);
  const QTextLayout* layout = last.layout();
  QVERIFY2(layout->lineCount() > 2, "the long line must wrap");
  // Offset where the last displayed line starts; Enter keeps every character before it, so if each
  // displayed line held 80 characters, keep would be 320.
  const int keep = layout->lineAt(layout->lineCount() - 1).textStart();
  QTest::keyClick(f.view, Qt::Key_Return);
  QCOMPARE(f.log(), "first line\n" + std::string(static_cast<size_t>(keep), 'x'));
  // The next Enter takes the line displayed above; an empty last line stays as it is.
  QTest::keyClick(f.view, Qt::Key_Return);
  // 11 is the length of 'first line\n', so the second Enter took more than the first left behind.
  QVERIFY(f.log().size() < 11 + static_cast<size_t>(keep));
  // A line feed leaves an empty last line, which Enter must leave alone.
  f.Program("\n");
  const std::string before = f.log();
  QTest::keyClick(f.view, Qt::Key_Return);
  QCOMPARE(f.log(), before);
}

void TerminalViewTest::programTextAlwaysGoesToTheEnd() {
  ViewFixture f;  // local echo off: program text shows all the same
  f.Program("abc\ndef");
  // A selection over 'abc', to show that program text neither replaces it nor goes in at the
  // caret.
  QTextCursor selection(f.view->document());
  selection.setPosition(0);
  selection.setPosition(3, QTextCursor::KeepAnchor);
  f.view->setTextCursor(selection);
  f.Program("XY");
  QCOMPARE(f.log(), std::string("abc\ndefXY"));
  // Appending program text also clears the selection and puts the caret after the new text.
  QVERIFY(!f.view->textCursor().hasSelection());
  // characterCount includes the document's closing paragraph separator, so one less is the end of
  // the text.
  QCOMPARE(f.view->textCursor().position(), f.view->document()->characterCount() - 1);
}

void TerminalViewTest::postedTextFollowsThePostingRules() {
  ViewFixture f;
  // 'AB\r\nC\a\b\r' shows as 'AB\nC': CR LF becomes a line break, and the bell, the backspace and
  // the lone carriage return show nothing.
  PostTextToView(f.view->frontEnd(), "AB\r\nC\a\b\r");
  // QTRY_COMPARE runs the event loop while it waits, which lets the posted text arrive on the
  // window's thread.
  QTRY_COMPARE(f.log(), std::string("AB\nC"));
  // Queued: nothing shows before the window's thread handles it.
  PostTextToView(f.view->frontEnd(), "D");
  // Compared at once, with no events handled, so the 'D' must not show yet.
  QCOMPARE(f.log(), std::string("AB\nC"));
  QTRY_COMPARE(f.log(), std::string("AB\nCD"));
}

void TerminalViewTest::programCarriageReturnShowsOnlyWithLocalEcho_data() {
  QTest::addColumn<bool>("localEcho");
  QTest::addColumn<bool>("newLine");
  QTest::addColumn<QByteArray>("log");
  // Without echo or new-line mode the carriage return adds nothing, leaving 'ab'.
  QTest::newRow("no echo") << false << false << QByteArray("ab");
  // With local echo the carriage return shows as a line break.
  QTest::newRow("echo") << true << false << QByteArray("ab\n");
  // New-line mode alone also turns it into a line break.
  QTest::newRow("new-line mode") << false << true << QByteArray("ab\n");
}

void TerminalViewTest::programCarriageReturnShowsOnlyWithLocalEcho() {
  QFETCH(bool, localEcho);
  QFETCH(bool, newLine);
  QFETCH(QByteArray, log);
  ViewFixture f(LogEncoding::Utf8, localEcho, newLine);
  // A zero byte carries the carriage return past the posting rules.
  PostTextToView(f.view->frontEnd(), std::string_view("ab\0\r", 4));
  // A second, empty post queued behind the first.
  PostTextToView(f.view->frontEnd(), "");
  QTRY_VERIFY(!f.log().empty());
  // One more pass of the event loop lets anything still queued land before the exact compare.
  QCoreApplication::processEvents();
  QCOMPARE(QByteArray::fromStdString(f.log()), log);
  // Program text sends nothing, the carriage return included.
  QVERIFY(f.station->sent.empty());
}

void TerminalViewTest::pasteInsertsAtTheCaretAndSendsNothing() {
  ViewFixture f(LogEncoding::Utf8, /*localEcho=*/true);
  f.Program("abc");
  // The clipboard is shared with the rest of the system, so the test puts its own text there
  // first.
  QGuiApplication::clipboard()->setText(QStringLiteral("ZZ"));
  QTextCursor caret(f.view->document());
  caret.setPosition(1);
  f.view->setTextCursor(caret);
  // Paste goes in at the caret, position 1, between 'a' and 'bc', unlike typed or program text.
  f.view->paste();
  QCOMPARE(f.log(), std::string("aZZbc"));
  QVERIFY(f.station->sent.empty());
  QTest::keyClick(f.view, Qt::Key_Q);  // the next character goes to the end again
  QCOMPARE(f.log(), std::string("aZZbcq"));
  QCOMPARE(f.station->sent, std::string("q"));
}

void TerminalViewTest::inputMethodTextIsSentOnce_data() {
  QTest::addColumn<int>("encoding");
  QTest::addColumn<QByteArray>("bytes");
  // The bytes the committed 'あA' must send in each log encoding.
  QTest::newRow("UTF-8") << int(LogEncoding::Utf8)
                         << QByteArray(
                                "\xe3\x81\x82"
                                "A");
  QTest::newRow("Shift_JIS") << int(LogEncoding::ShiftJis)
                             << QByteArray(
                                    "\x82\xa0"
                                    "A");
}

void TerminalViewTest::inputMethodTextIsSentOnce() {
  QFETCH(int, encoding);
  QFETCH(QByteArray, bytes);
  ViewFixture f(LogEncoding(encoding), /*localEcho=*/true);
  // A preedit string with no attributes: a composition still under way.
  QInputMethodEvent composing(QStringLiteral("あ"), {});
  QCoreApplication::sendEvent(f.view, &composing);
  QVERIFY(f.station->sent.empty());  // a composition in progress is neither sent nor shown
  // An event with only a commit string, as an input method sends when the text is accepted.
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("あA"));
  QCoreApplication::sendEvent(f.view, &commit);
  // Sent once, in the view's encoding, not once for the preedit and again for the commit.
  QCOMPARE(QByteArray::fromStdString(f.station->sent), bytes);
  QCOMPARE(QByteArray::fromStdString(f.log()), bytes);
  // The text shows once, even with echo on and the composition seen before the commit.
  QCOMPARE(f.view->toPlainText(), QStringLiteral("あA"));
}

void TerminalViewTest::bytesThatDoNotDecodeShowAndComeBack() {
  ViewFixture f;
  const std::string bytes = "ok \xff\xfe\x1b[1m \xe3\x81\x82\n";
  f.Program(bytes);
  // The log gives back the exact bytes, undecodable ones included.
  QCOMPARE(f.log(), bytes);
  // Each undecodable byte is one visible character, so none is dropped from view.
  QCOMPARE(f.view->toPlainText().size(), qsizetype(3 + 2 + 4 + 1 + 1 + 1));
}

void TerminalViewTest::characterSplitAcrossPostsShowsWhole() {
  ViewFixture f;
  // 'x' and the first two bytes of a three-byte UTF-8 character.
  f.Program("x\xe3\x81");
  QCOMPARE(f.view->toPlainText().size(), qsizetype(3));  // the open bytes show at once
  f.Program("\x82y");
  // Once the last byte comes, the two open bytes give way to the whole character: three characters
  // in all.
  QCOMPARE(f.view->toPlainText(), QStringLiteral("xあy"));
  QCOMPARE(f.log(), std::string("x\xe3\x81\x82y"));
}

void TerminalViewTest::leadByteTakesALineFeedAsItsTrail_data() {
  QTest::addColumn<QByteArrayList>("posts");
  // In Shift_JIS 0x88 opens a two-byte character, and the line feed after it is taken as its
  // second byte, not as a line end.
  QTest::newRow("in one post") << QByteArrayList{"A\x88\nB"};
  // The lead byte ends a post here, so it must wait for the next post to find its second byte.
  QTest::newRow("split after the lead byte") << QByteArrayList{"A\x88", "\nB"};
}

void TerminalViewTest::leadByteTakesALineFeedAsItsTrail() {
  QFETCH(QByteArrayList, posts);
  ViewFixture f(LogEncoding::ShiftJis);
  for (const QByteArray& post : posts) f.Program(post.toStdString());
  QCOMPARE(f.view->document()->blockCount(), 1);  // no line break
  // Four characters for the four bytes, none of them a line break.
  QCOMPARE(f.view->toPlainText().size(), qsizetype(4));
  QCOMPARE(f.log(), std::string("A\x88\nB"));
}

void TerminalViewTest::fullLogDropsItsOldestLines() {
  ViewFixture f;
  // 16,383 numbered lines of 64 characters: 1,048,512 characters, 63 short of the limit.
  std::string text;
  for (int i = 0; i < 16383; ++i) {
    char line[65];
    // %05d gives a five-digit line number and %058d fifty-eight zeros; with the line feed that is
    // 64 characters, and the buffer of 65 leaves room for the terminator.
    std::snprintf(line, sizeof line, "%05d%058d\n", i, 0);
    text += line;
  }
  f.Program(text);
  // The document counts one closing separator beyond the text, hence the minus 1; 16,383 × 64 =
  // 1,048,512.
  QCOMPARE(f.view->document()->characterCount() - 1, 1048512);
  // 129 new characters: 66 must go, so the two oldest lines do.
  const std::string fresh = std::string(128, '+') + "\n";
  f.Program(fresh);
  const std::string log = f.log();
  QVERIFY(log.size() <= kLogCharLimit);
  QVERIFY(log.starts_with("00002"));  // whole lines went, the oldest first
  QVERIFY(log.ends_with(fresh));
  // Two lines of 64 went and 129 characters came: 1,048,512 − 128 + 129 = 1,048,513.
  QCOMPARE(log.size(), size_t(1048512 - 128 + 129));
}

void TerminalViewTest::textFromAnotherThreadKeepsItsOrder() {
  ViewFixture f;
  // The window's thread handles no events until the worker is joined, so all 300 posts wait in its
  // queue.
  std::thread worker([&] {
    for (int i = 0; i < 300; ++i) {
      PostTextToView(f.view->frontEnd(), "line " + std::to_string(i) + "\r\n");
    }
  });
  worker.join();
  std::string expected;
  // Each CR LF shows as a line feed, and the lines must come out in the order posted.
  for (int i = 0; i < 300; ++i) expected += "line " + std::to_string(i) + "\n";
  QTRY_COMPARE(f.log(), expected);
}

void TerminalViewTest::statusPaneFromAWorkerWaitsUntilShown() {
  ViewFixture f;
  // Panes 1 and 2 are set so the test can check that an update of pane 0 from a worker leaves them
  // alone.
  f.panes->SetPaneText(1, QStringLiteral("Base"));
  f.panes->SetPaneText(2, QStringLiteral("Data"));
  // On the window's thread the pane is set at once.
  f.view->frontEnd().SetStatusPaneText(0, "Connection success\r\n");
  // The trailing CR LF is dropped from the pane's text.
  QCOMPARE(f.panes->paneText(0), QStringLiteral("Connection success"));

  // Tells this thread that the worker has started, so the 200 ms sleep covers its call.
  std::promise<void> entered;
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    entered.set_value();
    f.view->frontEnd().SetStatusPaneText(0, "000000800H BYTE (50%)");
    returned = true;
  });
  entered.get_future().wait();
  // The worker cannot return while this thread handles no events.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Still blocked: the update waits for the window's thread, which handled no events during the
  // sleep.
  QVERIFY(!returned);
  // QTRY_VERIFY runs the event loop, which lets the queued update run and the worker return.
  QTRY_VERIFY(returned);
  worker.join();
  QCOMPARE(f.panes->paneText(0), QStringLiteral("000000800H BYTE (50%)"));
  QCOMPARE(f.panes->paneText(1), QStringLiteral("Base"));
  QCOMPARE(f.panes->paneText(2), QStringLiteral("Data"));
}

void TerminalViewTest::yesNoFromAWorkerIsAskedOnTheWindowThread() {
  ViewFixture f;
  QThread* askedOn = nullptr;
  UserMessage asked;
  // The hook takes the place of the dialog and records the thread it runs on and the question it
  // got.
  f.view->frontEnd().hooks().askYesNo = [&](const UserMessage& question) {
    askedOn = QThread::currentThread();
    asked = question;
    return true;
  };
  std::atomic<int> answer{-1};
  // AskYesNo blocks the worker until the question has been answered on the window's thread.
  std::thread worker([&] { answer = f.view->frontEnd().AskYesNo({"Print?", "", true}) ? 1 : 0; });
  QTRY_COMPARE(answer.load(), 1);
  worker.join();
  // Asked on this thread, the window's, not on the worker's.
  QCOMPARE(askedOn, QThread::currentThread());
  QCOMPARE(asked.text, std::string("Print?"));
}

void TerminalViewTest::shutdownReleasesAWaitingWorker() {
  ViewFixture f;
  bool hookRan = false;
  // The hook sets hookRan and answers yes, so a 0 answer shows the question was never asked.
  f.view->frontEnd().hooks().askYesNo = [&](const UserMessage&) { return hookRan = true; };
  std::promise<void> entered;
  std::atomic<int> answer{-1};
  std::thread worker([&] {
    entered.set_value();
    answer = f.view->frontEnd().AskYesNo({"Print?", "", true}) ? 1 : 0;
  });
  entered.get_future().wait();
  f.view->frontEnd().Shutdown();  // no event is handled in between
  worker.join();
  // Shutdown lets the waiting worker go with a no.
  QCOMPARE(answer.load(), 0);
  // Handling events now would run the queued question if it were still there.
  QCoreApplication::processEvents();
  QVERIFY(!hookRan);  // the queued question is dropped, not asked after the fact
  // Later waits return at once.
  f.view->frontEnd().SetStatusPaneText(2, "still fine");
}

void TerminalViewTest::printPromptLeavesTheWindowFree() {
  ViewFixture f;
  // Starts true, so the test fails if the step never runs.
  bool modalWhileOpen = true;
  QString text, title;
  bool warning = false, yesAndNo = false, noIsDefault = false;
  // One step: wait for exactly one box, record how it looks and whether anything is modal, then
  // answer Yes.
  PromptDriver driver({[&](const QList<QMessageBox*>& open) {
    if (open.size() != 1) return false;
    QMessageBox* box = open.front();
    // Neither an active modal widget nor a modality set on the box may hold the window.
    modalWhileOpen =
        QApplication::activeModalWidget() != nullptr || box->windowModality() != Qt::NonModal;
    text = box->text();
    title = box->windowTitle();
    warning = box->icon() == QMessageBox::Warning;
    yesAndNo = box->standardButtons() == (QMessageBox::Yes | QMessageBox::No);
    noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
    Click(box, QMessageBox::Yes);
    return true;
  }});
  std::atomic<int> answer{-1};
  std::thread worker([&] {
    // No hook is set here, so the question must come up as a message box for the driver to find.
    answer = f.view->frontEnd().AskYesNo({std::string(kPrintPrompt), "", true}) ? 1 : 0;
  });
  // QTRY_COMPARE runs the event loop, so the driver's timer ticks while the answer is awaited.
  QTRY_COMPARE(answer.load(), 1);
  worker.join();
  QVERIFY(driver.done());
  QVERIFY(!modalWhileOpen);  // modal to nothing: the window goes on
  // The box shows CoreText's form of the prompt under the product's title.
  QCOMPARE(text, CoreText(std::string(kPrintPrompt)));
  QCOMPARE(title, ProductTitle());
  QVERIFY(warning && yesAndNo && noIsDefault);
}

void TerminalViewTest::twoPromptsAreAnsweredEachOnItsOwn() {
  ViewFixture f;
  std::atomic<int> first{-1}, second{-1};
  // −2 means 'not recorded yet', apart from −1, which means 'not answered'.
  std::pair<int, int> afterTheFirstAnswer{-2, -2};
  // Counts the ticks spent waiting for the first answer.
  int ticksWaited = 0;
  PromptDriver driver({[&](const QList<QMessageBox*>& open) {
                         // Both questions must be open before the first is answered with Yes; the
                         // second stays open.
                         if (open.size() != 2) return false;
                         for (QMessageBox* box : open) {
                           if (box->text() == QStringLiteral("First?"))
                             Click(box, QMessageBox::Yes);
                         }
                         return true;
                       },
                       [&](const QList<QMessageBox*>& open) {
                         // Half a second for the first answer to come through.
                         if (open.size() != 1 || (first == -1 && ++ticksWaited < 25)) return false;
                         // Taken before the second box is answered: the first answer is in while
                         // the second worker still waits for its own box.
                         afterTheFirstAnswer = {first.load(), second.load()};
                         Click(open.front(), QMessageBox::No);
                         return true;
                       }});
  // Both workers ask at once, each waiting on its own question.
  std::thread one([&] { first = f.view->frontEnd().AskYesNo({"First?", "", true}) ? 1 : 0; });
  std::thread two([&] { second = f.view->frontEnd().AskYesNo({"Second?", "", true}) ? 1 : 0; });
  QTRY_VERIFY(driver.done());
  QTRY_VERIFY(first != -1 && second != -1);
  one.join();
  two.join();
  // The first answer, yes, came through alone, with the second still unanswered.
  QCOMPARE(afterTheFirstAnswer, (std::pair<int, int>{1, -1}));
  // The second worker got the No given to its own box.
  QCOMPARE(second.load(), 0);
}

void TerminalViewTest::withdrawnPromptClosesAsNo() {
  ViewFixture f;
  // Starts true, so the test fails if the second step never runs.
  bool openAfterWithdrawal = true;
  // The first step waits for the box, then withdraws the question from the window's thread.
  PromptDriver driver({[&](const QList<QMessageBox*>& open) {
                         if (open.size() != 1) return false;
                         f.view->frontEnd().WithdrawYesNo();  // a new run began
                         return true;
                       },
                       [&](const QList<QMessageBox*>& open) {
                         // On the next tick any box still open counts against the test; it is
                         // answered No so the test can end.
                         openAfterWithdrawal = !open.isEmpty();
                         for (QMessageBox* box : open) Click(box, QMessageBox::No);
                         return true;
                       }});
  std::atomic<int> answer{-1};
  std::thread worker([&] { answer = f.view->frontEnd().AskYesNo({"Print?", "", true}) ? 1 : 0; });
  QTRY_VERIFY(driver.done());
  // The withdrawn question reaches the waiting worker as a no.
  QTRY_COMPARE(answer.load(), 0);
  worker.join();
  QVERIFY(!openAfterWithdrawal);
}

void TerminalViewTest::terminalFontIsFixedPitch12Pixels() {
  ViewFixture f;
  // OnInitialUpdate sets the font and, as the last check shows, makes exactly one station call,
  // NewConnection.
  f.view->OnInitialUpdate();
  QCOMPARE(QFontInfo(f.view->font()).pixelSize(), 12);
  // Every character as wide as any other (the font database's own flag is unreliable).
  const QFontMetrics metrics(f.view->font());
  // 'i' and 'W' have very different widths in a proportional font, so equal advances point to a
  // fixed pitch.
  QCOMPARE(metrics.horizontalAdvance(QLatin1Char('i')),
           metrics.horizontalAdvance(QLatin1Char('W')));
  QCOMPARE(f.station->calls, std::vector<std::string>{"NewConnection"});
}

// Makes the application object the widgets need and runs each private slot as a test.
QTEST_MAIN(TerminalViewTest)
#include "terminal_view_test.moc"
