#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace tintora_test {

// A program started with an argument vector (never through a shell), its
// standard output optionally sent to a file, ended when the object goes.
// Descriptors opened without close-on-exec are inherited; one opened with
// it reaches only the program it is handed over to.
class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() { Kill(); }

  // Variables given as "NAME=value" come on top of this process's own.
  bool Start(const std::vector<std::string>& arguments, const std::vector<std::string>& variables,
             const std::string& outputFile = {}, int handedOver = -1) {
    std::vector<std::string> environment = variables;
    for (char** variable = environ; *variable; ++variable) {
      const std::string entry = *variable;
      const std::string name = entry.substr(0, entry.find('='));
      bool overridden = false;
      for (const std::string& given : variables) overridden |= given.rfind(name + "=", 0) == 0;
      if (!overridden) environment.push_back(entry);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!outputFile.empty())
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Duplicated onto itself, the descriptor loses close-on-exec in the
    // child alone.
    if (handedOver >= 0) posix_spawn_file_actions_adddup2(&actions, handedOver, handedOver);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    const int error = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error) m_pid = -1;
    m_exitCode = -1;
    return m_pid > 0;
  }

  // The exit code, or -1 when the program did not end in time (it is then
  // killed) or ended by a signal. A program that IsRunning already saw end
  // answers at once.
  int Wait(std::chrono::milliseconds limit) {
    if (m_pid <= 0) return m_exitCode;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      int status = 0;
      const pid_t done = waitpid(m_pid, &status, WNOHANG);
      if (done == m_pid) {
        Ended(status);
        return m_exitCode;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        Kill();
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  bool IsRunning() {
    if (m_pid <= 0) return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) != m_pid) return true;
    Ended(status);
    return false;
  }

  pid_t GetPid() const { return m_pid; }

  // Takes over the other's process, handing it this one's.
  void Swap(ChildProcess& other) {
    std::swap(m_pid, other.m_pid);
    std::swap(m_exitCode, other.m_exitCode);
  }

  // Asked to end first, so that a display server takes its lock file and
  // socket with it; killed when it has not ended within the time. A killed
  // server leaves them behind, and two servers starting beside each other
  // may then both take the stale display, one removing the other's socket.
  void Stop(std::chrono::milliseconds grace) {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) return Ended(status);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Kill();
  }

  void Kill() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    m_exitCode = -1;
  }

 private:
  void Ended(int status) {
    m_pid = -1;
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  pid_t m_pid = -1;
  int m_exitCode = -1;
};

// Runs a program to its end within the limit; its exit code, or -1.
inline int RunProgram(const std::vector<std::string>& arguments,
                      const std::vector<std::string>& variables, std::chrono::milliseconds limit,
                      const std::string& outputFile = {}) {
  ChildProcess child;
  if (!child.Start(arguments, variables, outputFile)) return -1;
  return child.Wait(limit);
}

}  // namespace tintora_test
