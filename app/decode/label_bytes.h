#pragma once
// A label text (bytes of the window's single-byte set, Latin-1) appended as
// the outputs print it, without Qt: the same bytes that the Qt conversions
// give (QString::fromLatin1, trimmed(), toUtf8(), QJsonDocument), for the
// many texts of a batch of frames.

#include <string>
#include <string_view>

namespace decode_cli {

// The text up to its first zero character, without the blanks that QChar
// calls space at either end (tab to CR, blank, U+0085, U+00A0), in UTF-8.
void append_trimmed_utf8(std::string& out, std::string_view latin1);

// The text up to its first zero character as a JSON string, quotes included,
// escaped as Qt's compact JSON writes it.
void append_json_string(std::string& out, std::string_view latin1);

}  // namespace decode_cli
