// Installing a whole package: the question before a reinstallation, the
// walk over the group chunks, the rescan and the install record.
#include <algorithm>
#include <climits>
#include <memory>

#include "content/library/ContentFolders.h"
#include "content/packages/InstallRecord.h"
#include "content/packages/InstallSession.h"
#include "content/packages/PackageChunkTags.h"
#include "content/packages/PackageFile.h"
#include "content/packages/PackageGroup.h"
#include "content/packages/PackageNames.h"
#include "content/packages/ReplacingWrite.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/base/File.h"
#include "framework/base/FolderListing.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIBaseObject.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kShowYesNoDialog = 0xB2DFA164u;
constexpr int kQuestionMessage = static_cast<int>(0xB2D06032u);
constexpr int kQuestionYes = static_cast<int>(0xB2D06033u);
constexpr int kQuestionNo = static_cast<int>(0xB2D05E0Fu);
constexpr int kLastRecordNumber = 199;

// Whether the file starts with this identifier's chunk.
bool IsRecordOf(const tCFRef& file, const uint8_t* identifier) {
  tCFile stream;
  if (stream.OpenExisting(&file, kFileRead)) return false;
  tCChunkHeader header;
  uint8_t bytes[kUuidSize] = {};
  if (header.Read(&stream) || header.tag != kTagIdentifier || header.size != kUuidSize) return false;
  // An identifier chunk with nothing after it is not taken for a record.
  if (stream.GetLength() <= kChunkHeaderSize + kUuidSize) return false;
  return !stream.ReadExact(bytes, kUuidSize) && std::equal(bytes, bytes + kUuidSize, identifier);
}

// The pairs {kind, value} once each, first occurrences in their order.
void DropRepeatedPairs(tCArray<int64_t>& pairs) {
  // Going from the back, a removal shifts only items already looked at, and the earlier of two
  // equal pairs survives: A, B, A becomes A, B. The data pointer is fetched anew on each pass
  // because the array may have changed.
  for (int i = pairs.GetCount() - 1; i > 0; --i) {
    const int64_t* begin = pairs.GetData();
    if (std::find(begin, begin + i, pairs[i]) != begin + i) pairs.RemoveAt(i, 1);
  }
}

// The value goes through uint32_t first, or a negative one would spread its sign over the kind
// half. Kind 2 with value -1 gives 0x00000002FFFFFFFF.
int64_t PairOf(int kind, int32_t value) {
  return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(kind)) << 32 |
                              static_cast<uint32_t>(value));
}

}  // namespace

// May take two calls. kModeAsk stores the exclusions and, if a record of this package exists,
// loads its paths, asks the question and returns 0 with nothing installed yet. The answer comes as
// a second call with kModeBeside or kModeOver, which uses the stored exclusions and paths and
// ignores the argument. Only kOutcomeInstalled tells the owner that the installation is done.
int CTN3PackageFile::Install(const tCArray<PackageExclusion>* exclusions, int mode) {
  if (mode == kModeAsk) {
    m_previousDestinations.RemoveAll();
    m_previousInstalled.RemoveAll();
    EmptyExclusions(m_exclusions);
    for (int i = 0; exclusions && i < exclusions->GetCount(); ++i)
      AppendExclusion(m_exclusions, (*exclusions)[i]);
  }
  tCFile file;
  if (const int opened = file.OpenExisting(&m_file, kFileRead)) return opened;
  tCFolderRef records;
  if (const int folder = GetUserContentFolder(kInstalledPackagesKind, &records, 1)) return folder;
  RecoverInterruptedInstalls();
  if (mode == kModeAsk) {
    tCFRef record;
    tCFile previous;
    // The empty name makes this a pure search: without a match the result is kResultHandled and no
    // new record name is chosen.
    if (FolderExists(records) && FindInstallRecord(&record, tCString()) == 0 &&
        !previous.OpenExisting(&record, kFileRead)) {
      ReadInstalledPaths(&previous);
      return AskInstallQuestion();
    }
    m_installMode = 0;
  } else if (mode == kModeBeside) {
    m_installMode = 0;
  } else if (mode == kModeOver) {
    m_installMode = 1;
  }
  // The record's name is settled first: its journal lies beside it.
  tCFRef record;
  // 0 means this package's record exists and will be written again; kResultHandled means a free
  // name was found for a new one. Both are good here.
  const int named = FindInstallRecord(&record, SafeRecordName(m_file.GetName()));
  if (named != 0 && named != kResultHandled) return kResultCreateFailed;
  CPackageInstallSession session;
  if (session.Begin(record.GetPath() + kJournalSuffix)) return kResultCreateFailed;
  // Groups and entries reach the session through this member, which points at a local object. It
  // is therefore cleared right after InstallGroups, before any return.
  m_session = &session;
  tCArray<int64_t> refresh;
  const int installed = InstallGroups(&file, refresh);
  m_session = nullptr;
  if (installed) return installed;
  // The record is written before Commit, so a failure here leaves the session uncommitted, just as
  // a failed group does.
  if (WriteRecordFile(record)) return kResultCreateFailed;
  session.Commit();
  // The collections that hold new content look again, once it is there
  // to stay.
  DropRepeatedPairs(refresh);
  SendToBackdrop(kMessageRescanInstalledContent, this, PayloadOf(&refresh));
  m_previousDestinations.RemoveAll();
  m_previousInstalled.RemoveAll();
  TellOwner(kMessageOutcome, this, kOutcomeInstalled);
  return 0;
}

// Needs m_session to be set. Each group stages its files, and Finish runs once after the last
// group, when the whole package has been read without error.
int CTN3PackageFile::InstallGroups(tCStream* file, tCArray<int64_t>& refresh) {
  file->SeekToStart();
  tCChunkWalker walk(file);
  while (walk.Next()) {
    if (walk.Tag() != kTagGroup) continue;
    // The group is walked in place in the file: twice, for the group and
    // for its files, so that no payload is held in memory whole.
    tCChunkWalker read = walk.Inner();
    tCChunkWalker entries = walk.Inner();
    // The values given here are placeholders until InstallChunks has read the group's own chunks.
    auto group = std::make_unique<CTN3PackageFileGroup>(-1, tCString(), -1);
    group->SetPackage(this);
    if (group->InstallChunks(read, entries)) return kResultCreateFailed;
    // Kind and value are taken after InstallChunks has filled them in and before the move below
    // gives the group away.
    refresh.Add(PairOf(group->GetKind(), group->GetValue()));
    // The session takes over the group because entries point back to it: Placed goes through
    // m_group to reach the package.
    m_session->Keep(std::move(group));
  }
  if (walk.Error()) return kResultCreateFailed;
  return m_session->Finish(*this) ? kResultCreateFailed : 0;
}

int CTN3PackageFile::WriteRecordFile(const tCFRef& record) {
  return WriteFileThroughTemporary(record, [this](tCStream* stream) {
    return WriteInstallRecord(stream);
  });
}

// Returns 0 whether or not the question could be shown; without a manager nothing is asked and
// nothing installed.
int CTN3PackageFile::AskInstallQuestion() {
  CTN3UIManager* manager = GetUIManager();
  if (!manager) return 0;
  CTN3YesNoDialogSetup question;
  // The dialog answers only interface objects it knows to be alive: an
  // owner pane hears the answer and passes it on here.
  auto* pane = dynamic_cast<CTN3UIBaseObject*>(m_owner);
  question.requester = pane ? static_cast<tCCmdTarget*>(pane) : this;
  question.captionId = kInstallQuestion;
  question.message = AppString(kQuestionMessage);
  // The message text marks its line breaks with "@".
  question.message.Replace(u"@", u"\n");
  question.yesLabelId = kQuestionYes;
  question.noLabelId = kQuestionNo;
  manager->ExecuteCommand(kShowYesNoDialog, CommandParameter::Record(&question), this);
  return 0;
}

// Looks for the record by identifier, not by file name, so a renamed record is still found. 0
// gives the existing file in record. kResultHandled means there is none: with a name, record then
// holds a free path; with an empty name it is left untouched.
int CTN3PackageFile::FindInstallRecord(tCFRef* record, const tCString& name) {
  if (!record) return kResultBadParameter;
  tCFolderRef folder;
  if (const int result = GetUserContentFolder(kInstalledPackagesKind, &folder, 1)) return result;
  tCArray<tCFRef*> files;
  if (const int listed = ListFolder(folder, &files, nullptr)) return listed;
  int found = 0;
  // The loop runs on after a match because the listed references are owned here and each must be
  // deleted.
  for (int i = 0; i < files.GetCount(); ++i) {
    if (!found && IsRecordOf(*files[i], m_identifier)) {
      *record = *files[i];
      found = 1;
    }
    delete files[i];
  }
  if (found) return 0;
  if (name.IsEmpty()) return kResultHandled;
  tCFRef candidate;
  folder.GetChild(name, candidate);
  // Tries "name", then "name_2" up to "name_199", and fails if that one is taken too. The number
  // goes after the whole name, extension included.
  for (int n = 2; candidate.Exists(); ++n) {
    if (n > kLastRecordNumber) return kResultReadWriteFailed;
    tCString numbered = name;
    numbered.Append(u"_");
    numbered.Append(tCString(n));
    folder.GetChild(numbered, candidate);
  }
  *record = candidate;
  return kResultHandled;
}

// Fills the parallel arrays that GetInstalledPath searches. Both are emptied first and then grow
// together, so their counts stay equal.
int CTN3PackageFile::ReadInstalledPaths(tCStream* stream) {
  if (!stream) return 0;
  m_previousDestinations.RemoveAll();
  m_previousInstalled.RemoveAll();
  tCArray<tCString> lines;
  ReadInstallRecord(stream, nullptr, nullptr, nullptr, nullptr, &lines);
  for (int i = 0; i < lines.GetCount(); ++i) {
    // Group headings and empty lines carry no pair of paths.
    if (lines[i].IsEmpty() || lines[i].GetText()[0] == kRecordGroupMark) continue;
    // "/u/a.png|/u/a_2.png" gives the destination "/u/a.png" and the installed path "/u/a_2.png".
    // Lines without a bar are passed over.
    const int bar = static_cast<int>(lines[i].View().find(u'|'));
    if (bar < 0) continue;
    m_previousDestinations.Add(lines[i].Left(bar));
    m_previousInstalled.Add(lines[i].Tail(bar + 1));
  }
  return 0;
}

// The identifier must be the first chunk, since IsRecordOf looks at nothing else to recognise a
// record. The first failing write stops the rest and its code is returned.
int CTN3PackageFile::WriteInstallRecord(tCStream* stream) {
  if (!stream) return 0;
  stream->SeekToStart();
  int result = WriteChunkData(stream, kTagIdentifier, m_identifier, kUuidSize);
  if (!result) result = WritePreviewChunk(stream, kTagPreview, m_preview);
  if (!result) result = WriteChunkString(stream, kTagName, m_name);
  if (!result) result = WriteChunkString(stream, kTagAuthor, m_author);
  if (!result) result = WriteChunkString(stream, kTagDescription, m_description);
  for (int i = 0; !result && i < m_recordLines.GetCount(); ++i)
    result = WriteChunkString(stream, kRecordLine, m_recordLines[i]);
  return result;
}
