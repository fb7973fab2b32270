/*
 * Tries three cases in order: a "file:" prefix in any letter case goes through GLib's URI
 * decoding, a leading slash gives the argument back unchanged, and anything else is joined to the
 * current directory. A conversion, URI or directory lookup that fails also gives the argument back
 * as it came.
 */
#include "platform/ArgumentPath.h"

#include <glib.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "platform/DiskPath.h"

namespace platform {

namespace {

constexpr char kFileScheme[] = "file:";

// A URI of another host names that host's file, not the local one of the
// same path.
bool LocalFileOfUri(const std::string& uri, std::string& path) {
  gchar* host = nullptr;
  gchar* file = g_filename_from_uri(uri.c_str(), &host, nullptr);
  const bool local = file && (!host || g_ascii_strcasecmp(host, "localhost") == 0);
  if (local) path = file;
  g_free(file);
  g_free(host);
  return local;
}

}  // namespace

std::u16string PathOfArgument(std::u16string_view argument) {
  std::string bytes;
  if (!ToDiskPath(argument, bytes)) return std::u16string(argument);
  if (strncasecmp(bytes.c_str(), kFileScheme, sizeof kFileScheme - 1) == 0) {
    std::string path;
    return LocalFileOfUri(bytes, path) ? FromDiskPath(path) : std::u16string(argument);
  }
  if (bytes.front() == '/') return std::u16string(argument);
  const std::unique_ptr<char, decltype(&std::free)> folder(getcwd(nullptr, 0), &std::free);
  if (!folder) return std::u16string(argument);
  std::string full(folder.get());
  // The root folder already ends in a slash: "/" and "a" must give "/a", not "//a".
  if (full.empty() || full.back() != '/') full += '/';
  return FromDiskPath(full + bytes);
}

}  // namespace platform
