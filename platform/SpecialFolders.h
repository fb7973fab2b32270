#pragma once
#include <string>

// The user's folders, after the XDG base and user directory conventions.

namespace platform {

enum class SpecialFolder {
  kApplicationData,  // $XDG_DATA_HOME, else ~/.local/share
  kDocuments,        // XDG_DOCUMENTS_DIR of user-dirs.dirs, else ~/Documents
  kPictures,         // XDG_PICTURES_DIR of user-dirs.dirs, else ~/Pictures
  kTemporary,        // $TMPDIR, else /tmp
  kCache,            // $XDG_CACHE_HOME, else ~/.cache
};

// The folder's path without a trailing '/', read anew on every call (the
// environment may change). Only the pictures folder is made when missing.
// Empty when the folder cannot be told (no home folder) or made.
std::u16string SpecialFolderPath(SpecialFolder folder);

}  // namespace platform
