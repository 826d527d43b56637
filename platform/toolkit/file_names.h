#pragma once
// File names between Qt and the file system (Qt Core only, so that the batch
// decoder uses them too). Qt reads a file name as UTF-8 and puts U+FFFD for
// each byte that is no UTF-8, which loses the name. Here such a byte travels
// inside a QString as the lone surrogate U+DC80 to U+DCFF ("surrogate
// escape", as Python's os.fsdecode does it), so that a name made by
// qstring_from_file_name comes back from file_name_bytes byte for byte.

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

class QMimeData;

namespace platform {

QString qstring_from_file_name(std::string_view bytes);

// The bytes of a name made by qstring_from_file_name; any other text gives its UTF-8.
std::string file_name_bytes(const QString& name);

// The program's arguments, each given back byte for byte by file_name_bytes
// (QCoreApplication::arguments() puts U+FFFD for bytes that are no UTF-8).
// Take them after the application object has removed its own options from argv.
QStringList arguments_from_argv(int argc, const char* const* argv);

// The bytes of the file that a Qt file dialog chose. The dialog lists a name
// whose bytes are no UTF-8 with U+FFFD in their place; when the path so made
// does not exist, each such component of an absolute path is looked up among
// the raw entries of its directory, and taken when exactly one entry reads as
// it. Otherwise the path's UTF-8, as it stands.
std::string chosen_file_bytes(const QString& dialog_path);

// A file name, or a text holding one, for a caption or a message: valid UTF-8
// as it is, each other byte as \xHH (escaped_file_name).
QString file_name_text(std::string_view bytes);

// The same for a text that may carry surrogate escapes: an argument, or a
// command-line parser's message that quotes one.
QString escaped_text(const QString& text);

// The local files named by a drop's (or paste's) text/uri-list, read from its
// raw bytes and percent-decoded to bytes, in order; empty when it has none.
std::vector<std::string> dropped_local_files(const QMimeData& data);

}  // namespace platform
