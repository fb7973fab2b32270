// Removing the selected package: asked first, then its recorded files go,
// the group folders they leave empty, and the record; a failure keeps the
// record, so that the removal can be tried again.
#include <algorithm>

#include "content/packages/InstallRecord.h"
#include "content/packages/InstalledFileRemoval.h"
#include "content/packages/PackageFile.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"
#include "platform/FileOperations.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/UIManager.h"
#include "ui/packages/InstalledPackages.h"
#include "ui/packages/PackageText.h"

namespace {

// Carries out both modes of RemovePackage. Asking only puts up a question; any other mode works in
// passes: the record's lines are read into memory, each named file is deleted, and the folders
// collected on the way are then classified and removed if emptied. A failure in any pass is
// remembered rather than stopping the work, and decides at the end whether the record goes. After
// a full success the list is rebuilt, and the kind and value pairs gathered from the folders are
// sent to the backdrop for a rescan.
int64_t PairOf(int32_t kind, int32_t value) {
  // The casts through uint32_t keep a negative value from sign-extending over the kind: kind 2
  // with value -1 gives 0x00000002FFFFFFFF.
  return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(kind)) << 32 |
                              static_cast<uint32_t>(value));
}

}  // namespace

// The result does not tell whether anything was removed: with nothing selected, after a reported
// failure and after success it is 0 alike.
int CTN3InstalledPackages::RemovePackage(int mode) {
  CWidget* selected = GetSelectedItem();
  if (!selected) return 0;
  if (mode == kAsk) {
    CTN3UIManager* manager = GetUIManager();
    if (!manager) return 0;
    CTN3YesNoDialogSetup question;
    question.captionId = kRemoveId;
    question.message = PackageText(kRemoveQuestionString);
    question.message.Replace(u"@", u"\n");
    question.yesLabelId = kRemoveId;
    question.noLabelId = kKeepString;
    question.requester = this;
    return manager->ExecuteCommand(kYesNoCommand, CommandParameter::Record(&question), this);
  }
  const tCFRef record(selected->GetName());
  tCArray<tCString> lines;
  {
    // The inner scope ends the stream's life before the record's file is deleted further down.
    tCFile stream;
    if (const int opened = stream.OpenExisting(&record, kFileRead)) {
      ReportError(opened, PackageText(kRemoveFailedString));
      return 0;
    }
    // Nothing has been deleted yet, so an unreadable record leaves the package whole.
    if (const int read = ReadInstallRecord(&stream, nullptr, nullptr, nullptr, nullptr, &lines)) {
      ReportError(read, PackageText(kRemoveFailedString));
      return 0;
    }
  }
  int failure = 0;
  tCArray<tCString> folders;
  for (int i = 0; i < lines.GetCount(); ++i) {
    const tCString& line = lines[i];
    if (line.IsEmpty() || line.GetText()[0] == kRecordGroupMark) continue;
    // The path is what follows the first bar: in "a|b" the bar is at 1 and the path starts at 2. A
    // line without a bar gives an empty path, which is still passed on.
    const size_t bar = line.View().find(u'|');
    const tCString path =
        bar == std::u16string_view::npos ? tCString() : line.Tail(static_cast<int>(bar) + 1);
    // Only a file in a group folder below a content root is deleted: a
    // record edited to name anything else removes nothing and fails.
    switch (RemoveInstalledFile(path)) {
      case InstalledFileRemoval::kRemoved:
      // A missing file counts as done, so a second try after a partial failure gets past the files
      // already deleted and still visits their folders.
      case InstalledFileRemoval::kMissing: folders.Add(tCFRef(NormalisedPath(path)).GetFolder()); break;
      case InstalledFileRemoval::kRefused: failure = kResultBadParameter; break;
      case InstalledFileRemoval::kFailed: failure = kResultReadWriteFailed; break;
    }
  }
  tCArray<int64_t> pairs;
  // A folder is listed once per file, so it may already be gone when its next entry comes up.
  for (int i = 0; i < folders.GetCount(); ++i) {
    if (!FolderExists(tCFolderRef(folders[i]))) continue;
    int32_t kind = -1;
    int32_t value = -1;
    // Zero means the folder was recognised. The pair is noted before the folder itself may be
    // removed.
    if (!ClassifyContentFolder(folders[i], &kind, &value)) pairs.Add(PairOf(kind, value));
    if (const int removed = RemoveEmptiedGroupFolder(folders[i])) failure = removed;
  }
  if (failure) {
    ReportError(failure, PackageText(kRemoveFailedString));
    return 0;
  }
  platform::RemoveFile(record.GetPath().View());
  // The selected item may not outlive this call, so only the path copied into the record reference
  // is used around it.
  RebuildList(0);
  const int count = m_listContent ? m_listContent->GetChildCount() : 0;
  // The last item becomes the selected one; an empty list passes null, which hides the details.
  ShowDetails(count ? m_listContent->GetChildAt(count - 1) : nullptr, 0);
  // Drops repeated pairs, keeping the first of each. Going backwards means a removal shifts only
  // entries already checked: A, B, A loses its last A at index 2, then B is kept.
  for (int i = pairs.GetCount() - 1; i > 0; --i) {
    const int64_t* begin = pairs.GetData();
    if (std::find(begin, begin + i, pairs[i]) != begin + i) pairs.RemoveAt(i, 1);
  }
  // The payload points at a local array, so it is valid only until this method returns.
  SendToBackdrop(CTN3PackageFile::kMessageRescanInstalledContent, this, PayloadOf(&pairs));
  PresentNow();
  return 0;
}
