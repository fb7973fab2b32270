/*
 * Takes an installed file or an emptied group folder off the disk, given only its path as text.
 * NormalisedPath tidies the text, SplitInstalledPath cuts it into root, group and name and checks
 * each, and the two removing functions act only on a path that passed. Nothing is remembered
 * between calls.
 */
#include "content/packages/InstalledFileRemoval.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/packages/ContentRoots.h"
#include "content/packages/PackageNames.h"
#include "framework/base/Result.h"
#include "platform/ConfinedFolder.h"
#include "platform/FileOperations.h"
#include "platform/FolderListing.h"

using platform::ConfinedFolder;
using platform::FileOutcome;

// Works on the text alone and does not ask the disk: /c/./Kit//x/../a.wav gives /c/Kit/a.wav.
tCString NormalisedPath(const tCString& path) {
  const std::u16string_view text = path.View();
  if (text.empty() || text.front() != u'/') return tCString();
  std::vector<std::u16string_view> parts;
  size_t start = 1;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(u'/', start), text.size());
    const std::u16string_view part = text.substr(start, end - start);
    if (part == u"..") {
      if (parts.empty()) return tCString();
      parts.pop_back();
    } else if (!part.empty() && part != u".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::u16string out;
  for (const std::u16string_view part : parts) {
    out += u'/';
    out += part;
  }
  if (out.empty()) out.push_back(u'/');
  return tCString(out.c_str(), static_cast<int>(out.size()));
}

// For /c/Kit/a.wav, nameStart is 7 and groupStart 3, which gives /c/, Kit and a.wav. The outputs
// are written before the last check, so they must not be used when this returns false.
bool SplitInstalledPath(const tCString& path, tCString* root, tCString* group, tCString* name) {
  const tCString normal = NormalisedPath(path);
  const std::u16string_view text = normal.View();
  const size_t nameStart = text.rfind(u'/') + 1;
  // nameStart is 0 for an empty path and 1 when the leading separator is the only one. Stopping
  // here also keeps nameStart - 2 from wrapping round.
  if (nameStart <= 1) return false;
  const size_t groupStart = text.rfind(u'/', nameStart - 2) + 1;
  if (groupStart == 0 || groupStart == nameStart - 1) return false;
  *root = normal.Left(static_cast<int>(groupStart));
  *group = normal.Mid(static_cast<int>(groupStart), static_cast<int>(nameStart - 1 - groupStart));
  *name = normal.Tail(static_cast<int>(nameStart));
  return IsContentRoot(*root) && IsSafeName(*group) && IsSafeName(*name);
}

InstalledFileRemoval RemoveInstalledFile(const tCString& path) {
  tCString root, group, name;
  if (!SplitInstalledPath(path, &root, &group, &name)) return InstalledFileRemoval::kRefused;
  ConfinedFolder folder;
  switch (folder.Open(root.View(), group.View(), false)) {
    case FileOutcome::kDone: break;
    case FileOutcome::kSourceMissing: return InstalledFileRemoval::kMissing;
    default: return InstalledFileRemoval::kRefused;
  }
  // Looked at before removing, so that a missing file, a refused kind and a failed delete get
  // different answers.
  switch (folder.Inspect(name.View())) {
    case ConfinedFolder::Entry::kNone: return InstalledFileRemoval::kMissing;
    case ConfinedFolder::Entry::kFile: break;
    default: return InstalledFileRemoval::kRefused;
  }
  return folder.RemoveRegular(name.View()) == FileOutcome::kDone ? InstalledFileRemoval::kRemoved
                                                                  : InstalledFileRemoval::kFailed;
}

int RemoveEmptiedGroupFolder(const tCString& folder) {
  // The folder stands where a file of it would: a name below it is split.
  tCString root, group, name;
  if (!SplitInstalledPath(WithSeparator(folder) + u"x", &root, &group, &name)) return 0;
  ConfinedFolder open;
  if (open.Open(root.View(), group.View(), false) != FileOutcome::kDone) return 0;
  const tCString path = root + group;
  // Removal is tried first; only when it fails does the test for emptiness decide between 0 and an
  // error.
  if (platform::RemoveEmptyFolder(path.View())) return 0;
  // A folder that still holds something stays, as it should.
  return platform::IsFolderEmpty(path.View()) ? kResultReadWriteFailed : 0;
}
