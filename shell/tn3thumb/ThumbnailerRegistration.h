#pragma once
#include <cstdint>
#include <string>

// The user's data folder of the desktop: $XDG_DATA_HOME when it is an
// absolute path, else ~/.local/share.
std::string UserDataFolder();

// Makes file managers show paintings' thumbnails: a thumbnailer entry that
// runs the given program, and the painting type (by extension and by the
// file's first line) in the user's shared MIME database, which is then
// rebuilt when update-mime-database is there. 0, or the failure of the
// first step that failed (what came before it stays).
int32_t RegisterThumbnailer(const std::string& thumbnailerProgram);
// Removes both again; a file that is not there counts as removed.
int32_t UnregisterThumbnailer();
