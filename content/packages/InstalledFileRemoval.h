#pragma once
#include "framework/base/WideString.h"

// Taking an installed package's files off the disk again. The paths come
// from an install record, which is a file anybody may edit: only a regular
// file in a group folder directly below a content root is ever deleted,
// and only such a group folder removed, through the root held open so that
// no link on the way is followed. A content root itself is never removed.

enum class InstalledFileRemoval {
  kRemoved,
  // Nothing of that name: deleted by hand, say.
  kMissing,
  // Outside the group folders, or a link, a folder or anything else.
  kRefused,
  // The system would not delete it.
  kFailed,
};

// The absolute path with "." and ".." resolved in the text and repeated
// separators dropped; empty for a relative path or one that climbs above
// the top.
tCString NormalisedPath(const tCString& path);

// The root (ending in its separator), group folder and file name of an
// installed file's path; false when the path names no file in a group
// folder directly below a content root.
bool SplitInstalledPath(const tCString& path, tCString* root, tCString* group, tCString* name);

InstalledFileRemoval RemoveInstalledFile(const tCString& path);

// Removes the group folder (a path below a content root, with or without
// its separator) when it is empty: 0 also when it is missing, not empty
// or no group folder; 16 when an empty one could not be removed.
int RemoveEmptiedGroupFolder(const tCString& folder);
