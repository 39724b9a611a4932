#pragma once
// A child process with its output captured, for tests that run a program of their own.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

// A child process with its output (stdout and stderr together) captured. One that is still
// running when the test ends is killed, with its process group when it has one of its own.
class Process {
 public:
  // `blocked`: the signal mask it starts with, as one inherited from whatever launched it.
  // `stderrTo`: a descriptor its stderr goes to instead of being captured with stdout.
  Process(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool ownGroup = false,
          const sigset_t* blocked = nullptr, int stderrTo = -1)
      : ownGroup_(ownGroup) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, stderrTo >= 0 ? stderrTo : fds[1], 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // As from a terminal: Ctrl+C, SIGTERM and a hangup do what they do by default, whatever ran us.
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGHUP);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, blocked ? blocked : &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (ownGroup) {
      flags |= POSIX_SPAWN_SETPGROUP;
      posix_spawnattr_setpgroup(&attr, 0);
    }
    posix_spawnattr_setflags(&attr, flags);
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, args[0], &actions, &attr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(fds[1]);
    out_ = fds[0];
    fcntl(out_, F_SETFL, O_NONBLOCK);
  }

  ~Process() {
    if (pid_ > 0 && !ended_) {
      kill(ownGroup_ ? -pid_ : pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  void Signal(int signal, bool group = false) { kill(group ? -pid_ : pid_, signal); }

  // True when the process ended within timeoutMs; its wait status is then Status().
  bool WaitEnd(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ended_) {
      if (waitpid(pid_, &status_, WNOHANG) == pid_) {
        ended_ = true;
        break;
      }
      if (std::chrono::steady_clock::now() >= deadline) break;
      Drain(10);
    }
    Drain(0);
    return ended_;
  }

  int Status() const { return status_; }
  // The reader of its output goes, as a `| tee` closed with its terminal does: what it writes from
  // now on finds nobody to read it. Output() keeps what was read before.
  void CloseOutput() {
    Drain(0);
    if (out_ >= 0) close(out_);
    out_ = -1;
  }
  const std::string& Output() {
    Drain(0);
    return output_;
  }

 private:
  // What the process wrote so far; its own children may keep the pipe open after it ended.
  void Drain(int waitMs) {
    pollfd p{out_, POLLIN, 0};
    if (out_ < 0 || poll(&p, 1, waitMs) <= 0) return;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out_, buffer, sizeof buffer)) > 0) output_.append(buffer, static_cast<std::size_t>(n));
  }

  pid_t pid_ = -1;
  int out_ = -1;
  bool ownGroup_ = false;
  bool ended_ = false;
  int status_ = 0;
  std::string output_;
};

}  // namespace testsupport
