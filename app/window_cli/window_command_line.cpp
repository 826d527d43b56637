#include "app/window_cli/window_command_line.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdlib>

#include "platform/toolkit/file_names.h"

namespace window_cli {

namespace {

// Qt knows its own options only once an application object exists; one on
// the "minimal" platform needs no display. Prints them with ours and exits.
[[noreturn]] void print_help_with_qt_options(const Program& program, QCommandLineParser& parser) {
  static std::string name = program.name;
  static int argc = 3;
  static char platform_option[] = "-platform";
  static char minimal[] = "minimal";
  static char* argv[] = {name.data(), platform_option, minimal, nullptr};
  static QApplication* const application =
      QCoreApplication::instance() ? nullptr : new QApplication(argc, argv);  // lives until exit
  static_cast<void>(application);
  parser.process(QStringList{QString::fromLatin1(program.name), QStringLiteral("--help-all")});
  std::exit(kExitSuccess);  // process() has already ended the program
}

class Parser {
 public:
  explicit Parser(const Program& program) : program_(program) {
    parser_.setApplicationDescription(QString::fromUtf8(program.description));
    parser_.addPositionalArgument(QStringLiteral("CAPTURE"), QString::fromUtf8(program.capture_help),
                                  QStringLiteral("[CAPTURE]"));
  }

  bool parse(const QStringList& arguments) { return parser_.parse(arguments); }
  QString error() const { return parser_.errorText(); }
  QStringList captures() const { return parser_.positionalArguments(); }

  // Help or version, when asked for: writes it and gives the exit status.
  std::optional<int> answer(std::ostream& out) {
    if (parser_.isSet(QStringLiteral("help-all"))) {
      out.flush();
      print_help_with_qt_options(program_, parser_);
    }
    if (parser_.isSet(help_)) {
      out << help_text().toStdString();
      return kExitSuccess;
    }
    if (parser_.isSet(version_)) {
      out << program_.name << ' ' << TAPIR_VERSION << '\n';
      return kExitSuccess;
    }
    return std::nullopt;
  }

 private:
  // Qt names the program by the path it was started with; the usage line
  // names it as it is installed.
  QString help_text() const {
    QString text = parser_.helpText();
    text.replace(0, text.indexOf(QLatin1Char('\n')),
                 QStringLiteral("Usage: %1 [options] [CAPTURE]").arg(QString::fromLatin1(program_.name)));
    return text;
  }

  const Program& program_;
  QCommandLineParser parser_;
  const QCommandLineOption help_ = parser_.addHelpOption();  // -h, --help and --help-all
  const QCommandLineOption version_ = parser_.addVersionOption();
};

}  // namespace

std::optional<int> answer_help_or_version(const Program& program, const QStringList& arguments, std::ostream& out) {
  Parser parser(program);
  if (!parser.parse(arguments)) return std::nullopt;
  return parser.answer(out);
}

CommandLine read_command_line(const Program& program, const QStringList& arguments, std::ostream& out,
                              std::ostream& err) {
  Parser parser(program);
  CommandLine line;
  const auto usage_error = [&](const QString& message) {
    err << program.name << ": " << platform::escaped_text(message).toStdString() << " (see --help)\n";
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

}  // namespace window_cli
