// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// lorvane: the desktop program. Parses the command line, picks the language, installs the
// translations and runs the application.
#include <QApplication>
#include <QCommandLineParser>
#include <QStandardPaths>

#include <cstdio>

#include "app/application.h"
#include "app/emulated_printer.h"
#include "app/language.h"
#include "app/logo_station_control.h"
#include "version.h"

namespace {

// Filled in by ParseOptions only on a run that goes on (it returns -1). langOption stays empty
// without --lang, and file stays empty without a positional argument.
struct Options {
  QString langOption;
  QString file;
  bool emulatedPrinter = false;
};

// Returns the exit status to end with at once (help, version, wrong usage), or -1 to run.
// Before the application exists the arguments still hold Qt's own options (-platform and
// the like): a first, lenient pass then leaves anything it does not know for the second.
int ParseOptions(const QStringList& arguments, Options& options, bool strict) {
  // Each call builds a fresh parser, so the lenient pass and the strict pass share nothing but the
  // Options they fill.
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Stores logo images in a portable printer over a serial port."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Show the version."));
  parser.addOption(help);
  parser.addOption(version);
  const QCommandLineOption lang(
      QStringLiteral("lang"),
      QStringLiteral("Language of the window: en or ja (default: the locale)."),
      QStringLiteral("en|ja"));
  parser.addOption(lang);
  const QCommandLineOption emulated(
      QStringLiteral("emulated-printer"),
      QStringLiteral("Start an emulated printer beside the window, as COM1 in the port list."));
  parser.addOption(emulated);
  parser.addPositionalArgument(QStringLiteral("file"),
                               QStringLiteral("A text file to open into the terminal log."),
                               QStringLiteral("[file]"));
  // Parsing fails on any option the parser was not told about, such as Qt's -platform before
  // QApplication has removed it. The lenient pass then returns -1 without filling options. The
  // strict pass, which sees app.arguments(), reports the same kind of error and ends with status
  // 2.
  if (!parser.parse(arguments)) {
    if (!strict) return -1;
    std::fprintf(stderr, "lorvane: %s\nTry 'lorvane --help'.\n", qPrintable(parser.errorText()));
    return 2;
  }
  if (parser.isSet(help)) {
    // section(..., 1) drops the parser's own first line, its generated usage line, so the
    // hand-written usage line takes its place.
    std::printf("Usage: lorvane [--lang en|ja] [--emulated-printer] [file]\n%s",
                qPrintable(parser.helpText().section(QLatin1Char('\n'), 1)));
    return 0;
  }
  if (parser.isSet(version)) {
    std::printf("lorvane %s\n", LORVANE_VERSION);
    return 0;
  }
  // One file at most: two or more positional arguments is a usage error and ends with status 2.
  if (parser.positionalArguments().size() > 1) {
    std::fprintf(stderr, "lorvane: one file at most\nTry 'lorvane --help'.\n");
    return 2;
  }
  // An empty value means --lang was not given; ChooseLanguage in main then falls back to the
  // locale.
  options.langOption = parser.value(lang);
  if (!options.langOption.isEmpty() && options.langOption != QLatin1String("en") &&
      options.langOption != QLatin1String("ja")) {
    std::fprintf(stderr, "lorvane: --lang takes en or ja\n");
    return 2;
  }
  options.emulatedPrinter = parser.isSet(emulated);
  if (!parser.positionalArguments().isEmpty()) options.file = parser.positionalArguments().first();
  return -1;
}

// On failure it prints the reason to stderr and returns false, and main then ends with 1. On
// success the printer's device is put first in the port list and announced as COM
// kEmulatedPrinterPort.
bool StartEmulatedPrinter(lorvane::app::EmulatedPrinter& printer) {
  const QString program =
      lorvane::app::EmulatedPrinter::FindSimulator(QCoreApplication::applicationDirPath());
  if (program.isEmpty()) {
    std::fprintf(stderr,
                 "lorvane: lorvane-printer-sim is not installed beside lorvane or on PATH\n");
    return false;
  }
  const QString outDir =
      QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/emulated-prints";
  QString error;
  if (!printer.Start(program, outDir, &error)) {
    std::fprintf(stderr, "lorvane: the emulated printer did not start: %s\n", qPrintable(error));
    return false;
  }
  printer.PutFirstInPortList();
  std::fprintf(stderr, "lorvane: emulated printer on %s (COM%d); printed logos go to %s\n",
               qPrintable(printer.devicePath()), lorvane::app::kEmulatedPrinterPort,
               qPrintable(outDir));
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The command line first: --help and --version need no display.
  QStringList arguments;
  // The arguments are converted with the local 8-bit encoding so the first pass can run before
  // QApplication exists.
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  Options options;
  // Lenient pass. --help and --version end here with 0, and a bad --lang or an extra file with 2,
  // without opening a display. Any status of 0 or more is returned at once.
  if (const int status = ParseOptions(arguments, options, false); status >= 0) return status;

  // QApplication takes argc by reference and removes the Qt options it recognises, so
  // app.arguments() keeps only the program's own options for the strict pass.
  QApplication app(argc, argv);
  // Strict pass over what is left. It overwrites options, and an unknown option now prints the
  // parser's error and ends with 2.
  if (const int status = ParseOptions(app.arguments(), options, true); status >= 0) return status;
  QCoreApplication::setApplicationName(QStringLiteral("lorvane"));
  QCoreApplication::setApplicationVersion(QStringLiteral(LORVANE_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral("lorvane"));
  // Gets the --lang value (empty when absent) and the environment's locale. No language ends with
  // 2 and the same message as a bad --lang.
  const std::optional<lorvane::app::Language> language =
      lorvane::app::ChooseLanguage(options.langOption, lorvane::app::LocaleFromEnvironment());
  if (!language) {
    std::fprintf(stderr, "lorvane: --lang takes en or ja\n");
    return 2;
  }
  // A missing translation does not stop the program: it warns and runs in English.
  if (!lorvane::app::InstallTranslations(app, *language)) {
    std::fprintf(stderr,
                 "lorvane: the Japanese translation is missing; the window stays English\n");
  }

  // Declared before the window, so that it stops after the window has closed the line.
  lorvane::app::EmulatedPrinter printer;
  // Only with --emulated-printer. A printer that does not start ends the program with 1 before any
  // window opens.
  if (options.emulatedPrinter && !StartEmulatedPrinter(printer)) return 1;

  // MakeLogoStationControl is handed over as a function, not called here.
  lorvane::app::Application lorvaneApp(*language, lorvane::app::MakeLogoStationControl);
  // InitInstance gets the optional file. False ends with 1 before the event loop starts.
  if (!lorvaneApp.InitInstance(options.file)) return 1;
  return QApplication::exec();
}
