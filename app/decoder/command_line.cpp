#include "app/decoder/command_line.h"

#include <QCommandLineParser>

#include "platform/toolkit/file_names.h"

namespace decoder_cli {

namespace {

constexpr const char* kProgram = "tapir1-decoder";
constexpr const char* kUsage = "Usage: tapir1-decoder [options] [CAPTURE]";

constexpr const char* kDescription =
    "Shows the telemetry beacons of the cubesat VozezAroroze-1 (AX.25 call sign\n"
    "TAPIR1) decoded, one frame at a time, from a KISS capture file (.kss), and\n"
    "writes the satellite's frames as a .HEX file of hex lines.\n"
    "A CAPTURE named here, or a file dropped on the window, is loaded as\n"
    "File > Open .KSS file loads a chosen file. Qt's own options (-platform,\n"
    "-display, -style, ...) are taken as well.\n"
    "Exit status: 0 when the window is closed, 2 for a usage error.";

class Parser {
 public:
  Parser() {
    parser_.setApplicationDescription(QString::fromUtf8(kDescription));
    parser_.addOption(help_);
    parser_.addOption(version_);
    parser_.addPositionalArgument(QStringLiteral("CAPTURE"), QStringLiteral("KISS capture file to load at start."),
                                  QStringLiteral("[CAPTURE]"));
  }

  bool parse(const QStringList& arguments) { return parser_.parse(arguments); }
  QString error() const { return parser_.errorText(); }
  QStringList captures() const { return parser_.positionalArguments(); }

  // Help or version, when asked for: writes it and gives the exit status.
  std::optional<int> answer(std::ostream& out) const {
    if (parser_.isSet(help_)) {
      out << help_text().toStdString();
      return kExitSuccess;
    }
    if (parser_.isSet(version_)) {
      out << kProgram << ' ' << TAPIR_VERSION << '\n';
      return kExitSuccess;
    }
    return std::nullopt;
  }

 private:
  // Qt names the program by the path it was started with; the usage line
  // names it as it is installed.
  QString help_text() const {
    QString text = parser_.helpText();
    text.replace(0, text.indexOf(QLatin1Char('\n')), QString::fromLatin1(kUsage));
    return text;
  }

  QCommandLineParser parser_;
  const QCommandLineOption help_{{QStringLiteral("h"), QStringLiteral("help")},
                                 QStringLiteral("Show this help and exit.")};
  const QCommandLineOption version_{{QStringLiteral("v"), QStringLiteral("version")},
                                    QStringLiteral("Show the program's name and version and exit.")};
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

}  // namespace decoder_cli
