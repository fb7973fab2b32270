#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

// Runs a shell command with its output and error streams caught into
// output; the exit status, or -1 when it did not end normally.
inline int RunCommand(const std::string& command, std::string& output) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
