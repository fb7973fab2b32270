#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Deleting, copying and moving files and removing folders. Paths are UTF-16;
// a path without an exact form on disk (DiskPath.h) names nothing. A write
// that replaces its target goes through a symbolic link to the file the
// link names, and refuses a target that is not a plain file (a fifo, a
// device).

namespace platform {

enum class FileOutcome {
  kDone,
  kSourceMissing,
  kTargetExists,  // and was left as it was
  kInUse,         // the system holds the file busy
  kFailed,        // any other refusal
};

// Deletes a file or a symbolic link itself; a folder is refused.
FileOutcome RemoveFile(std::u16string_view path);

// Copies a file's content and permissions, less a read-only mark: its owner
// may write the copy. The copy is written beside the target under a
// temporary name and then put in place in one step, so the target is never
// seen half written. Without replace, an existing target (also one that
// appears meanwhile) is never replaced.
FileOutcome CopyFile(std::u16string_view source, std::u16string_view target, bool replace);

// Moves or renames a file or folder; an existing target is never replaced.
// A file moved to another file system is copied and then deleted.
FileOutcome MoveFile(std::u16string_view source, std::u16string_view target);

// Gives the file a second name; an existing target is never replaced.
FileOutcome LinkFile(std::u16string_view source, std::u16string_view target);

// Writes the data as the whole new content of the target, created or
// replaced: the data goes to a temporary file beside it that is then put in
// its place in one step, so a failed write leaves the old file as it was.
FileOutcome WriteFileReplacing(std::u16string_view target, const void* data, size_t size);

// Why this thread's last WriteFileReplacing or CopyFile failed, or the
// write a file stream or MakeFolder noted since, in the system's words ("Permission
// denied", "No space left on device"); empty when it did not.
std::u16string LastWriteFailure();

// The system's error number for the same failure (ENOSPC for a full disk),
// 0 when the last write did not fail.
int LastWriteError();

// A write to an open file stream that the system refused (its errno), for
// LastWriteFailure to name.
void NoteRefusedWrite(int error);

// Forgets this thread's last refused write: an operation that begins with
// it names no reason but one of its own writes.
void ClearLastWriteFailure();

// A new empty file beside the target under a name nobody else uses, made
// exclusively; its path, or empty when none could be made (the refusal
// noted for LastWriteFailure).
std::u16string CreateEmptyFileBeside(std::u16string_view target);

// Removes the temporary files that writes into the target's folder left
// when their process ended midway; those of running processes stay. Every
// write above through a temporary file does this first.
void RemoveLeftoversBeside(std::u16string_view target);

// Puts the file at the target's name in one step, replacing what is there;
// its content is on the disk before it takes the name.
FileOutcome ReplaceFile(std::u16string_view source, std::u16string_view target);

// Removes an empty folder.
bool RemoveEmptyFolder(std::u16string_view path);

// Deletes everything inside the folder and keeps the folder. Symbolic links
// inside are deleted as links: nothing outside the folder is touched, even
// when a link is swapped in while the deletion runs.
bool RemoveFolderContents(std::u16string_view path);

}  // namespace platform
