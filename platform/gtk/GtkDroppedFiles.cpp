/*
 * Converts a dropped URI list to paths in the same order, skipping entries GLib cannot turn into a
 * file name; a null list gives none.
 */
#include "platform/gtk/GtkDroppedFiles.h"

#include <glib.h>

#include "platform/DiskPath.h"

namespace platform::gtk {

std::vector<std::u16string> LocalPathsOfUris(const char* const* uris) {
  std::vector<std::u16string> paths;
  if (!uris) return paths;
  for (const char* const* uri = uris; *uri; ++uri) {
    gchar* path = g_filename_from_uri(*uri, nullptr, nullptr);
    if (!path) continue;
    paths.push_back(FromDiskPath(path));
    g_free(path);
  }
  return paths;
}

}  // namespace platform::gtk
