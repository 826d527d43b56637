#pragma once
// File names are bytes on Linux, in no particular encoding. The programs open
// and create files by the bytes the user gave, and show a name to people as
// UTF-8 with every byte that is no part of valid UTF-8 written as \xHH.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The length of the valid UTF-8 sequence that starts `text`, or 0 when its
// first byte starts none (strict: no overlong forms, no surrogates, nothing
// above U+10FFFF, no sequence cut short).
std::size_t utf8_sequence_length(std::string_view text) noexcept;

// A file name or a text holding one, for messages, captions and outputs:
// valid UTF-8 stands as it is, each other byte becomes "\x" and two upper-case
// hex digits, so the bytes FF FE read "\xFF\xFE".
std::string escaped_file_name(std::string_view name);

// `path` as a file dialog gives it: full (from the current directory when
// relative), without "." components or repeated separators, and with ".."
// folded away only where the component before it is a directory and no
// symbolic link, so the result names the same file as `path` does.
std::string full_path(std::string_view path);

// The local files named by a text/uri-list (RFC 2483), in order: "file:" URIs
// without a host, with "localhost" or this machine's name, their paths
// percent-decoded to bytes. Comment lines and other URIs are left out.
std::vector<std::string> local_files_in_uri_list(std::string_view uri_list);

// The file to load of several dropped at once: the first whose name ends in
// ".kss" in any case, else the first of all; none for an empty list.
std::optional<std::string> first_capture(const std::vector<std::string>& files);

}  // namespace platform
