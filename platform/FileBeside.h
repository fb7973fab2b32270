#pragma once
#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>

// The temporary file a new file is written into beside its target before it
// is put in the target's place. It is named after the target and the
// writing process, ".<target name>.tintora-new-<host>-<process id>-<number>",
// so that what a process killed midway left behind can be told from what a
// running one is still writing. Paths here are disk bytes.

namespace platform {

// The folder part of a path, ending with '/'.
std::string FolderOf(const std::string& path);

// Creates a new file beside the target exclusively, with the usual
// permissions less the user's file-creation mask, after removing the
// leftovers in its folder; the descriptor, or -1 when none could be made.
int CreateDiskFileBeside(const std::string& target, std::string* temporary);

// Removes from the folder the files whose names the first test picks and,
// when a second test is given, whose status it passes too; only regular
// files of this user go, a link or a folder under such a name stays.
void RemoveOwnFilesIn(const std::string& folder,
                      const std::function<bool(std::string_view name)>& named,
                      const std::function<bool(const struct stat& status)>& stale = {});

// Removes from the target's folder the temporary files of this user left by
// processes of this machine that no longer run. A file whose process id is
// in use again is kept: its writer may be running.
void RemoveDiskLeftoversBeside(const std::string& target);

}  // namespace platform
