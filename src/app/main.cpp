// lorvane: the desktop program. Parses the command line, picks the language, installs the
// translations and runs the application.
#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

#include "app/language.h"
#include "app/logo_station_control.h"
#include "app/tkpp_app.h"
#include "version.h"

namespace {

struct Options {
  QString langOption;
  QString file;
};

// Returns the exit status to end with at once (help, version, wrong usage), or -1 to run.
int ParseOptions(const QApplication& app, Options& options) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Stores logo images in a portable printer over a serial port."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption lang(QStringLiteral("lang"),
                                QStringLiteral("Language of the window: en or ja (default: the locale)."),
                                QStringLiteral("en|ja"));
  parser.addOption(lang);
  parser.addPositionalArgument(QStringLiteral("file"),
                               QStringLiteral("A text file to open into the terminal log."),
                               QStringLiteral("[file]"));
  if (!parser.parse(app.arguments())) {
    std::fprintf(stderr, "lorvane: %s\nTry 'lorvane --help'.\n", qPrintable(parser.errorText()));
    return 2;
  }
  if (parser.isSet(QStringLiteral("help"))) {
    std::fputs(qPrintable(parser.helpText()), stdout);
    return 0;
  }
  if (parser.isSet(QStringLiteral("version"))) {
    std::printf("lorvane %s\n", LORVANE_VERSION);
    return 0;
  }
  if (parser.positionalArguments().size() > 1) {
    std::fprintf(stderr, "lorvane: one file at most\nTry 'lorvane --help'.\n");
    return 2;
  }
  options.langOption = parser.value(lang);
  if (!parser.positionalArguments().isEmpty()) options.file = parser.positionalArguments().first();
  return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("lorvane"));
  QCoreApplication::setApplicationVersion(QStringLiteral(LORVANE_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral("lorvane"));

  Options options;
  if (const int status = ParseOptions(app, options); status >= 0) return status;
  const std::optional<lorvane::app::Language> language =
      lorvane::app::ChooseLanguage(options.langOption, lorvane::app::LocaleFromEnvironment());
  if (!language) {
    std::fprintf(stderr, "lorvane: --lang takes en or ja\n");
    return 2;
  }
  if (!lorvane::app::InstallTranslations(app, *language)) {
    std::fprintf(stderr, "lorvane: the Japanese translation is missing; the window stays English\n");
  }

  lorvane::app::CTKPPApp lorvaneApp(*language, lorvane::app::MakeLogoStationControl);
  if (!lorvaneApp.InitInstance(options.file)) return 1;
  return QApplication::exec();
}
