#include "platform/FileSystem.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wordexp.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/DiskPath.h"
#include "platform/FileOperations.h"
#include "platform/ProcessInfo.h"

extern char** environ;

namespace platform {

namespace {

// How long xdg-open may take to tell whether a program took the file. It
// may also stay until that program ends; then it counts as started.
constexpr auto kDesktopAnswerTime = std::chrono::seconds(2);
constexpr auto kDesktopPollStep = std::chrono::milliseconds(20);

bool Status(std::u16string_view path, struct stat& status) {
  std::string diskPath;
  return ToDiskPath(path, diskPath) && stat(diskPath.c_str(), &status) == 0;
}

// "scheme:..." as in "https://..." or "mailto:...".
bool IsAddress(std::string_view target) {
  const size_t colon = target.find(':');
  if (colon == std::string_view::npos || colon < 2 ||
      !std::isalpha(static_cast<unsigned char>(target[0]))) {
    return false;
  }
  for (size_t i = 1; i < colon; ++i) {
    const unsigned char c = target[i];
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

OpenOutcome OutcomeOfSpawnError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return OpenOutcome::kNotFound;
    case ENOMEM:
    case EAGAIN:
      return OpenOutcome::kOutOfMemory;
    case ENOEXEC:
      return OpenOutcome::kNotAProgram;
    default:
      return OpenOutcome::kRefused;
  }
}

// A started program is never waited for; its exit status is collected in the
// background so that it does not linger as a zombie.
void ReapWhenDone(pid_t child) {
  try {
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the child stays a zombie until the program ends.
  }
}

int Spawn(const char* program, bool searchPath, std::vector<std::string>& arguments, pid_t& child) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return searchPath ? posix_spawnp(&child, program, nullptr, nullptr, argv.data(), environ)
                    : posix_spawn(&child, program, nullptr, nullptr, argv.data(), environ);
}

// xdg-open answers 0 when a program took the target, 2 when the target does
// not exist, and 1, 3 or 4 when nothing could open it.
OpenOutcome AwaitDesktopAnswer(pid_t child) {
  const auto deadline = std::chrono::steady_clock::now() + kDesktopAnswerTime;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) return OpenOutcome::kStarted;  // collected elsewhere
    if (std::chrono::steady_clock::now() >= deadline) {
      ReapWhenDone(child);
      return OpenOutcome::kStarted;
    }
    std::this_thread::sleep_for(kDesktopPollStep);
  }
  if (!WIFEXITED(status)) return OpenOutcome::kRefused;
  switch (WEXITSTATUS(status)) {
    case 0:
      return OpenOutcome::kStarted;
    case 2:
      return OpenOutcome::kNotFound;
    default:
      return OpenOutcome::kRefused;
  }
}

OpenOutcome OpenWithXdgOpen(const std::string& target) {
  std::vector<std::string> arguments{"xdg-open", target};
  pid_t child = 0;
  const int error = Spawn("xdg-open", true, arguments, child);
  if (error == ENOENT) return OpenOutcome::kRefused;  // no desktop integration installed
  if (error) return OutcomeOfSpawnError(error);
  return AwaitDesktopAnswer(child);
}

OpenOutcome RunProgram(const std::string& program, const std::string& parameters) {
  wordexp_t words;
  const int split = wordexp(parameters.c_str(), &words, WRDE_NOCMD);
  if (split != 0) {
    if (split == WRDE_NOSPACE) wordfree(&words);
    return split == WRDE_NOSPACE ? OpenOutcome::kOutOfMemory : OpenOutcome::kRefused;
  }
  std::vector<std::string> arguments{program};
  arguments.insert(arguments.end(), words.we_wordv, words.we_wordv + words.we_wordc);
  wordfree(&words);
  pid_t child = 0;
  if (const int error = Spawn(program.c_str(), false, arguments, child)) {
    return OutcomeOfSpawnError(error);
  }
  ReapWhenDone(child);
  return OpenOutcome::kStarted;
}

}  // namespace

bool PathExists(std::u16string_view path) {
  struct stat status;
  return Status(path, status);
}

bool FolderExists(std::u16string_view path) {
  struct stat status;
  return Status(path, status) && S_ISDIR(status.st_mode);
}

bool IsReadableFile(std::u16string_view path) {
  struct stat status;
  std::string diskPath;
  return ToDiskPath(path, diskPath) && stat(diskPath.c_str(), &status) == 0 &&
         S_ISREG(status.st_mode) && access(diskPath.c_str(), R_OK) == 0;
}

bool IsRegularFile(std::u16string_view path) {
  struct stat status;
  std::string diskPath;
  return ToDiskPath(path, diskPath) && stat(diskPath.c_str(), &status) == 0 &&
         S_ISREG(status.st_mode);
}

bool MakeFolder(std::u16string_view path) {
  std::string diskPath;
  if (!ToDiskPath(path, diskPath)) return false;
  if (mkdir(diskPath.c_str(), 0777) == 0) return true;
  const int refused = errno;
  if (refused == EEXIST && FolderExists(path)) return true;
  // The write this folder was for names the folder's reason, not its own.
  NoteRefusedWrite(refused);
  return false;
}

std::u16string ProgramFolder() {
  std::string folder;
  if (const char* home = std::getenv("TINTORA_HOME"); home && *home) {
    folder = home;
  } else {
    folder = ExecutablePath();
    folder.erase(folder.rfind('/') + 1);  // nothing is left without a '/'
  }
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return FromDiskPath(folder);
}

OpenOutcome OpenInDesktop(std::u16string_view target, std::u16string_view parameters) {
  std::string diskTarget;
  if (!ToDiskPath(target, diskTarget)) return OpenOutcome::kNotFound;
  struct stat status;
  if (stat(diskTarget.c_str(), &status) != 0) {
    return IsAddress(diskTarget) ? OpenWithXdgOpen(diskTarget) : OpenOutcome::kNotFound;
  }
  const bool executable = S_ISREG(status.st_mode) && access(diskTarget.c_str(), X_OK) == 0;
  if (!parameters.empty() && executable) {
    // Arguments are bytes as names are, and mostly name files.
    std::string diskParameters;
    if (!ToDiskPath(parameters, diskParameters)) return OpenOutcome::kRefused;
    return RunProgram(diskTarget, diskParameters);
  }
  return OpenWithXdgOpen(diskTarget);
}

}  // namespace platform
