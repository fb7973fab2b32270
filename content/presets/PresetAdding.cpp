// What the preset manager changes on disk for the current tool: a new
// preset of its settings, an imported preset file and a new category; and
// what it hands the presets pane: a category's presets and the user's
// preset folder opened in the file manager.
#include <memory>
#include <new>

#include "content/library/ContentNames.h"
#include "content/library/ResourceCollection.h"
#include "content/presets/AddPresetDialog.h"
#include "content/presets/PresetManager.h"
#include "content/presets/PresetNames.h"
#include "content/presets/ToolPreset.h"
#include "framework/base/AppResources.h"
#include "framework/base/BasePath.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileSystemOps.h"
#include "framework/base/FolderRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/StringTable.h"
#include "framework/imaging/Image.h"
#include "platform/FileOperations.h"
#include "settings/SettingsFolder.h"
#include "ui/manager/FileChooser.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"

namespace {

// Without application resources the text comes back empty. A string of several fields is read one
// part at a time: the name-refused string gives part 0 before the name and part 1 after it.
tCString AppText(int id, int part = 0) {
  tCString text;
  if (tCAppResources* resources = GetAppResources())
    resources->GetStringTable().GetString(text, id, part);
  return text;
}

void Tell(int code, int stringId) { ReportError(code, AppText(stringId)); }

// The text of the name-refused string around the name.
void TellNameRefused(const tCString& name) {
  tCString text = AppText(CTN3PresetManager::kNameRefusedString, 0);
  text.Append(name);
  text.Append(AppText(CTN3PresetManager::kNameRefusedString, 1));
  ReportError(kResultBadParameter, text);
}

// Turns a write outcome into a result code that callers can test for nonzero. The default branch
// makes every outcome other than done or an existing target count as a failure, so a value added
// to the enum later is not taken for success.
int ResultOf(platform::FileOutcome outcome) {
  switch (outcome) {
    case platform::FileOutcome::kDone:
      return 0;
    case platform::FileOutcome::kTargetExists:
      return kResultReadWriteFailed;
    default:
      return kResultOpenFailed;
  }
}

// Whether the category's user folder is there to write into; when it is
// not, the painter is told why, in the system's words where it refused the
// folder (a plain file in its place, say).
bool UserFolderReady(const tCFolderRef* folder, int missingCode) {
  // Callers clear the last write failure before they ask for the folder. Otherwise a refusal left
  // from an earlier write would choose the message below.
  if (folder && folder->Exists()) return true;
  if (platform::LastWriteFailure().empty())
    Tell(missingCode, CTN3PresetManager::kNoCategoryString);
  else
    ReportWriteFailure(kResultCreateFailed, AppText(CTN3PresetManager::kNotStoredString));
  return false;
}

// Null stands alike for no interface, no such pane and a hidden pane, so callers need a single
// test.
CTN3Pane* ShownPane(int paneId) {
  CTN3UIManager* ui = GetUIManager();
  CTN3Pane* pane = ui ? ui->FindPane(paneId, nullptr, 0, nullptr) : nullptr;
  return pane && pane->IsShown() ? pane : nullptr;
}

}  // namespace

// Every path returns 0, so the result does not tell a caller whether the preset was stored. The
// name is checked before the category is looked up, so a refused name creates no category. A
// failure after that point leaves a newly created category in place.
int CTN3PresetManager::AddPreset(const tCString& name, const tCString& categoryName,
                                 CImage* thumbnail, int overwrite) {
  const int32_t command = CurrentToolCommand();
  CTN3ResourceCollection* collection = GetToolPresetCollection(command, 1);
  if (!collection) {
    Tell(kResultBadParameter, kNoCategoryString);
    return 0;
  }
  const tCString cleaned = CleanPresetName(name);
  if (!IsUsablePresetName(cleaned)) {
    TellNameRefused(cleaned);
    return 0;
  }
  // Cleared ahead of the category's creation, so that UserFolderReady sees only a refusal met by
  // the steps that follow.
  platform::ClearLastWriteFailure();
  CTN3ResourceCategory* category = collection->FindCategoryByName(categoryName);
  if (!category) {
    // The creation's outcome shows in the second lookup: if the category is still missing, folder
    // stays null and UserFolderReady tells the user.
    collection->CreateCategory(categoryName, 0);
    category = collection->FindCategoryByName(categoryName);
  }
  tCFolderRef* folder = category ? category->GetUserFolder(1) : nullptr;
  if (!UserFolderReady(folder, kResultBadParameter)) return 0;
  const tCString extension = AppText(kExtensionString);
  // The extension comes from the string table and is appended to the name as it stands. It is
  // checked before any preset is built, since a file named without it would not carry the preset
  // extension.
  if (extension.IsEmpty() || IsUnsetStringText(extension)) {
    Tell(kResultBadParameter, kNoExtensionString);
    return 0;
  }
  tCString fileName = cleaned;
  fileName.Append(extension);
  tCFRef target;
  folder->GetChild(fileName, target);
  // A user's preset whose name differs only in letter case is the one
  // replaced: a second file beside it would list the name twice.
  const tCFRef* same = category->FindItemByName(cleaned);
  // Taking over the found file keeps its spelling: saving "soft" over the user's "Soft" rewrites
  // "Soft". A built-in file is never the target; the user folder's own file of that name is used
  // instead.
  if (overwrite && same && !collection->IsBuiltInFile(same)) target = *same;
  // An existing file is refused only without overwrite; with it the file goes on to be replaced
  // below. An empty path means there is no target to write to, whatever overwrite says.
  if (target.GetPath().IsEmpty() || (!overwrite && FileExists(target))) {
    TellNameRefused(target.GetName());
    return 0;
  }
  // The whole preset is made first and then put in the old one's place in
  // one step: a write that fails midway leaves the old preset as it was.
  std::unique_ptr<CTN3ToolPreset> preset(new (std::nothrow) CTN3ToolPreset());
  if (!preset) {
    Tell(kResultCreateFailed, kNotWrittenString);
    return 0;
  }
  // Declared outside the branch so that the maker's picture is still alive when Write runs. A
  // thumbnail from the caller takes precedence, and the maker is then not run; with neither, the
  // preset is given null.
  std::unique_ptr<CImage> made;
  if (!thumbnail && m_thumbnailMaker) made = m_thumbnailMaker();
  preset->SetThumbnail(thumbnail ? thumbnail : made.get());
  tCMemFile bytes;
  if (const int result = preset->Write(&bytes, nullptr)) {
    Tell(result, kNotWrittenString);
    return 0;
  }
  const tCString path = target.GetPathCopy();
  if (const int result = ResultOf(platform::WriteFileReplacing(
          path.View(), bytes.GetData(), static_cast<size_t>(bytes.GetLength())))) {
    ReportWriteFailure(result, AppText(kNotStoredString));
    return 0;
  }
  // The rescan comes before the message, so that a receiver looking into the category finds the
  // new preset there.
  category->ScanFiles(0);
  // The payload packs both numbers: command 0xB2DFA069 with serial 3 becomes 0x00000003B2DFA069.
  // The command goes through an unsigned cast because its sign bits would otherwise overwrite the
  // serial.
  SendToBackdrop(kMessagePresetAdded, collection,
                 PresetAddedPayload(command, category->GetSerial()));
  return 0;
}

// The checks run from cheap to costly: a regular file, one that opens, its size, a full read, and
// last the tool it belongs to. Each refusal has already been shown when the nonzero result
// returns, so the caller must not report it again.
int CTN3PresetManager::CheckImportedPreset(const tCFRef& file, int32_t toolCommand) {
  if (!RegularFileExists(file)) {
    Tell(kResultOpenFailed, kUnreadableImportString);
    return kResultOpenFailed;
  }
  // Opened only to learn the length, and closed again before the preset reads the file through its
  // reference.
  tCFile opened;
  if (OpenContentFile(&file, opened)) {
    Tell(kResultOpenFailed, kUnreadableImportString);
    return kResultOpenFailed;
  }
  const int64_t size = opened.GetLength();
  opened.Close();
  // A file of exactly kMostFileBytes still passes. The limit is tested before Read, so an
  // oversized file is never loaded.
  if (size > CTN3ToolPreset::kMostFileBytes) {
    Tell(kResultReadWriteFailed, kUnreadableImportString);
    return kResultReadWriteFailed;
  }
  CTN3ToolPreset preset;
  if (const int result = preset.Read(&file, 0)) {
    Tell(result, kUnreadableImportString);
    return result;
  }
  if (preset.GetToolCommand() != toolCommand) {
    // The message is the string, the name of the preset's own tool and a full stop; without an
    // interface the name is left out.
    tCString text = AppText(kOtherToolImportString);
    if (const CTN3UIManager* ui = GetUIManager())
      text.Append(ui->GetCommandName(preset.GetToolCommand()));
    text.Append(u".");
    ReportError(kResultBadParameter, text);
    return kResultBadParameter;
  }
  return 0;
}

int CTN3PresetManager::ImportPreset(int32_t categoryId) {
  const int32_t command = CurrentToolCommand();
  CTN3ResourceCollection* collection = GetToolPresetCollection(command, 1);
  if (!collection) return kResultCreateFailed;
  // The category is looked up before the chooser opens, so the user is not asked for a file that
  // has nowhere to go. ImportPresetFile looks it up again from the id, as it can also be called
  // directly.
  CTN3ResourceCategory* category = collection->FindCategoryById(categoryId);
  if (!category) return 0;
  CTN3UIManager* ui = GetUIManager();
  CTN3FileChooser* chooser = ui ? ui->GetFileChooser() : nullptr;
  if (!chooser) {
    Tell(kResultBadParameter, kChooserFailedString);
    return 0;
  }
  tCFRef chosen;
  CTN3FileChooser::SChooseFileRequest request;
  request.kind = kPresetFileKind;
  request.open = 1;
  // The chooser writes its answer through this pointer, so chosen has to outlive the call.
  request.file = &chosen;
  const int choice = chooser->ChooseFile(request);
  // This result ends the import without a message; other nonzero results are reported below.
  if (choice == kResultHandled) return 0;
  if (choice || !FileExists(chosen)) {
    // A choice of 0 with no file behind it is reported as an open failure, since 0 itself would
    // mean no error.
    Tell(choice ? choice : kResultOpenFailed, kChooserFailedString);
    return 0;
  }
  return ImportPresetFile(chosen, categoryId);
}

int CTN3PresetManager::ImportPresetFile(const tCFRef& chosen, int32_t categoryId) {
  const int32_t command = CurrentToolCommand();
  CTN3ResourceCollection* collection = GetToolPresetCollection(command, 1);
  if (!collection) return kResultCreateFailed;
  CTN3ResourceCategory* category = collection->FindCategoryById(categoryId);
  if (!category) return 0;
  platform::ClearLastWriteFailure();
  tCFolderRef* folder = category->GetUserFolder(1);
  if (!UserFolderReady(folder, kResultCreateFailed)) return 0;
  // The file's own name goes through the same cleaning as a typed one, so the copy can be named
  // differently from the original.
  const tCString name = CleanPresetName(chosen.GetName());
  if (!IsUsablePresetName(name)) {
    TellNameRefused(name);
    return 0;
  }
  tCString fileName = name;
  // The copy keeps the chosen file's extension, where AddPreset takes the one in the string table.
  fileName.Append(chosen.GetExtension());
  tCFRef target;
  folder->GetChild(fileName, target);
  // Importing has no overwrite choice. The name is also looked up in the category, because a
  // preset listed there need not be a file in the user folder: it may be a built-in one.
  if (target.GetPath().IsEmpty() || FileExists(target) || category->FindItemByName(name)) {
    Tell(kResultReadWriteFailed, kNameTakenString);
    return 0;
  }
  // Read whole before anything is copied: a damaged file, one of another
  // tool or one too large to be a preset never reaches the folder.
  if (CheckImportedPreset(chosen, command)) return 0;
  if (const int result = CopyFileRef(chosen, target, 1)) {
    ReportWriteFailure(result, AppText(kNotStoredString));
    return 0;
  }
  // Unlike AddPreset, this passes 1 to the scan and sends no kMessagePresetAdded afterwards.
  category->ScanFiles(1);
  return 0;
}

int CTN3PresetManager::CreateCategory(const tCString& name) {
  CTN3ResourceCollection* collection = GetToolPresetCollection(CurrentToolCommand(), 1);
  if (!collection) return kResultCreateFailed;
  // An existing category is not an error: it is brought up by its serial wherever the pane or the
  // dialog is showing.
  if (CTN3ResourceCategory* existing = collection->FindCategoryByName(name)) {
    // The pane shows the category it hears of; the dialog selects it.
    if (CTN3Pane* pane = ShownPane(kPresetsPaneId))
      pane->OnUIMessage(CTN3ResourceCollection::kMessageCategoryChanged, collection,
                        existing->GetSerial(), 1);
    // The cast of a null pane is null too, so a hidden dialog fails the same test as a pane of
    // another class.
    if (auto* dialog = dynamic_cast<CTN3AddPresetDialog*>(ShownPane(CTN3AddPresetDialog::kPaneId)))
      dialog->FillCategoryList(existing->GetSerial(), 1);
    return 0;
  }
  collection->CreateCategory(name, 1);
  return 0;
}

int CTN3PresetManager::OpenUserPresetFolder() {
  CTN3ResourceCollection* collection = GetToolPresetCollection(CurrentToolCommand(), 1);
  if (!collection || !collection->GetUserRoot()) return kResultCreateFailed;
  // A copy of the root, so that creating the folder works on this reference and not on the
  // collection's own.
  tCFolderRef folder(*collection->GetUserRoot());
  if (!FolderExists(folder)) folder.Create();
  return ShellOpenPath(folder.GetPath(), tCString());
}

// The list is only appended to, and an unknown category leaves it unchanged. The first error ends
// the loop, but the presets added before it stay in the list and the result is still 0.
int CTN3PresetManager::LoadCategoryPresets(int32_t toolCommand, int32_t categoryId,
                                           std::vector<std::unique_ptr<CTN3ToolPreset>>& list) {
  if (toolCommand == -1) toolCommand = CurrentToolCommand();
  CTN3ResourceCollection* collection = GetToolPresetCollection(toolCommand, 1);
  CTN3ResourceCategory* category = collection ? collection->FindCategoryById(categoryId) : nullptr;
  if (!category) return 0;
  int error = 0;
  for (int i = 0; i < category->GetItemCount() && !error; ++i) {
    tCFRef* item = category->GetItem(i);
    // Files that are not tool presets are passed over without counting as an error.
    if (!item || !CTN3ToolPreset::IsToolPresetFile(item)) continue;
    std::unique_ptr<CTN3ToolPreset> preset(new (std::nothrow) CTN3ToolPreset());
    if (!preset) {
      error = kResultCreateFailed;
    } else if (preset->SetFile(item)) {
      error = kResultReadWriteFailed;
    } else {
      list.push_back(std::move(preset));
    }
  }
  // Told after the loop, and so once at most, however many files remain.
  if (error) Tell(error, kNotListedString);
  return 0;
}
