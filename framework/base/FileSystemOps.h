#pragma once
#include "framework/base/WideString.h"

class tCBasePath;
class tCFPath;
class tCFolderRef;

// Creating, removing, deleting, copying and moving files and folders. Each
// answers a result code (or a flag where it says so); the system's own
// error detail is not kept.

// 0 when the folder exists; otherwise its Create (which makes the missing
// folders above it too; 24 on failure).
int EnsureFolder(tCFolderRef& folder);
// Removes an empty folder; 0, or 16 when the system refuses.
int RemoveFolder(const tCBasePath& folder);
// Deletes everything inside the folder and keeps it; a symbolic link inside
// is deleted as a link, never followed out of the folder. 0, or 16 when
// anything could not be deleted (what could, is gone).
int DeleteFolderContents(const tCBasePath& folder);
// 1 when the folder holds no entry, and also when it cannot be listed (a
// missing folder counts as empty); 0 otherwise.
int IsFolderEmpty(const tCBasePath& folder);
// 1 when the folder named by the colon path below the program folder (or
// the base folder with useBaseFolder non-zero) exists, else 0.
int AppFolderExists(const tCString& relativePath, int useBaseFolder);
// EnsureFolder on the folder named by the colon path below the root.
int EnsureAppFolder(const tCString& relativePath, int useBaseFolder);

// 0, or 16 on any failure (a folder is not deleted).
int DeleteFilePath(const tCString& path);
// 0; 9 when the source does not exist; 18 when failIfExists is set and the
// target exists (it is left untouched); 16 on any other failure. The target
// is never seen half written.
int CopyFilePath(const tCString& source, const tCString& target, int failIfExists);
// Moves or renames; an existing target is never replaced. 0; 9 when the
// source does not exist; 14 when the system holds a file busy; 18 when the
// target exists; 16 otherwise.
int MoveFilePath(const tCString& source, const tCString& target);

// The same on path objects (their GetPathCopy).
int DeleteFileRef(const tCFPath& file);
int CopyFileRef(const tCFPath& source, const tCFPath& target, int failIfExists);
int MoveFileRef(const tCFPath& source, const tCFPath& target);
// Copies into the folder (whose path ends with a separator) under the
// source's own file name; results as CopyFilePath.
int CopyFileToFolder(const tCFPath& source, const tCBasePath& folder, int failIfExists);

// Opens the file in the program the desktop associates with it
// (ShellOpenPath).
int ShellOpenFile(const tCFPath& file, const tCString& parameters);
