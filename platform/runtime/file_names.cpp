/*
 * Turns file names and URIs into the forms the program uses. A strict UTF-8 check decides which
 * bytes escaped_file_name writes as \xHH. full_path makes a path absolute and drops "." and empty
 * components by text alone, but asks the file system before it folds a "..". A text/uri-list is
 * split into trimmed lines, and each "file:" URI for this machine becomes a percent-decoded local
 * path; first_capture then picks one of those paths. The helpers share no state: only is_this_host
 * and is_plain_directory call the host.
 */
#include "platform/runtime/file_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "platform/runtime/hex_convert.h"
#include "platform/runtime/paths.h"

namespace platform {

namespace {

// The default range 0x80..0xBF fits any continuation byte; only the second byte of a sequence gets
// a narrower range.
bool is_continuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
  return byte >= low && byte <= high;
}

// A directory that is no symbolic link: "x/.." then names x's parent.
bool is_plain_directory(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A "%" without two hex digits after it stays as it is, so "a%4" is unchanged while "/a%20b"
// becomes "/a b".
std::string percent_decoded(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_digit_value(text[i + 1]);
      const int low = hex_digit_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    bytes += text[i];
  }
  return bytes;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only ASCII letters are folded; bytes above 0x7F must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool is_this_host(std::string_view host) {
  if (host.empty() || equal_ignoring_case(host, "localhost")) return true;
  std::array<char, 256> name{};
  // Passing size - 1 keeps the last byte zero, so name.data() stays terminated even when
  // gethostname cuts the name short. A failed call counts as another host, and the URI is dropped.
  if (::gethostname(name.data(), name.size() - 1) != 0) return false;
  return equal_ignoring_case(host, name.data());
}

// The local path of one URI, or none. file:///p, file://localhost/p,
// file://HOST/p for this host, and the short form file:/p (RFC 8089).
std::optional<std::string> local_file(std::string_view uri) {
  constexpr std::string_view kScheme = "file:";
  if (uri.size() < kScheme.size() || !equal_ignoring_case(uri.substr(0, kScheme.size()), kScheme)) {
    return std::nullopt;
  }
  std::string_view rest = uri.substr(kScheme.size());
  rest = rest.substr(0, rest.find_first_of("?#"));  // a query or fragment is no part of the path
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos || !is_this_host(rest.substr(0, slash))) return std::nullopt;
    rest.remove_prefix(slash);
  }
  // The short form file:/p reaches this point directly; "file:p" and a bare "file:" are rejected
  // here.
  if (rest.empty() || rest.front() != '/') return std::nullopt;
  std::string path = percent_decoded(rest);
  // "%00" decodes to a NUL byte, which no path can hold.
  if (path.find('\0') != std::string::npos) return std::nullopt;  // no file has such a name
  return path;
}

// '\r' is a blank, so lines of a CRLF list trim cleanly; "  x\r" gives "x", and an all-blank line
// gives an empty view.
std::string_view trimmed(std::string_view line) {
  constexpr std::string_view kBlanks = " \t\r";
  const auto first = line.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

// The lead byte picks the length and the range of the second byte. E0 A0 80 gives 3, but E0 80 80
// gives 0 because 0x80 is below 0xA0. C0, C1 and F5..FF fall through to 0.
std::size_t utf8_sequence_length(std::string_view text) noexcept {
  if (text.empty()) return 0;
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong form
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // The size check comes first, so byte(1) is never read past the end of `text`.
  if (text.size() < length || !is_continuation(byte(1), low, high)) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!is_continuation(byte(i))) return 0;
  }
  return length;
}

// Each invalid byte is escaped on its own, and the scan starts again at the next byte: C3 41 reads
// "\xC3A".
std::string escaped_file_name(std::string_view name) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(name.size());
  while (!name.empty()) {
    if (const std::size_t length = utf8_sequence_length(name)) {
      shown.append(name.substr(0, length));
      name.remove_prefix(length);
      continue;
    }
    const auto byte = static_cast<unsigned char>(name.front());
    shown += "\\x";
    shown += kDigits[byte >> 4];
    shown += kDigits[byte & 0x0F];
    name.remove_prefix(1);
  }
  return shown;
}

// `starts` records where each kept component's "/" sits in `result`, so one resize drops the last
// component.
std::string full_path(std::string_view path) {
  std::string joined;
  if (path.empty() || path.front() != '/') {
    joined = current_directory();
    if (joined.empty()) return std::string(path);  // nothing to start from
    joined += '/';
  }
  joined += path;

  std::string result;  // "/a/b", or empty for the root
  std::vector<std::size_t> starts;  // where each kept component starts in `result`
  std::string_view rest = joined;
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    const std::string_view component = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (component.empty() || component == ".") continue;
    // "/a/b/.." gives "/a" when b is a plain directory. When b is a link, a non-directory or
    // missing, ".." stays, as in "/a/link/..".
    if (component == "..") {
      if (starts.empty()) continue;  // "/.." is "/"
      // A kept ".." was never resolved, so a ".." after it cannot cancel it and is kept as well.
      const bool after_kept_parent = std::string_view(result).substr(starts.back()) == "/..";
      if (!after_kept_parent && is_plain_directory(result)) {
        result.resize(starts.back());
        starts.pop_back();
        continue;
      }
    }
    starts.push_back(result.size());
    result += '/';
    result += component;
  }
  return result.empty() ? "/" : result;
}

std::vector<std::string> local_files_in_uri_list(std::string_view uri_list) {
  std::vector<std::string> files;
  while (!uri_list.empty()) {
    const auto end = uri_list.find('\n');
    const std::string_view line = trimmed(uri_list.substr(0, end));
    // A last line without '\n' is still read.
    uri_list = end == std::string_view::npos ? std::string_view{} : uri_list.substr(end + 1);
    // Lines that start with '#' are comments in a uri-list.
    if (line.empty() || line.front() == '#') continue;
    if (auto file = local_file(line)) files.push_back(std::move(*file));
  }
  return files;
}

std::optional<std::string> first_capture(const std::vector<std::string>& files) {
  constexpr std::string_view kExtension = ".kss";
  // Compares the last four bytes case-blind, so {"a.txt", "B.KSS"} picks "B.KSS".
  for (const std::string& file : files) {
    if (file.size() >= kExtension.size() &&
        equal_ignoring_case(std::string_view(file).substr(file.size() - kExtension.size()), kExtension)) {
      return file;
    }
  }
  if (files.empty()) return std::nullopt;
  return files.front();
}

}  // namespace platform
