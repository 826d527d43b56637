#pragma once
// Selects a locale for one category in a test, building it from the system's
// locale sources into a private folder when it is not installed.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace platform_test {

inline bool select_locale(int category, const std::string& source, const std::string& charset) {
  const std::string name = source + "." + charset;
  const std::string folder = testing::TempDir() + "tapir-locales";
  const char* locale_path = std::getenv("LOCPATH");
  const bool private_folder_in_use = locale_path != nullptr && folder == locale_path;
  // The C library remembers a locale it failed to find under LOCPATH for the
  // rest of the process, so once the private folder is in use, build first
  // and ask once.
  if (!private_folder_in_use && std::setlocale(category, name.c_str()) != nullptr) return true;
  const std::string target = folder + "/" + name;
  if (!std::filesystem::exists(target + "/LC_CTYPE")) {
    // Built beside the target and renamed into place, so that a test process
    // running at the same time never sees a locale half written.
    const std::string building = target + ".building-" + std::to_string(getpid());
    const std::string command = "mkdir -p '" + folder + "' && env -u LOCPATH localedef -i " + source +
                                " -f " + charset + " '" + building + "' >/dev/null 2>&1";
    // localedef exits 1 when it only warned; the locale is written all the same.
    const int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) > 1) return false;
    std::error_code error;
    std::filesystem::rename(building, target, error);
    if (error) std::filesystem::remove_all(building, error);  // another process was first
  }
  setenv("LOCPATH", folder.c_str(), 1);
  return std::setlocale(category, name.c_str()) != nullptr;
}

}  // namespace platform_test
