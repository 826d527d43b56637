#pragma once
// Runs one of our programs as a script runs it: arguments passed as raw bytes
// (so that file names need not be UTF-8), in the C locale, with its output
// kept, and killed when it runs past a time limit.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace fixture {

struct ProgramRun {
  bool finished = false;  // false: killed after the time limit
  int status = -1;
  std::string out;
  std::string err;
};

struct RunOptions {
  bool unprivileged = false;       // as the user "nobody" when started as root
  std::string working_directory;   // empty: the caller's
  std::chrono::seconds limit = std::chrono::seconds(20);
};

// Runs `program` with `arguments`; its stdout and stderr go through files in
// `output_dir`.
inline ProgramRun run_program(const std::string& program, const std::string& output_dir,
                              const std::vector<std::string>& arguments, const RunOptions& options = {}) {
  const std::string out_path = output_dir + "/stdout.txt";
  const std::string err_path = output_dir + "/stderr.txt";
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(125);
    ::setenv("LC_ALL", "C", 1);
    if (!options.working_directory.empty() && ::chdir(options.working_directory.c_str()) != 0) ::_exit(125);
    constexpr uid_t kNobody = 65534;
    if (options.unprivileged && ::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(125);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(126);
  }
  ProgramRun run;
  const auto deadline = std::chrono::steady_clock::now() + options.limit;
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const auto contents = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  run.finished = true;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = contents(out_path);
  run.err = contents(err_path);
  return run;
}

}  // namespace fixture
