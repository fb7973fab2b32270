/*
 * Finds a user folder by trying its sources in order: an environment variable or, for documents
 * and pictures, the user-dirs.dirs file, and then a default path. SpecialFolderPath asks Locate
 * for the path in disk bytes, trims it, makes the pictures folder if needed and converts the
 * result to UTF-16. A helper that finds nothing answers an empty optional, which either leads to
 * the next source or ends as an empty string.
 */
#include "platform/SpecialFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/DiskPath.h"

namespace platform {

namespace {

// The conventions ignore a variable that does not hold an absolute path.
std::optional<std::string> AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  // An empty value is turned down as well, since its first character is the terminator.
  if (!value || value[0] != '/') return std::nullopt;
  return std::string(value);
}

std::optional<std::string> HomeFolder() {
  if (std::optional<std::string> home = AbsoluteVariable("HOME")) return home;
  passwd entry;
  passwd* found = nullptr;
  char buffer[4096];
  // getpwuid_r answers 0 with found still null when the user has no entry, so both are checked.
  // The strings it finds lie in the local buffer, so the path has to be copied before returning.
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) != 0 || !found ||
      !found->pw_dir || found->pw_dir[0] != '/')
    return std::nullopt;
  return std::string(found->pw_dir);
}

// The text is appended as it stands, so it must bring its own leading '/'.
std::optional<std::string> BelowHome(std::string_view below) {
  std::optional<std::string> home = HomeFolder();
  if (home) *home += below;
  return home;
}

// One value of user-dirs.dirs, a line such as XDG_PICTURES_DIR="$HOME/Art":
// a quoted absolute path or one starting with $HOME, with backslash escapes.
std::optional<std::string> ParseUserDir(std::string_view line, std::string_view key) {
  // The key must start the line and be followed directly by the equals sign and quote, so comments
  // and indented lines do not match.
  if (line.substr(0, key.size()) != key || line.substr(key.size(), 2) != "=\"") return std::nullopt;
  std::string value;
  for (size_t i = key.size() + 2; i < line.size(); ++i) {
    if (line[i] == '"') {
      constexpr std::string_view kHome = "$HOME";
      // $HOME counts only as a whole first component. With the home folder /home/u, "$HOME/Art"
      // becomes /home/u/Art, while "$HOMER/Art" is not expanded and then fails the test for an
      // absolute path.
      if (value.substr(0, kHome.size()) == kHome &&
          (value.size() == kHome.size() || value[kHome.size()] == '/')) {
        std::optional<std::string> home = HomeFolder();
        if (!home) return std::nullopt;
        return *home + value.substr(kHome.size());
      }
      return value.size() > 0 && value[0] == '/' ? std::optional<std::string>(value) : std::nullopt;
    }
    // The character after a backslash is taken literally, so an escaped quote joins the value and
    // does not end it.
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    value += line[i];
  }
  return std::nullopt;  // no closing quote
}

std::optional<std::string> UserDir(std::string_view key, std::string_view fallbackBelowHome) {
  std::optional<std::string> config = AbsoluteVariable("XDG_CONFIG_HOME");
  if (!config) config = BelowHome("/.config");
  if (config) {
    std::ifstream file(*config + "/user-dirs.dirs");
    // A missing file yields no lines and leads to the fallback. A later line for the key that
    // cannot be parsed leaves the earlier value in place.
    std::optional<std::string> found;
    // The last line for the key wins, as when the file is sourced.
    for (std::string line; std::getline(file, line);)
      if (std::optional<std::string> value = ParseUserDir(line, key)) found = value;
    if (found) return found;
  }
  return BelowHome(fallbackBelowHome);
}

std::optional<std::string> Locate(SpecialFolder folder) {
  switch (folder) {
    case SpecialFolder::kApplicationData:
      if (std::optional<std::string> data = AbsoluteVariable("XDG_DATA_HOME")) return data;
      return BelowHome("/.local/share");
    case SpecialFolder::kDocuments:
      return UserDir("XDG_DOCUMENTS_DIR", "/Documents");
    case SpecialFolder::kPictures:
      return UserDir("XDG_PICTURES_DIR", "/Pictures");
    case SpecialFolder::kTemporary:
      if (std::optional<std::string> temporary = AbsoluteVariable("TMPDIR")) return temporary;
      return std::string("/tmp");
    case SpecialFolder::kCache:
      if (std::optional<std::string> cache = AbsoluteVariable("XDG_CACHE_HOME")) return cache;
      return BelowHome("/.cache");
  }
  return std::nullopt;
}

}  // namespace

std::u16string SpecialFolderPath(SpecialFolder folder) {
  std::optional<std::string> path = Locate(folder);
  if (!path) return {};
  while (path->size() > 1 && path->back() == '/') path->pop_back();
  if (folder == SpecialFolder::kPictures) {
    std::error_code error;
    std::filesystem::create_directories(*path, error);
    // This check decides, whatever create_directories reported: an existing folder passes, and a
    // plain file at that path gives an empty result.
    if (!std::filesystem::is_directory(*path, error)) return {};
  }
  return FromDiskPath(*path);
}

}  // namespace platform
