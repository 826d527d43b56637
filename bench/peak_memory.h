#pragma once
// The resident peak of this process, from Linux's /proc: a benchmark starts
// the peak anew before the work it measures and reads how far it rose.

#include <fstream>
#include <string>

namespace bench_support {

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"), or -1.
inline long status_kb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = field + ":";
  for (std::string line; std::getline(status, line);) {
    if (line.compare(0, prefix.size(), prefix) == 0) return std::stol(line.substr(prefix.size()));
  }
  return -1;
}

// Starts the peak (VmHWM) anew from the current resident size; false when the
// kernel refused (the peak then counts from the process's start).
inline bool reset_peak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// Resets the peak and gives the resident size it starts from, in kB.
inline long reset_peak_kb() {
  reset_peak();
  return status_kb("VmRSS");
}

// How far the peak rose above `before_kb`, in bytes.
inline double peak_rise_bytes(long before_kb) { return static_cast<double>(status_kb("VmHWM") - before_kb) * 1024.0; }

}  // namespace bench_support
