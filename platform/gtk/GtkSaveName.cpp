/*
 * Finds the path on disk behind the text a save dialog answers with, by trying the proposed path,
 * then the answer itself, then a listing of the folder. Only that last step reads the folder.
 */
#include "platform/gtk/GtkSaveName.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <vector>

namespace platform::gtk {

namespace {

// A path without a slash gives ".", so relative names work as well. GLib's string is freed on
// return, after the copy into the result.
std::string FolderOf(const std::string& path) {
  g_autofree gchar* folder = g_path_get_dirname(path.c_str());
  return folder;
}

std::string LastPartOf(const std::string& path) {
  g_autofree gchar* name = g_path_get_basename(path.c_str());
  return name;
}

// The comparison is of paths and does not look at the disk: a folder reached through a symbolic
// link counts as another folder.
bool SameFolder(const std::string& a, const std::string& b) {
  g_autoptr(GFile) first = g_file_new_for_path(FolderOf(a).c_str());
  g_autoptr(GFile) second = g_file_new_for_path(FolderOf(b).c_str());
  return g_file_equal(first, second);
}

// The names in the folder that GIO shows, or lets the user edit, as `shown`.
std::vector<std::string> NamesShownAs(const std::string& folder, const std::string& shown) {
  std::vector<std::string> names;
  g_autoptr(GFile) file = g_file_new_for_path(folder.c_str());
  g_autoptr(GFileEnumerator) entries = g_file_enumerate_children(
      file,
      G_FILE_ATTRIBUTE_STANDARD_NAME "," G_FILE_ATTRIBUTE_STANDARD_DISPLAY_NAME
                                     "," G_FILE_ATTRIBUTE_STANDARD_EDIT_NAME,
      G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, nullptr);
  // A folder that cannot be listed gives no names, which the caller treats like a folder without a
  // match.
  if (!entries) return names;
  while (GFileInfo* next = g_file_enumerator_next_file(entries, nullptr, nullptr)) {
    // Takes over the reference the enumerator gave out, so each entry is released at the end of
    // its round.
    g_autoptr(GFileInfo) info = next;
    const char* display = g_file_info_get_display_name(info);
    const char* edit = g_file_info_get_edit_name(info);
    if ((display && shown == display) || (edit && shown == edit))
      names.emplace_back(g_file_info_get_name(info));
  }
  return names;
}

}  // namespace

std::string ShownSaveName(const std::string& path) {
  g_autofree gchar* shown = g_filename_display_basename(path.c_str());
  return shown;
}

std::string SavePathOnDisk(const std::string& answer, const std::string& proposed) {
  const std::string name = LastPartOf(answer);
  // The proposed path comes back only if its real name differs from the shown one, as with a byte
  // that is not UTF-8 shown as a replacement character. This comes before the disk check, as the
  // proposed file need not exist yet.
  if (!proposed.empty() && LastPartOf(proposed) != name && ShownSaveName(proposed) == name &&
      SameFolder(proposed, answer))
    return proposed;
  struct stat status;
  // lstat does not follow links, so a link whose target is gone still counts as a name in use.
  if (lstat(answer.c_str(), &status) == 0) return answer;
  const std::string folder = FolderOf(answer);
  // No match is the ordinary case of a new file and also keeps the answer.
  const std::vector<std::string> names = NamesShownAs(folder, name);
  // Names shown alike cannot be told apart: the answer stays.
  if (names.size() != 1) return answer;
  g_autofree gchar* found = g_build_filename(folder.c_str(), names.front().c_str(), nullptr);
  return found;
}

}  // namespace platform::gtk
