#pragma once
// Runs the batch decoder's command in-process and keeps what it printed;
// a test fixture with a folder for the captures it reads.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <sstream>
#include <string>
#include <string_view>

#include "app/decode/decode_command.h"
#include "tests/support/kiss_fixture.h"

namespace fixture {

struct CommandResult {
  int status;
  std::string out;
  std::string err;
};

inline CommandResult run_command(QStringList arguments) {
  arguments.prepend("tapir1-decode");
  std::ostringstream out;
  std::ostringstream err;
  const int status = decode_cli::run_decode_command(arguments, out, err);
  return {status, out.str(), err.str()};
}

// A test with a folder of its own to write captures into.
class CaptureFolderTest : public ::testing::Test {
 protected:
  // Writes `bytes` as the capture `name` of the folder; gives its path.
  QString capture(const char* name, std::string_view bytes) {
    const QString path = dir_.filePath(name);
    write_file(path.toStdString(), bytes);
    return path;
  }
  QTemporaryDir dir_;
};

}  // namespace fixture
