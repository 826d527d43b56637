/*
 * Turns Latin-1 label bytes into UTF-8 in one pass. append_utf8_runs copies each run of plain
 * printable ASCII with a single append and re-encodes every other byte. A caller-supplied escape
 * decides what becomes of quotes, backslashes and control bytes: the trimmed form passes them
 * through unchanged, and the JSON form writes them as backslash escapes.
 */
#include "app/decode/label_bytes.h"

#include <array>

#include "platform/runtime/caption.h"

namespace decode_cli {

namespace {

// These are the Latin-1 characters QChar treats as space: tab through carriage return, blank, 0x85
// and 0xA0.
constexpr bool is_space(unsigned char c) { return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0; }

// Appends the text in UTF-8, the runs of printable ASCII whole; each byte
// below 0x20, '"' and '\\' goes to `escape`.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  // Bytes from 0x80 up stay false so they get re-encoded; 0x7F counts as plain and is copied as it
  // is.
  for (std::size_t code = 0x20; code < 0x80; ++code) plain[code] = code != '"' && code != '\\';
  return plain;
}();

template <typename Escape>
void append_utf8_runs(std::string& out, std::string_view text, Escape escape) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<unsigned char>(text[i]);
    if (kPlain[code]) continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    // A Latin-1 byte equals its code point, so it takes two UTF-8 bytes: 0xE9 gives 0xC3 0xA9.
    if (code >= 0x80) {
      out.push_back(static_cast<char>(0xC0 | code >> 6));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      escape(code);
    }
  }
  out.append(text.data() + run, text.size() - run);
}

}  // namespace

void append_trimmed_utf8(std::string& out, std::string_view latin1) {
  std::string_view text = platform::shown_text(latin1);
  while (!text.empty() && is_space(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && is_space(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  append_utf8_runs(out, text, [&out](unsigned char code) { out.push_back(static_cast<char>(code)); });
}

void append_json_string(std::string& out, std::string_view latin1) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  append_utf8_runs(out, platform::shown_text(latin1), [&out](unsigned char code) {
    out.push_back('\\');
    switch (code) {
      case '"': out.push_back('"'); break;
      case '\\': out.push_back('\\'); break;
      case '\b': out.push_back('b'); break;
      case '\f': out.push_back('f'); break;
      case '\n': out.push_back('n'); break;
      case '\r': out.push_back('r'); break;
      case '\t': out.push_back('t'); break;
      default:
        out.append("u00");
        out.push_back(kHex[code >> 4]);
        out.push_back(kHex[code & 0xF]);
    }
  });
  out.push_back('"');
}

}  // namespace decode_cli
