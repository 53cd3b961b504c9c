// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// Open, Save and Print of the terminal log, and a file given at start-up. None of them asks
// to save; a file that cannot be taken leaves the log as it was.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "app/log_document.h"
#include "support/app_fixture.h"
#include "support/path_fixtures.h"
#include "terminal/terminal_keys.h"

using namespace lorvane;
using namespace lorvane::app;
using namespace lorvane::app::testing;

namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// The number of page objects in a PDF file ("/Type /Page" not followed by "s").
int PdfPages(const QByteArray& pdf) {
  int pages = 0;
  for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0;
       at = pdf.indexOf("/Type /Page", at + 1)) {
    if (pdf.mid(at + 11, 1) != "s") ++pages;
  }
  return pages;
}

// Raw bytes of every kind: CR LF and LF lines, a lone CR, NUL, invalid UTF-8, a control.
constexpr char kOddText[] = "dos line\r\nunix line\nlone\rcr\0nul \xff\xfe \x1b[0m end";
const QByteArray kOddBytes(kOddText, sizeof kOddText - 1);

}  // namespace

class DocumentTest : public QObject {
  Q_OBJECT
 private slots:
  void openThenSaveGivesTheSameBytes();
  void openedFileIsShownDecoded();
  void emptyFileKeepsTheText();
  void tooLargeFileIsRefusedAndTheLogKept();
  void fileAtTheLimitOpens();
  void unreadableFileIsReportedAndTheLogKept();
  void saveAsksForANameOnlyTheFirstTime();
  void failedSaveKeepsTheOldFile();
  void saveKeepsWhatThePathIs();
  void saveIntoAFifoWritesThrough();
  void printingGoesThroughThePrinter();
  void fileArgumentOpensAtStartUp();
  void missingFileArgumentEndsStartUp();

 private:
  QTemporaryDir dir_;
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
};

void DocumentTest::openThenSaveGivesTheSameBytes() {
  for (Language language : {Language::English, Language::Japanese}) {
    AppFixture f(language);
    WriteAll(Path("odd.txt"), kOddBytes);
    f.openAnswer = Path("odd.txt");
    f.action(CommandId::Open)->trigger();
    QCOMPARE(QByteArray::fromStdString(f.log()), kOddBytes);
    // The opened file is the document's file now: Save writes it back without asking.
    QFile::remove(Path("odd.txt"));
    f.action(CommandId::Save)->trigger();
    QVERIFY(f.saveSuggestions.isEmpty());
    QCOMPARE(ReadAll(Path("odd.txt")), kOddBytes);
  }
}

void DocumentTest::openedFileIsShownDecoded() {
  AppFixture f;
  WriteAll(Path("lines.txt"), QByteArray("one\r\ntwo \xe3\x81\x82\nthree"));
  f.openAnswer = Path("lines.txt");
  f.view().AppendProgramChars("old");
  f.station->calls.clear();
  f.action(CommandId::Open)->trigger();
  QCOMPARE(f.view().document()->blockCount(), 2);  // CR LF breaks the line within its block
  QCOMPARE(f.view().toPlainText(),
           QStringLiteral("one\u2028two あ\nthree").replace(QChar(0x2028), QChar('\n')));
  QCOMPARE(f.station->calls, std::vector<std::string>{"NewConnection"});  // then the initial update
  QCOMPARE(f.frame().windowTitle(), QStringLiteral("Lorvane"));
}

void DocumentTest::emptyFileKeepsTheText() {
  AppFixture f;
  WriteAll(Path("empty.txt"), QByteArray());
  f.view().AppendProgramChars("kept\n");
  f.station->calls.clear();
  f.openAnswer = Path("empty.txt");
  f.action(CommandId::Open)->trigger();
  QCOMPARE(f.log(), std::string("kept\n"));
  QCOMPARE(f.station->calls, std::vector<std::string>{"NewConnection"});
  QVERIFY(f.errors.isEmpty());
}

void DocumentTest::tooLargeFileIsRefusedAndTheLogKept() {
  AppFixture f;
  WriteAll(Path("big.txt"), QByteArray(qsizetype(kLogCharLimit) + 1, 'x'));
  f.view().AppendProgramChars("precious text\n");
  f.station->calls.clear();
  f.openAnswer = Path("big.txt");
  f.action(CommandId::Open)->trigger();
  QCOMPARE(f.log(), std::string("precious text\n"));
  QCOMPARE(f.errors.size(), 1);
  QVERIFY(f.errors[0].startsWith(QStringLiteral("The file is too large to open.")));
  QVERIFY(f.station->calls.empty());  // no initial update after a failed open
  // Save still goes to a file of its own choosing, not to the refused one.
  f.saveAnswer = Path("saved.txt");
  f.action(CommandId::Save)->trigger();
  QCOMPARE(f.saveSuggestions, QStringList{"Untitled"});
  QCOMPARE(ReadAll(Path("big.txt")).size(), qsizetype(kLogCharLimit) + 1);
}

void DocumentTest::fileAtTheLimitOpens() {
  AppFixture f;
  QByteArray bytes;
  while (bytes.size() < qsizetype(kLogCharLimit)) bytes += "0123456789abcde\n";
  bytes.truncate(qsizetype(kLogCharLimit));
  WriteAll(Path("limit.txt"), bytes);
  f.openAnswer = Path("limit.txt");
  f.action(CommandId::Open)->trigger();
  QVERIFY(f.errors.isEmpty());
  QCOMPARE(QByteArray::fromStdString(f.log()), bytes);
}

void DocumentTest::unreadableFileIsReportedAndTheLogKept() {
  AppFixture f;
  f.view().AppendProgramChars("kept");
  f.openAnswer = Path("no-such-file.txt");
  f.action(CommandId::Open)->trigger();
  QCOMPARE(f.log(), std::string("kept"));
  QCOMPARE(f.errors.size(), 1);
  QVERIFY(f.errors[0].startsWith(QStringLiteral("Failed to open document.")));
  QVERIFY(f.errors[0].contains(QStringLiteral("no-such-file.txt")));
}

void DocumentTest::saveAsksForANameOnlyTheFirstTime() {
  AppFixture f;
  f.view().AppendProgramChars("first\n");
  f.saveAnswer.clear();  // Cancel writes nothing and keeps asking
  f.action(CommandId::Save)->trigger();
  QCOMPARE(f.saveSuggestions, QStringList{"Untitled"});
  f.saveAnswer = Path("log.txt");
  f.action(CommandId::Save)->trigger();
  QCOMPARE(ReadAll(Path("log.txt")), QByteArray("first\n"));
  f.view().AppendProgramChars("second\n");
  f.action(CommandId::Save)->trigger();
  QCOMPARE(f.saveSuggestions.size(), 2);  // overwritten without asking
  QCOMPARE(ReadAll(Path("log.txt")), QByteArray("first\nsecond\n"));
  f.action(CommandId::ClearScreen)->trigger();  // a new document has no file
  f.saveAnswer = Path("log2.txt");
  f.action(CommandId::Save)->trigger();
  QCOMPARE(f.saveSuggestions.size(), 3);
  QCOMPARE(ReadAll(Path("log2.txt")), QByteArray());
  QCOMPARE(ReadAll(Path("log.txt")), QByteArray("first\nsecond\n"));
}

void DocumentTest::failedSaveKeepsTheOldFile() {
  AppFixture f;
  f.view().AppendProgramChars("new text");
  f.saveAnswer = Path("missing-folder/log.txt");
  f.action(CommandId::Save)->trigger();
  QCOMPARE(f.errors.size(), 1);
  QVERIFY(f.errors[0].startsWith(QStringLiteral("Failed to save document.")));
  // A path that is a folder cannot be replaced by the log; the folder stays as it was.
  QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("folder/inside")));
  f.errors.clear();
  f.app->doc().OnNewDocument();
  f.saveAnswer = Path("folder");
  f.action(CommandId::Save)->trigger();
  QCOMPARE(f.errors.size(), 1);
  QVERIFY(QFileInfo(Path("folder/inside")).isDir());
}

// Save As onto a path that is more than a plain file: the log's bytes reach the file the
// path leads to, and the path stays what it was.
void DocumentTest::saveKeepsWhatThePathIs() {
  using testing_support::LinkStat;
  struct Row {
    const char* name;
    std::function<void()> make;
    const char* saveAs;
    std::function<bool()> kept;
    const char* savedIn;
  };
  const Row rows[] = {
      {"symbolic link", [&] { QFile::link(QStringLiteral("real.txt"), Path("link.txt")); },
       "link.txt",
       [&] { return testing_support::LinkTarget(Path("link.txt").toStdString()) == "real.txt"; },
       "real.txt"},
      {"private file",
       [&] {
         WriteAll(Path("private.txt"), "old");
         ::chmod(Path("private.txt").toLocal8Bit().constData(), 0600);
       },
       "private.txt",
       [&] { return (LinkStat(Path("private.txt").toStdString()).st_mode & 0777) == 0600; },
       "private.txt"},
      {"file of two names",
       [&] {
         WriteAll(Path("first.txt"), "old");
         QVERIFY(::link(Path("first.txt").toLocal8Bit().constData(),
                        Path("second.txt").toLocal8Bit().constData()) == 0);
       },
       "first.txt", [&] { return LinkStat(Path("first.txt").toStdString()).st_nlink == 2; },
       "second.txt"},
  };
  for (const Row& row : rows) {
    AppFixture f;
    row.make();
    f.view().AppendProgramChars(std::string("saved as ") + row.name + "\n");
    f.saveAnswer = Path(row.saveAs);
    f.action(CommandId::Save)->trigger();
    QVERIFY2(f.errors.isEmpty(), row.name);
    QVERIFY2(row.kept(), row.name);
    QCOMPARE(ReadAll(Path(row.savedIn)), QByteArray::fromStdString(f.log()));
  }
}

void DocumentTest::saveIntoAFifoWritesThrough() {
  AppFixture f;
  testing_support::FifoWithReader fifo(Path("pipe").toStdString());
  f.view().AppendProgramChars("into the pipe\n");
  f.saveAnswer = Path("pipe");
  f.action(CommandId::Save)->trigger();
  QVERIFY(f.errors.isEmpty());
  QCOMPARE(fifo.Drain(), std::string("into the pipe\n"));
  QVERIFY(S_ISFIFO(testing_support::LinkStat(Path("pipe").toStdString()).st_mode));
}

void DocumentTest::printingGoesThroughThePrinter() {
  AppFixture f;
  f.action(CommandId::Print)->trigger();  // cancelled at the print dialog: nothing printed
  QCOMPARE(f.printAsked, 1);
  f.pdfPath = Path("short.pdf");
  f.view().AppendProgramChars("a short log\n");
  f.action(CommandId::Print)->trigger();
  const QByteArray shortPdf = ReadAll(f.pdfPath);
  QVERIFY(shortPdf.startsWith("%PDF"));
  QCOMPARE(PdfPages(shortPdf), 1);
  std::string lines;
  for (int i = 0; i < 400; ++i) lines += "log line " + std::to_string(i) + "\n";
  f.view().AppendProgramChars(lines);
  f.pdfPath = Path("long.pdf");
  f.action(CommandId::Print)->trigger();
  // Laid out in pages at the size the text has on the screen (about 60 lines a page).
  QVERIFY(PdfPages(ReadAll(f.pdfPath)) >= 5);
  QCOMPARE(f.printAsked, 3);
}

void DocumentTest::fileArgumentOpensAtStartUp() {
  WriteAll(Path("argument.txt"), QByteArray("from the command line\n"));
  AppFixture f(Language::English, Path("argument.txt"));
  QVERIFY(f.started);
  QCOMPARE(f.log(), std::string("from the command line\n"));
  QCOMPARE(f.station->calls, std::vector<std::string>{"NewConnection"});
  QVERIFY(f.frame().isVisible());
}

void DocumentTest::missingFileArgumentEndsStartUp() {
  AppFixture f(Language::English, Path("not-there.txt"));
  QVERIFY(!f.started);
  QCOMPARE(f.errors.size(), 1);
  QVERIFY(f.station->calls.empty());
}

QTEST_MAIN(DocumentTest)
#include "document_test.moc"
