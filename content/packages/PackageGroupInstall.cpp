// Installing the files of one group into its folder below the kind's root.
#include <memory>

#include "content/packages/InstallSession.h"
#include "content/packages/PackageChunkTags.h"
#include "content/packages/PackageFile.h"
#include "content/packages/PackageGroup.h"
#include "content/packages/PackageGroupKinds.h"
#include "content/packages/PackageNames.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/MemBlock.h"
#include "framework/base/Result.h"
#include "framework/base/WideChar.h"

namespace {

// A name without any dot turns npos into -1 and comes back whole, as does one whose only dot
// leads: ".ink" stays ".ink", while "a.b.png" gives "a.b".
tCString StemOf(const tCString& fileName) {
  const int dot = static_cast<int>(fileName.View().find_last_of(u'.'));
  return dot > 0 ? fileName.Left(dot) : fileName;
}

tCString FileNameOf(const tCString& path) {
  const size_t cut = path.View().find_last_of(u'/');
  return cut == std::u16string_view::npos ? path : path.Tail(static_cast<int>(cut) + 1);
}

// The file name of a path when the path lies directly in the folder.
tCString NameInFolder(const tCString& path, const tCString& folder) {
  // The folder must end in its separator, or a neighbour such as "Inks2" would match "Inks". A
  // path in a deeper sub-folder leaves a tail with "/" in it, which IsSafeName refuses, so the
  // result is empty.
  if (path.GetLength() <= folder.GetLength() || path.Left(folder.GetLength()) != folder) return {};
  const tCString name = path.Tail(folder.GetLength());
  return IsSafeName(name) ? name : tCString();
}

tCString WithSeparator(const tCString& folder) {
  tCString path = folder;
  if (path.IsEmpty() || path.View().back() != u'/') path.Append(u"/");
  return path;
}

}  // namespace

// Both walkers cover the whole stream from offset 0, because InstallChunks goes over the same
// chunks twice.
int CTN3PackageFileGroup::Install(tCStream* stream) {
  if (!stream) return kResultBadParameter;
  tCChunkWalker read(stream, 0, stream->GetLength());
  tCChunkWalker entries(stream, 0, stream->GetLength());
  return InstallChunks(read, entries);
}

// The first walker fills in the group's own fields, the second installs its entries. Kind, value
// and name must be known before an entry is handled, since they decide the folder. Results other
// than 0 are failures throughout.
int CTN3PackageFileGroup::InstallChunks(tCChunkWalker& read, tCChunkWalker& entries) {
  if (!m_package) return kResultBadParameter;
  CPackageInstallSession* session = m_package->GetInstallSession();
  if (!session) return kResultBadParameter;
  if (const int result = ReadChunks(read)) return result;
  // The folder is made through the session, never through a link.
  m_folder = tCFolderRef();
  tCFolderRef root;
  // The group's name becomes a folder name, so it is checked before anything is created. If a step
  // fails, m_folder stays empty and the first entry fails in CTN3PackageFileGroupData::Install; a
  // group without entries still passes.
  if (IsSafeName(m_name) && !GetGroupKindRoot(m_kind, m_value, &root, 1) &&
      !session->OpenGroupFolder(root.GetPath(), m_name))
    m_folder.AssignPath(WithSeparator(root.GetPath()) + m_name);
  if (m_package->GetOwner() && HasIncludedEntries(m_package->GetExclusions())) {
    tCString line(u">");
    tCString title;
    line.Append(BuildDisplayName(title, m_kind, m_value, m_name));
    session->AddRecordLine(line, this);
  }
  while (entries.Next()) {
    if (entries.Tag() != kTagEntry) continue;
    auto entry = std::unique_ptr<CTN3PackageFileGroupData>(new (std::nothrow)
                                                               CTN3PackageFileGroupData(this));
    if (!entry) return kResultCreateFailed;
    tCChunkWalker inner = entries.Inner();
    if (CTN3PackageFileGroupData::Install(std::move(entry), inner)) return kResultCreateFailed;
  }
  // Next also ends the loop on damaged data, so the error is asked for before the group counts as
  // installed.
  return entries.Error() ? kResultCreateFailed : 0;
}

// Reads one entry and stages it with the session, which takes ownership. Entries that are refused
// or excluded return 0 and are dropped here, so that they don't stop the rest of the package.
int CTN3PackageFileGroupData::Install(std::unique_ptr<CTN3PackageFileGroupData> entry,
                                      tCChunkWalker& walk) {
  CTN3PackageFileGroup* group = entry->m_group;
  CTN3PackageFile* package = group ? group->GetPackage() : nullptr;
  CPackageInstallSession* session = package ? package->GetInstallSession() : nullptr;
  if (!session || group->GetFolder().GetPath().IsEmpty()) return kResultBadParameter;
  if (const int read = entry->ReadChunks(walk, 1)) return read;
  if (!entry->m_bytes) return kResultBadParameter;
  const tCString fileName = entry->GetFileName();
  if (fileName.IsEmpty()) {
    // A name that would lead out of the folder, or names nothing there.
    package->TellOwner(CTN3PackageFile::kMessageEntryInstalled, entry.get(),
                       CTN3PackageFile::kEntryRefused);
    return 0;
  }
  if (!package->IsEntryIncluded(group, fileName)) return 0;
  const tCString folder = WithSeparator(group->GetFolder().GetPath());
  // When installing over an earlier copy, the file may lie under another name than its
  // destination. If the record pairs ".../a.png" with ".../a_2.png", previous is "a_2.png"; with
  // no pair GetInstalledPath returns the destination, so previous is the file name itself.
  const tCString previous =
      package->GetInstallMode() == 1
          ? NameInFolder(package->GetInstalledPath(folder + fileName), folder)
          : tCString();
  return session->Stage(std::move(entry), fileName, previous) ? kResultCreateFailed : 0;
}

// Stems are compared without case or extension: "Ink.png" placed as "ink.PNG" is reported as at
// its destination, "Ink_2.png" as renamed. m_installedName is set before the owner is told, as the
// entry itself is passed along.
void CTN3PackageFileGroupData::Placed(const tCString& destination, const tCString& installed) {
  CTN3PackageFile* package = m_group->GetPackage();
  if (package->GetOwner()) {
    m_installedName = FileNameOf(installed);
    const bool same = WideCompareNoCase(StemOf(FileNameOf(destination)).GetText(),
                                        StemOf(m_installedName).GetText()) == 0;
    package->TellOwner(CTN3PackageFile::kMessageEntryInstalled, this,
                       same ? CTN3PackageFile::kEntryAtDestination : CTN3PackageFile::kEntryRenamed);
  }
  // ReadInstalledPaths splits this line at its first bar, so the destination has to come first.
  tCString line = destination;
  line.Append(u"|");
  line.Append(installed);
  package->GetRecordLines().Add(line);
}

// The two arrays run in parallel, one index for each pair. If their counts differ the pairs can't
// be relied on, and every destination maps to itself; otherwise the first match without regard to
// case wins.
tCString CTN3PackageFile::GetInstalledPath(const tCString& destination) const {
  if (m_previousDestinations.GetCount() != m_previousInstalled.GetCount()) return destination;
  for (int i = 0; i < m_previousDestinations.GetCount(); ++i)
    if (WideCompareNoCase(m_previousDestinations[i].GetText(), destination.GetText()) == 0)
      return m_previousInstalled[i];
  return destination;
}
