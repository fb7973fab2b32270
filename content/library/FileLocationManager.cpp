/*
 * Runs the open and save dialogs and keeps, per content kind, the folder last used and the type
 * last saved as. ChooseFile drives the work: it settles a proposed name, a start path and a type
 * list, shows the dialog, and only after a choice hands out the file and updates m_state. Init
 * reads that state from the settings chunk, and the save-settings message writes it back, so a new
 * choice reaches the settings only with that message. FindFileKind supplies types and names, and
 * GetDefaultFolderForKind the folder when no usable one is remembered.
 */
#include "content/library/FileLocationManager.h"

#include "content/library/ContentFolders.h"
#include "content/library/FileKinds.h"
#include "content/library/ImmutableTexts.h"
#include "framework/base/FileDialogs.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "settings/PersistencyManager.h"
#include "settings/SettingsFolder.h"
#include "ui/manager/UIManager.h"

namespace {

// An extension text with its full stop; one given as a pattern ("*.ext")
// loses its star.
tCString ExtensionText(int id) {
  tCString text = ImmutableText(id);
  if (text.View().starts_with(u'*')) text.Delete(0, 1);
  return text;
}

}  // namespace

int CTN3FileLocationManager::Init() { return LoadState(); }

int CTN3FileLocationManager::OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) {
  // The payload is taken for a stream under this code alone, and only when set is nonzero; other
  // messages are ignored.
  if (code == CTN3UIManager::kMessageSaveSettings && set) SaveState(PointerOf<tCStream>(payload));
  return 0;
}

// The reference the caller gave is only replaced by a file the user chose.
int CTN3FileLocationManager::ChooseFile(SChooseFileRequest& request) {
  if (!request.file) return kResultBadParameter;
  tCString name = request.suggestedName;
  // Only a save dialog gets a default name; an empty suggestion stays empty when opening.
  if (!request.open && name.IsEmpty()) name = GetDefaultFileName(request.kind);
  tCFRef chosen;
  // noRemember works both ways: the remembered folder is passed over here, and nothing is stored
  // after the choice.
  if (const int result = GetStartPath(request.kind, name, &chosen, request.noRemember))
    return result;
  tCFTypeList types;
  if (const int result = GetFileTypeList(request.kind, &types, request.open)) return result;
  const int asked = request.open ? AskOpenFileRef(chosen, &types) : AskSaveFileRef(chosen, &types);
  // A nonzero answer leaves before request.file or m_state is touched.
  if (asked) return asked;
  *request.file = chosen;
  if (!request.noRemember) {
    if (!request.open) SetExportType(request.kind, types.chosenType);
    // The result is ignored, so a folder that cannot be remembered does not turn a made choice
    // into a failure.
    RememberFolder(request.kind, &chosen);
  }
  return kResultSuccess;
}

int CTN3FileLocationManager::GetFileTypeList(uint32_t kind, tCFTypeList* list, int open) {
  if (!list) return kResultBadParameter;
  list->includeAllFiles = 0;
  const SFileKindRow* row = FindFileKind(kind);
  // An unknown kind counts as kAnyFile: an open dialog shows every file, and a save dialog is
  // given no type.
  switch (row ? row->offer : FileKindOffer::kAnyFile) {
    case FileKindOffer::kOwnType:
    case FileKindOffer::kOwnTypeOnly: {
      tCFTypeEntry entry;
      entry.id = row->type->id;
      if (const CTN3UIManager* ui = GetOwningUIManager())
        entry.description = ui->GetUIString(row->type->description);
      entry.extensions = ExtensionText(row->type->extension);
      entry.typeCode = static_cast<int>(row->type->typeCode);
      if (list->entries.Add(entry)) return kResultOutOfMemory;
      list->chosenType = entry.id;
      // The all-files filter needs both an open dialog and kOwnType; in the other cases the list
      // stays at the one type.
      list->includeAllFiles = open && row->offer == FileKindOffer::kOwnType;
      return 0;
    }
    case FileKindOffer::kAnyFile:
      list->includeAllFiles = open;
      return 0;
    case FileKindOffer::kImages:
      if (const int added = list->AddType(kFileTypeReadWriteCodec)) return added;
      // A save dialog stops here with the read-write types; the read-only group and the combined
      // filter below are for opening.
      if (!open) {
        SelectExportType(kind, *list);
        return 0;
      }
      if (const int added = list->AddType(kFileTypeReadOnlyImageGroup)) return added;
      if (list->ids.Add(kFileTypeAllImagesReadWritePainting)) return kResultOutOfMemory;
      list->includeAllFiles = 1;
      list->chosenType = kFileTypeAllImagesReadWritePainting;
      return 0;
  }
  return 0;
}

void CTN3FileLocationManager::SelectExportType(uint32_t kind, tCFTypeList& list) {
  if (const CTN3FileExportType* last = m_state.FindExportType(kind)) {
    // A remembered type counts only while the list still offers it; otherwise the defaults below
    // decide, which is PNG for the image kinds.
    if (last->type > kFileTypeAllFiles && list.GetIndexOfType(last->type) >= 0) {
      list.chosenType = last->type;
      return;
    }
  }
  const SFileKindRow* row = FindFileKind(kind);
  if (!row) return;
  if (row->type)
    list.chosenType = row->type->id;
  else if (row->offer == FileKindOffer::kImages)
    list.SelectTypeByName(u"PNG");
}

tCString CTN3FileLocationManager::GetDefaultFileName(uint32_t kind) const {
  const SFileKindRow* row = FindFileKind(kind);
  const CTN3UIManager* ui = GetOwningUIManager();
  if (!row || !row->baseName || !ui) return tCString();
  tCString name = ui->GetUIString(row->baseName);
  if (name.IsEmpty()) return name;
  if (row->nameExtension) {
    const tCString extension = ExtensionText(row->nameExtension);
    // A missing extension text drops the whole name, so no name without its ending is proposed. A
    // row whose nameExtension is 0 skips this and keeps the bare name.
    if (extension.IsEmpty()) return tCString();
    name += extension;
  }
  return name;
}

// A remembered folder that was deleted since would leave the dialog to
// start wherever the platform likes, or tempt a caller to make it again.
int CTN3FileLocationManager::GetStartPath(uint32_t kind, const tCString& name, tCFRef* file,
                                          int noRemember) {
  if (!file) return kResultBadParameter;
  const CTN3FileLocation* remembered = noRemember ? nullptr : m_state.FindLocation(kind);
  if (remembered && FolderExists(remembered->folder)) {
    remembered->folder.GetChild(name, *file);
    return 0;
  }
  // A default folder the system lacks (a home without Documents) or that
  // cannot be made (a home or data folder that is a file) leaves the dialog
  // where it starts by itself, rather than offering no dialog and so no way
  // to save the painting anywhere else.
  tCFolderRef folder;
  // Both tests are needed, because GetDefaultFolderForKind can answer 0 for a folder that does not
  // exist, as in its kUserFolderIfPossible case.
  if (GetDefaultFolderForKind(kind, &folder) || !FolderExists(folder)) {
    *file = tCFRef(name);
    return 0;
  }
  folder.GetChild(name, *file);
  return 0;
}

int CTN3FileLocationManager::RememberFolder(uint32_t kind, const tCFRef* file) {
  if (!file || !file->IsSet()) return kResultBadParameter;
  tCFolderRef folder;
  // The folder is worked out before m_state is touched, so a failure leaves the earlier remembered
  // folder in place.
  if (const int result = file->GetFolderRef(folder)) return result;
  m_state.SetFolder(kind, folder);
  return 0;
}

int CTN3FileLocationManager::LoadState() {
  const CTN3UIManager* ui = GetOwningUIManager();
  const CTN3PersistencyManager* settings = ui ? ui->GetPersistencyManager() : nullptr;
  // Missing settings are no error, and neither is a chunk that cannot be read below: Init still
  // succeeds and m_state keeps what it had.
  if (!settings) return 0;
  tCMemFile payload;
  if (settings->ReadChunk(SFileLocationState::kChunkTag, &payload) == 0)
    ReadFileLocationState(&payload, m_state);
  return 0;
}

int CTN3FileLocationManager::SaveState(tCStream* stream) const {
  return WriteFileLocationState(stream, m_state);
}
