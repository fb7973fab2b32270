// Installing the files of one group into its folder below the kind's root.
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

using Entry = platform::ConfinedFolder::Entry;

constexpr int kLastNumberedName = 49;

// "name_n.ext" of "name.ext".
tCString NumberedName(const tCString& fileName, int n) {
  const std::u16string_view units = fileName.View();
  const size_t dot = units.find_last_of(u'.');
  const size_t stem = dot == std::u16string_view::npos || dot == 0 ? units.size() : dot;
  tCString name(units.data(), static_cast<int>(stem));
  name.Append(u"_");
  name.Append(tCString(n));
  name.Append(fileName.Tail(static_cast<int>(stem)));
  return name;
}

tCString StemOf(const tCString& fileName) {
  const int dot = static_cast<int>(fileName.View().find_last_of(u'.'));
  return dot > 0 ? fileName.Left(dot) : fileName;
}

// The file name of a path when the path lies directly in the folder.
tCString NameInFolder(const tCString& path, const tCString& folder) {
  if (path.GetLength() <= folder.GetLength() || path.Left(folder.GetLength()) != folder) return {};
  const tCString name = path.Tail(folder.GetLength());
  return name.View().find(u'/') == std::u16string_view::npos ? name : tCString();
}

}  // namespace

int CTN3PackageFileGroup::Install(tCStream* stream) {
  if (!stream || !m_package) return kResultBadParameter;
  CPackageInstallSession* session = m_package->GetInstallSession();
  if (!session) return kResultBadParameter;
  stream->SeekToStart();
  if (const int read = Read(stream)) return read;
  // The folder is made through the session, never through a link.
  m_folder = tCFolderRef();
  tCFolderRef root;
  if (IsSafeName(m_name) && !GetGroupKindRoot(m_kind, m_value, &root, 1) &&
      !session->OpenGroupFolder(root.GetPath(), m_name)) {
    m_folder = root;
    m_folder.AppendRelative(m_name);
  }
  if (m_package->GetOwner() && HasIncludedEntries(m_package->GetExclusions())) {
    m_package->TellOwner(CTN3PackageFile::kMessageGroupInstalling, this, 0);
    tCString line(u">");
    tCString title;
    line.Append(BuildDisplayName(title, m_kind, m_value, m_name));
    m_package->GetRecordLines().Add(line);
  }
  stream->SeekToStart();
  tCChunkWalker walk(stream);
  while (walk.Next()) {
    if (walk.Tag() != kTagEntry) continue;
    auto* entry = new (std::nothrow) CTN3PackageFileGroupData(this);
    if (!entry) return kResultCreateFailed;
    tCChunkWalker inner = walk.Inner();
    const int installed = entry->Install(inner);
    delete entry;
    if (installed) return kResultCreateFailed;
  }
  return walk.Error() ? kResultCreateFailed : 0;
}

int CTN3PackageFileGroupData::Install(tCChunkWalker& walk) {
  CTN3PackageFile* package = m_group ? m_group->GetPackage() : nullptr;
  CPackageInstallSession* session = package ? package->GetInstallSession() : nullptr;
  if (!session || m_group->GetFolder().GetPath().IsEmpty()) return kResultBadParameter;
  if (const int read = ReadChunks(walk, 1)) return read;
  if (!m_bytes) return kResultBadParameter;
  const tCString fileName = GetFileName();
  if (fileName.IsEmpty()) {
    // A name that would lead out of the folder, or names nothing there.
    package->TellOwner(CTN3PackageFile::kMessageEntryInstalled, this,
                       CTN3PackageFile::kEntryRefused);
    return ReleaseOwnedBlock();
  }
  if (!package->IsEntryIncluded(m_group, fileName)) return ReleaseOwnedBlock();
  tCString folder = m_group->GetFolder().GetPath();
  if (folder.View().back() != u'/') folder.Append(u"/");
  const tCString destination = folder + fileName;
  const void* data = m_bytes->GetBuffer();
  const size_t size = static_cast<size_t>(m_bytes->GetSize());
  tCString installedName;
  if (package->GetInstallMode() == 1) {
    // The previous file is replaced only once the new one is whole, and
    // only when it is a regular file in this same folder.
    const tCString previous = NameInFolder(package->GetInstalledPath(destination), folder);
    if (!previous.IsEmpty() && session->Inspect(previous) == Entry::kFile) {
      if (previous == fileName || session->Inspect(fileName) != Entry::kNone) {
        if (session->WriteReplacing(previous, data, size)) return kResultCreateFailed;
        installedName = previous;
      } else {
        if (session->WriteNew(fileName, data, size)) return kResultCreateFailed;
        session->RemoveWhenDone(previous);
        installedName = fileName;
      }
    }
  }
  for (int n = 1; installedName.IsEmpty(); ++n) {
    if (n > kLastNumberedName) return kResultCreateFailed;
    const tCString candidate = n == 1 ? fileName : NumberedName(fileName, n);
    const Entry present = session->Inspect(candidate);
    if (present == Entry::kLink) return kResultCreateFailed;
    if (present != Entry::kNone) continue;
    const int written = session->WriteNew(candidate, data, size);
    if (written == kResultFileExists) continue;
    if (written) return kResultCreateFailed;
    installedName = candidate;
  }
  if (package->GetOwner()) {
    m_installedName = installedName;
    const bool same = WideCompareNoCase(StemOf(fileName).GetText(),
                                        StemOf(installedName).GetText()) == 0;
    package->TellOwner(CTN3PackageFile::kMessageEntryInstalled, this,
                       same ? CTN3PackageFile::kEntryAtDestination : CTN3PackageFile::kEntryRenamed);
  }
  tCString line = destination;
  line.Append(u"|");
  line.Append(folder + installedName);
  package->GetRecordLines().Add(line);
  return ReleaseOwnedBlock();
}

tCString CTN3PackageFile::GetInstalledPath(const tCString& destination) const {
  if (m_previousDestinations.GetCount() != m_previousInstalled.GetCount()) return destination;
  for (int i = 0; i < m_previousDestinations.GetCount(); ++i)
    if (WideCompareNoCase(m_previousDestinations[i].GetText(), destination.GetText()) == 0)
      return m_previousInstalled[i];
  return destination;
}
