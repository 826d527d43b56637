#include "app/decode/label_bytes.h"

#include "platform/runtime/caption.h"

namespace decode_cli {

namespace {

constexpr bool is_space(unsigned char c) { return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0; }

void append_utf8(std::string& out, unsigned char code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else {
    out.push_back(static_cast<char>(0xC0 | code >> 6));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

}  // namespace

void append_trimmed_utf8(std::string& out, std::string_view latin1) {
  std::string_view text = platform::shown_text(latin1);
  while (!text.empty() && is_space(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && is_space(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  for (const char c : text) append_utf8(out, static_cast<unsigned char>(c));
}

void append_json_string(std::string& out, std::string_view latin1) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (const char c : platform::shown_text(latin1)) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code != '"' && code != '\\') {
      append_utf8(out, code);
      continue;
    }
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
  }
  out.push_back('"');
}

}  // namespace decode_cli
