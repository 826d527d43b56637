/*
 * Carries file-name bytes inside Qt strings without loss: each byte that is not part of valid
 * UTF-8 becomes a lone surrogate, and file_name_bytes turns such surrogates back into the same
 * bytes. Program arguments are read the same way. chosen_file_bytes repairs a dialog path in which
 * Qt put U+FFFD by matching each such component against the raw entry names of its directory.
 */
#include "platform/toolkit/file_names.h"

#include <sys/stat.h>

#include <QFile>
#include <QMimeData>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/runtime/file_names.h"

namespace platform {

namespace {

// A byte b travels as U+DC00 + b, so 0xE9 becomes U+DCE9.
constexpr char16_t kFirstEscape = 0xDC80;  // stands for the byte 0x80
constexpr char16_t kLastEscape = 0xDCFF;   // for 0xFF

bool is_escape(QChar c) { return c.unicode() >= kFirstEscape && c.unicode() <= kLastEscape; }

bool exists(const std::string& path) {
  struct stat info {};
  // lstat does not follow a final symbolic link, so a dangling link still counts as present.
  return ::lstat(path.c_str(), &info) == 0;
}

// The one entry of `directory` that Qt lists under `shown`, or none when no
// entry or more than one does.
std::optional<std::string> only_entry_shown_as(const std::string& directory, const QString& shown) {
  std::error_code error;
  std::optional<std::string> found;
  // An error while opening or stepping through the directory ends the search with whatever was
  // found so far.
  for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
       entry.increment(error)) {
    std::string name = entry->path().filename().native();
    if (QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size()))) != shown) continue;
    if (found) return std::nullopt;  // ambiguous: the dialog's name cannot tell them apart
    found = std::move(name);
  }
  return found;
}

}  // namespace

QString qstring_from_file_name(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  // The valid bytes at the front of the view are gathered and decoded in one call; for "a\xFFb"
  // the text gets "a", then U+DCFF, then "b".
  std::size_t run = 0;  // bytes of valid UTF-8 not yet appended
  const auto flush = [&] {
    text += QString::fromUtf8(bytes.data(), static_cast<qsizetype>(run));
    bytes.remove_prefix(run);
    run = 0;
  };
  while (run < bytes.size()) {
    // A length of zero marks a byte that starts no valid sequence.
    if (const std::size_t length = utf8_sequence_length(bytes.substr(run))) {
      run += length;
      continue;
    }
    flush();
    text += QChar(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes.front())));
    bytes.remove_prefix(1);
  }
  flush();
  return text;
}

std::string file_name_bytes(const QString& name) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(name.size()));
  const qsizetype size = name.size();
  qsizetype i = 0;
  while (i < size) {
    if (is_escape(name[i])) {
      bytes += static_cast<char>(name[i].unicode() - 0xDC00);
      ++i;
      continue;
    }
    // Up to the next escape; a surrogate pair is one character, never an escape.
    qsizetype end = i;
    while (end < size && !is_escape(name[end])) {
      // The low half of a pair may lie in U+DC80 to U+DCFF, so it is stepped over together with
      // its high half rather than read as an escape.
      end += name[end].isHighSurrogate() && end + 1 < size && name[end + 1].isLowSurrogate() ? 2 : 1;
    }
    bytes += name.sliced(i, end - i).toUtf8().toStdString();
    i = end;
  }
  return bytes;
}

QStringList arguments_from_argv(int argc, const char* const* argv) {
  QStringList arguments;
  // A null entry ends the list, even before argc is reached.
  for (int i = 0; i < argc && argv[i] != nullptr; ++i) arguments << qstring_from_file_name(argv[i]);
  return arguments;
}

std::string chosen_file_bytes(const QString& dialog_path) {
  std::string as_given = file_name_bytes(dialog_path);
  // The path is taken as given when Qt put no U+FFFD in it, when it exists, or when it is
  // relative.
  if (!dialog_path.contains(QChar::ReplacementCharacter) || exists(as_given) || !dialog_path.startsWith('/')) {
    return as_given;
  }
  std::string resolved;  // the components found so far: "/a/b"
  for (const QString& component : dialog_path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    std::string next = resolved + '/' + file_name_bytes(component);
    if (component.contains(QChar::ReplacementCharacter) && !exists(next)) {
      // Only a component that holds U+FFFD and is missing as given is looked up; an empty prefix
      // means the root directory.
      const auto entry = only_entry_shown_as(resolved.empty() ? "/" : resolved, component);
      // A component that matches no entry, or more than one, gives back the whole path as given.
      if (!entry) return as_given;
      next = resolved + '/' + *entry;
    }
    resolved = std::move(next);
  }
  return resolved;
}

QString file_name_text(std::string_view bytes) { return QString::fromStdString(escaped_file_name(bytes)); }

QString escaped_text(const QString& text) { return file_name_text(file_name_bytes(text)); }

std::vector<std::string> dropped_local_files(const QMimeData& data) {
  const QByteArray uri_list = data.data(QStringLiteral("text/uri-list"));
  return local_files_in_uri_list(std::string_view(uri_list.constData(), static_cast<std::size_t>(uri_list.size())));
}

}  // namespace platform
