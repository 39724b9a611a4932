#pragma once
// A process's threads as the kernel lists them: by the names they give themselves, and the time
// each has run, read while they live.
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// The threads of process `pid` (this one by default) named `name` now.
inline std::vector<pid_t> ThreadsNamed(const std::string& name, pid_t pid = 0) {
  std::vector<pid_t> threads;
  std::error_code error;
  const std::string tasks = "/proc/" + (pid > 0 ? std::to_string(pid) : std::string("self")) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::string comm;
    std::getline(std::ifstream(task.path() / "comm"), comm);
    if (comm == name) threads.push_back(static_cast<pid_t>(std::stol(task.path().filename().string())));
  }
  return threads;
}

// The time thread `tid` of process `pid` has run on a processor, in nanoseconds; -1 once it is gone.
inline long long ThreadRanNs(pid_t pid, pid_t tid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/schedstat");
  long long ns = -1;
  in >> ns;
  return in ? ns : -1;
}

// Whether `holds` is true at every look for `ms` (false at the first look that finds it false).
template <typename Condition>
bool HoldsThroughout(Condition holds, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  do {
    if (!holds()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (std::chrono::steady_clock::now() < until);
  return holds();
}

}  // namespace testsupport
