/*
 * Registers the thumbnailer program for the current user by writing two files under the data
 * folder: a thumbnailer entry and a MIME package. Both go through a writer that makes the folders,
 * fills a temporary file and then puts it in place. The MIME database is rebuilt after the package
 * has changed, since the rebuild reads it. Errors travel as errno values inside the writer and
 * become thumbnail result codes on the way out, with the first failure ending the work.
 */
#include "shell/tn3thumb/ThumbnailerRegistration.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "shell/thumbreader/ThumbResult.h"
#include "shell/tn3thumb/DurablePlacement.h"

extern char** environ;

namespace {

// Both written files must name the same type, or the entry would not apply to the files the
// package recognises.
constexpr char kMimeType[] = "application/x-tintora-painting";
constexpr char kThumbnailerFile[] = "/thumbnailers/tintora.thumbnailer";
constexpr char kMimePackageFile[] = "/mime/packages/tintora.xml";

std::string HomeFolder() {
  // A relative HOME is passed over, as it would make the place depend on the working directory.
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

// Makes every missing folder of the path, private to the user.
int32_t MakeFolders(const std::string& folder) {
  // The search starts at 1 to skip the root's slash: /a/b makes /a, then finds no further slash,
  // takes the whole path and ends.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    // A folder that is there already is fine, also when another process made it a moment ago.
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return ThumbResultFromErrno(errno);
    if (slash == std::string::npos) return kThumbOk;
  }
}

// Writes the file whole beside its place and then puts it there, so a
// reader never sees half of it, nor an empty one after a crash.
int32_t WriteWhole(const std::string& path, const std::string& text) {
  if (const int32_t made = MakeFolders(path.substr(0, path.rfind('/')))) return made;
  std::string temporary = path + ".XXXXXX";
  // mkstemp overwrites the six X in place with a unique ending, so two registrations at once do
  // not share a temporary file.
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return ThumbResultFromErrno(errno);
  size_t written = 0;
  while (written < text.size()) {
    // A write may take only part of the text; the next round goes on behind what was taken, and an
    // interrupted call is simply repeated.
    const ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  // A short write must end in a nonzero error, so EIO stands in when errno is 0.
  int error = written == text.size() ? 0 : errno ? errno : EIO;
  // Closing can report a late write error; an earlier error is kept, as it came first.
  if (close(fd) != 0 && error == 0) error = errno;
  // mkstemp makes the file readable by its owner only.
  if (error == 0 && chmod(temporary.c_str(), 0644) != 0) error = errno;
  if (error == 0) error = PlaceDurably(temporary, path);
  if (error == 0) return kThumbOk;
  // On failure the temporary file is removed, and the error was saved before unlink can change
  // errno.
  unlink(temporary.c_str());
  return ThumbResultFromErrno(error);
}

int32_t RemoveFile(const std::string& path) {
  if (unlink(path.c_str()) == 0 || errno == ENOENT) return kThumbOk;
  return ThumbResultFromErrno(errno);
}

// A desktop entry's string value: backslashes doubled.
std::string EntryString(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The program as the first word of an Exec line: quoted, with the
// characters that stay special inside quotes escaped.
std::string ExecWord(const std::string& program) {
  std::string quoted = "\"";
  for (const char c : program) {
    // The two escapings stack: a dollar sign gets one backslash here, which EntryString doubles,
    // and a backslash in the path ends up as four.
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return EntryString(quoted + "\"");
}

// Rebuilds the user's MIME database when the tool is installed; its
// absence is no failure (the desktop rebuilds it at the next install).
void UpdateMimeDatabase(const std::string& mimeFolder) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The argument array wants writable characters, hence a copy of the constant path.
  std::string folder = mimeFolder;
  char tool[] = "update-mime-database";
  char* argv[] = {tool, folder.data(), nullptr};
  pid_t child = 0;
  // The tool is looked up on PATH; when it cannot be started there is no child to wait for.
  if (posix_spawnp(&child, tool, &actions, nullptr, argv, environ) == 0) {
    int status = 0;
    // Waiting collects the child, so no zombie stays behind, and lets the rebuild end before the
    // caller goes on. A signal only restarts the wait.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}

}  // namespace

std::string UserDataFolder() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') return data;
  return HomeFolder() + "/.local/share";
}

int32_t RegisterThumbnailer(const std::string& thumbnailerProgram) {
  // A line break would end the value early and let the rest of the path be read as further lines
  // of the entry, so such a path is refused before anything is written.
  if (thumbnailerProgram.find_first_of("\n\r") != std::string::npos) return kThumbFail;
  const std::string data = UserDataFolder();
  // TryExec takes the bare path, while Exec is split into words and so needs the quoted form. The
  // desktop fills in the size for %s, the input for %i and the output for %o.
  const std::string entry = "[Thumbnailer Entry]\nTryExec=" + EntryString(thumbnailerProgram) +
                            "\nExec=" + ExecWord(thumbnailerProgram) + " -s %s %i %o\nMimeType=" +
                            kMimeType + ";\n";
  if (const int32_t written = WriteWhole(data + kThumbnailerFile, entry)) return written;
  const std::string package = std::string(
                                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<mime-info xmlns=\"http://www.freedesktop.org/standards/"
                                  "shared-mime-info\">\n"
                                  "  <mime-type type=\"") +
                              kMimeType +
                              "\">\n"
                              "    <comment>Tintora painting</comment>\n"
                              "    <magic priority=\"60\">\n"
                              "      <match type=\"string\" offset=\"0\" "
                              "value=\"Brackwel Works Project file. \"/>\n"
                              "    </magic>\n"
                              "    <glob pattern=\"*.ptg\"/>\n"
                              "  </mime-type>\n"
                              "</mime-info>\n";
  if (const int32_t written = WriteWhole(data + kMimePackageFile, package)) return written;
  UpdateMimeDatabase(data + "/mime");
  return kThumbOk;
}

int32_t UnregisterThumbnailer() {
  const std::string data = UserDataFolder();
  // A failure here leaves the MIME package in place; calling again is fine, as files already gone
  // count as removed.
  if (const int32_t removed = RemoveFile(data + kThumbnailerFile)) return removed;
  if (const int32_t removed = RemoveFile(data + kMimePackageFile)) return removed;
  struct stat info{};
  // Without a MIME folder there is no database to rebuild.
  if (stat((data + "/mime").c_str(), &info) == 0) UpdateMimeDatabase(data + "/mime");
  return kThumbOk;
}
