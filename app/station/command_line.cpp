#include "app/station/command_line.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdlib>

#include "platform/toolkit/file_names.h"

namespace station_cli {

namespace {

constexpr const char* kProgram = "tapir1-station";
constexpr const char* kUsage = "Usage: tapir1-station [options] [CAPTURE]";

constexpr const char* kDescription =
    "The ground station's window for the cubesat VozezAroroze-1 (AX.25 call sign\n"
    "TAPIR1): every frame of a KISS capture file (.kss) in a table, the selected\n"
    "beacon in detail, and battery voltage, current and temperature in plots.\n"
    "A CAPTURE named here, or a file dropped on the window, is opened as\n"
    "File > Open opens a chosen file. Qt's own options (-platform, -display,\n"
    "-style, ...) are taken as well; --help-all lists the general ones.\n"
    "Exit status: 0 when the window is closed, 1 for a usage error.";

// Qt lists its own options only once an application object exists; one on
// the "minimal" platform needs no display.
[[noreturn]] void print_help_with_qt_options(QCommandLineParser& parser) {
  static int argc = 3;
  static char name[] = "tapir1-station";
  static char platform_option[] = "-platform";
  static char minimal[] = "minimal";
  static char* argv[] = {name, platform_option, minimal, nullptr};
  static QApplication* const application =
      QCoreApplication::instance() ? nullptr : new QApplication(argc, argv);  // lives until exit
  static_cast<void>(application);
  parser.process(QStringList{QString::fromLatin1(name), QStringLiteral("--help-all")});
  std::exit(kExitSuccess);
}

class Parser {
 public:
  Parser() {
    parser_.setApplicationDescription(QString::fromUtf8(kDescription));
    parser_.addPositionalArgument(QStringLiteral("CAPTURE"), QStringLiteral("KISS capture file to open at start."),
                                  QStringLiteral("[CAPTURE]"));
  }

  bool parse(const QStringList& arguments) { return parser_.parse(arguments); }
  QString error() const { return parser_.errorText(); }
  QStringList captures() const { return parser_.positionalArguments(); }

  std::optional<int> answer(std::ostream& out) {
    if (parser_.isSet(QStringLiteral("help-all"))) {
      out.flush();
      print_help_with_qt_options(parser_);
    }
    if (parser_.isSet(help_)) {
      QString text = parser_.helpText();
      text.replace(0, text.indexOf(QLatin1Char('\n')), QString::fromLatin1(kUsage));
      out << text.toStdString();
      return kExitSuccess;
    }
    if (parser_.isSet(version_)) {
      out << kProgram << ' ' << TAPIR_VERSION << '\n';
      return kExitSuccess;
    }
    return std::nullopt;
  }

 private:
  QCommandLineParser parser_;
  const QCommandLineOption help_ = parser_.addHelpOption();
  const QCommandLineOption version_ = parser_.addVersionOption();
};

}  // namespace

std::optional<int> answer_help_or_version(const QStringList& arguments, std::ostream& out) {
  Parser parser;
  if (!parser.parse(arguments)) return std::nullopt;
  return parser.answer(out);
}

CommandLine read_command_line(const QStringList& arguments, std::ostream& out, std::ostream& err) {
  Parser parser;
  CommandLine line;
  const auto usage_error = [&](const QString& message) {
    err << kProgram << ": " << platform::escaped_text(message).toStdString() << " (see --help)\n";
    line.exit_status = kExitUsage;
    return line;
  };
  if (!parser.parse(arguments)) return usage_error(parser.error());
  if (const auto answered = parser.answer(out)) {
    line.exit_status = answered;
    return line;
  }
  const QStringList captures = parser.captures();
  if (captures.size() > 1) return usage_error(QStringLiteral("give one capture at most"));
  if (!captures.isEmpty()) line.capture = platform::file_name_bytes(captures.front());
  return line;
}

}  // namespace station_cli
