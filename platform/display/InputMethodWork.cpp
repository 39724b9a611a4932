#include "platform/display/InputMethodWork.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display/KernelThreads.h"

namespace platform {
namespace {

// A process's start, in clock ticks since the machine's: 0 where it has gone, or is a zombie (it
// runs nothing any more, and its number is its parent's to free).
unsigned long long StartOf(pid_t pid) {
  char path[64], buf[1024];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  if (quit::ReadSmall(path, buf, sizeof buf) <= 0) return 0;
  // The name in parentheses may hold anything; the state follows it, the start is the twentieth
  // field after it.
  const char* at = std::strrchr(buf, ')');
  if (!at || at[1] != ' ' || at[2] == 'Z' || at[2] == 'X') return 0;
  ++at;
  for (int field = 0; field < 19; ++field) {
    at = std::strchr(at + 1, ' ');
    if (!at) return 0;
  }
  return std::strtoull(at + 1, nullptr, 10);
}

// No input method starts more than a handful; a tree larger than this is not followed further.
constexpr std::size_t kMostProcesses = 64;

}  // namespace

InputMethodProcess::InputMethodProcess(pid_t pid) : pid_(pid), start_(pid > 0 ? StartOf(pid) : 0) {}

std::vector<WorkerThread> InputMethodProcess::Threads() {
  std::vector<WorkerThread> threads;
  if (pid_ <= 0 || start_ == 0 || StartOf(pid_) != start_) return threads;
  started_.clear();
  std::vector<pid_t> processes{pid_};
  for (std::size_t i = 0; i < processes.size(); ++i) {
    if (i > 0)
      if (const unsigned long long start = StartOf(processes[i])) started_.push_back({processes[i], start});
    char folder[64];
    std::snprintf(folder, sizeof folder, "/proc/%d/task", static_cast<int>(processes[i]));
    DIR* tasks = ::opendir(folder);
    if (!tasks) continue;
    while (const dirent* entry = ::readdir(tasks)) {
      const pid_t tid = static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10));
      if (tid <= 0) continue;
      char task[96], children[4096];
      std::snprintf(task, sizeof task, "%s/%d", folder, static_cast<int>(tid));
      threads.push_back({tid, quit::ReadThread(task)});
      // The processes this thread started, where the kernel lists them.
      std::snprintf(task, sizeof task, "%s/%d/children", folder, static_cast<int>(tid));
      if (quit::ReadSmall(task, children, sizeof children) <= 0) continue;
      for (char* at = children; processes.size() < kMostProcesses;) {
        char* end = nullptr;
        const long child = std::strtol(at, &end, 10);
        if (end == at) break;
        if (child > 0) processes.push_back(static_cast<pid_t>(child));
        at = end;
      }
    }
    ::closedir(tasks);
  }
  return threads;
}

bool InputMethodProcess::Gone() const {
  if (pid_ <= 0 || start_ == 0 || StartOf(pid_) == start_) return false;
  return std::none_of(started_.begin(), started_.end(), [](const Started& p) { return StartOf(p.pid) == p.start; });
}

AnswerWait::Clock::duration AnswerWait::Begin(Clock::time_point at) {
  if (!watching_) {
    watching_ = true;
    lastLook_ = at;
    nextLook_ = at + kLook;
    stood_ = {};
    threads_.clear();
  }
  return stood_ + std::max(Clock::duration{}, at - lastLook_);
}

void AnswerWait::Look(Clock::time_point now, const std::vector<WorkerThread>& threads) {
  if (!watching_ || now < lastLook_) return;
  const long long since = std::chrono::duration_cast<std::chrono::nanoseconds>(now - lastLook_).count();
  long long work = 0;
  std::map<pid_t, Thread> seen;
  for (const WorkerThread& t : threads) {
    auto [it, fresh] = seen.try_emplace(t.tid);
    if (!fresh) continue;
    Thread& thread = it->second;
    if (const auto before = threads_.find(t.tid); before != threads_.end())
      thread = std::move(before->second);
    else
      thread.waits.Follow(t.tid);
    // What it ran and waited for a processor since the last look, and a wait on the disk it is in
    // now, counted for the whole time since: a thread reading its dictionaries from a slow disk
    // waits there more than it runs.
    const bool before = thread.known && t.state.ok;
    if (before) work += std::max(0LL, t.state.ranNs - thread.ranNs);
    work += thread.waits.Look(t.state, since);
    if (before && t.state.state == 'D') work += since;
    thread.known = t.state.ok;
    thread.ranNs = t.state.ranNs;
  }
  threads_ = std::move(seen);
  stood_ += std::chrono::nanoseconds(since - std::min(since, work));
  lastLook_ = now;
  nextLook_ = now + kLook;
}

AnswerWait::Clock::duration AnswerWait::Still(Clock::duration mark, Clock::time_point now) const {
  return stood_ + std::max(Clock::duration{}, now - lastLook_) - mark;
}

AnswerWait::Clock::time_point AnswerWait::Due(Clock::duration mark, Clock::time_point sent) const {
  return std::min(lastLook_ + (still_ - (stood_ - mark)), sent + whole_);
}

}  // namespace platform
