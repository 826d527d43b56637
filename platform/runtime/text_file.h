#pragma once
// A text file of lines, each ended by CR LF, written whole or not at all.
// Where the lines go and how they replace an existing file: output_file.h.
// Any failure leaves an existing regular file as it was, leaves no file
// behind and throws IoError.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/runtime/output_file.h"

namespace platform {

class TextFileWriter {
 public:
  // Opens the way to `path`; throws IoError when there is none.
  explicit TextFileWriter(const std::string& path, const FileSystemCalls& calls = {});
  TextFileWriter(const std::string& path, WriteBytes write);
  // Without commit(), nothing is left and the target stays as it was.
  ~TextFileWriter() = default;
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  // Writes `text` as its bytes, unpadded, then CR LF.
  void write_line(std::string_view text);
  // Writes bytes as they stand, with no line end (a picture, for one).
  void write_bytes(std::string_view bytes);

  // Puts every byte on disk and the file in place of the target.
  void commit();

 private:
  void append(const char* data, std::size_t size);
  void flush();
  void write_all(const char* data, std::size_t size);
  [[noreturn]] void fail(int host_errno);

  OutputFile file_;
  WriteBytes write_;
  std::string buffer_;
};

}  // namespace platform
