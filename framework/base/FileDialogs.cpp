/*
 * Runs the platform's modal open and save dialogs and turns their answers into paths, chosen kinds
 * and result codes. MakeRequest gathers the starting point, filters and flags, RunModal shows the
 * dialog, and the two failure functions translate an answer without a choice. Opening works on a
 * copy of the reference's path, while saving also completes the extension and refuses the system
 * folder. The dialog counts filters from 1 and a type list counts positions from 0, hence the
 * steps of one between them.
 */
#include "framework/base/FileDialogs.h"

#include <array>

#include "framework/base/AppServices.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/ModalGuards.h"
#include "framework/base/ModalWindows.h"
#include "framework/base/Result.h"

namespace {

using platform::FileDialogError;

constexpr int kFileBufferLength = 1024;
constexpr int kFilterBufferLength = 4096;

constexpr uint32_t kOpenFlags = platform::kFileDialogExplorer | platform::kFileDialogEnableSizing |
                                platform::kFileDialogEnableHook | platform::kFileDialogHideReadOnly |
                                platform::kFileDialogFileMustExist;
constexpr uint32_t kSaveFlags = platform::kFileDialogExplorer | platform::kFileDialogEnableSizing |
                                platform::kFileDialogEnableHook | platform::kFileDialogHideReadOnly |
                                platform::kFileDialogOverwritePrompt;
// Pins the combined flag values, so a changed platform constant stops the build instead of quietly
// altering the dialogs.
static_assert(kOpenFlags == 0x00881024 && kSaveFlags == 0x00880026);

std::u16string ToStd(const tCString& text) { return std::u16string(text.View()); }

// A text naming a file is proposed as the answer; one naming a folder is
// where the dialog starts.
void SetStartingPoint(const tCString& start, platform::FileDialogRequest& request) {
  if (start.IsEmpty()) return;
  if (!tCFRef(start).GetName().IsEmpty())
    request.proposedPath = ToStd(start);
  else
    request.initialFolder = ToStd(start);
}

void SetFilters(const tCFTypeList& types, platform::FileDialogRequest& request) {
  std::array<tChar, kFilterBufferLength> filter{};
  types.BuildFilterString(filter.data(), kFilterBufferLength);
  // The view spans the whole buffer because the text holds zeros between its parts; a length
  // measured to the first zero would end after the first description.
  request.filters = platform::SplitFilterText({filter.data(), filter.size()});
  // With five kinds listed and no kind chosen, GetIndexOfType answers 5 and the index becomes 6,
  // the all-files item behind them. A chosen kind that is not listed answers -1 and gives 0.
  request.filterIndex = types.GetIndexOfType(types.chosenType) + 1;
}

platform::FileDialogRequest MakeRequest(platform::FileDialogKind kind, uint32_t flags,
                                        const tCString& start, const tCFTypeList* types) {
  platform::FileDialogRequest request;
  request.kind = kind;
  tCAppServices* app = GetAppServices();
  request.ownerWindow = app ? app->GetMainWindowHandle() : 0;
  request.flags = flags;
  request.pathCapacity = kFileBufferLength;
  request.hook = CentreFileDialog;
  SetStartingPoint(start, request);
  if (types) SetFilters(*types, request);
  return request;
}

// The cursor the user can see and no other window to click while the dialog
// is open; everything is put back on the way out, in the reverse order.
platform::FileDialogAnswer RunModal(const platform::FileDialogRequest& request) {
  CursorStateSaver cursorState;
  cursorState.Save();
  CursorShowGuard cursorShown;
  cursorShown.Begin();
  platform::FileDialogAnswer answer;
  {
    // The inner block ends this guard before the cursor calls below. Without the braces the other
    // windows would stay off until the function returned.
    tCOtherWindowsOff otherWindowsOff;
    answer = platform::RunFileDialog(request);
  }
  cursorShown.End();
  cursorState.Restore();
  return answer;
}

// No choice and no error means the user cancelled, which is reported as kResultHandled. Memory
// errors count here as a dialog that could not be made, unlike in SaveFailureResult.
int OpenFailureResult(FileDialogError error) {
  switch (error) {
    case FileDialogError::kNone:
      return kResultHandled;
    case FileDialogError::kInitialization:
    case FileDialogError::kMemoryAllocation:
    case FileDialogError::kMemoryLock:
    case FileDialogError::kGeneralFailure:
      return kResultCreateFailed;
    default:
      return kResultFileNotFound;
  }
}

// Separates set-up, resource and memory errors, which opening reports more coarsely; callers of
// the two dialogs therefore cannot share one reading of the codes.
int SaveFailureResult(FileDialogError error) {
  switch (error) {
    case FileDialogError::kNone:
      return kResultHandled;
    case FileDialogError::kInitialization:
      return kResultCreateFailed;
    case FileDialogError::kNoTemplate:
    case FileDialogError::kNoInstance:
    case FileDialogError::kHookFailure:
      return kResultBadParameter;
    case FileDialogError::kLoadString:
    case FileDialogError::kFindResource:
    case FileDialogError::kLoadResource:
    case FileDialogError::kLockResource:
      return kResultResourceNotFound;
    case FileDialogError::kMemoryAllocation:
    case FileDialogError::kMemoryLock:
      return kResultOutOfMemory;
    default:
      return kResultFailure;
  }
}

// The extension completing a name typed with a trailing full stop: that of
// the filter the user ended on, else that of the first kind.
tCString ExtensionForFilter(const tCFTypeList& types, int filterIndex) {
  const int count = types.entries.GetCount() + types.ids.GetCount();
  // With three kinds, filter 2 gives position 1, while filter 4 (all files) or 0 falls back to
  // position 0, the first kind.
  const int position = filterIndex >= 1 && filterIndex <= count ? filterIndex - 1 : 0;
  tCString extension = types.GetExtensionAt(position, 1);
  if (extension.IsEmpty()) extension = types.GetExtensionAt(0, 1);
  extension.MakeLower();
  return extension;
}

// A name whose text after its last full stop is the extension of no kind,
// known or offered ("Sketch v1.2"), carries none of its own: the filter's
// completes it as it completes a bare name, so it is saved as that kind.
bool HasForeignExtension(const tCString& path, const tCFTypeList& types) {
  tCString extension = tCFRef(path).GetExtension();
  if (extension.GetLength() < 2 || FindFileTypeForWriting(extension) != kFileTypeNone ||
      FindFileTypeForReading(extension) != kFileTypeNone)
    return false;
  // Drops the leading full stop and the case, to match the bare lower-case form that
  // GetExtensionAt returns.
  extension.Delete(0, 1);
  extension.MakeLower();
  const int count = types.entries.GetCount() + types.ids.GetCount();
  for (int position = 0; position < count; ++position)
    if (types.GetExtensionAt(position, 1) == extension) return false;
  return true;
}

bool IsInSystemFolder(const tCString& path) {
  const std::u16string system = platform::SystemFolderPath();
  // An empty folder text would equal the empty head taken from any path, and every save would be
  // refused.
  if (system.empty()) return false;
  const tCString head = path.Left(static_cast<int>(system.size()));
  return WideCompareNoCase(head.GetText(), system.c_str()) == 0;
}

}  // namespace

int AskOpenFileName(tCString& path, tCFTypeList* types) {
  const platform::FileDialogAnswer answer =
      RunModal(MakeRequest(platform::FileDialogKind::kOpen, kOpenFlags, path, types));
  if (!answer.chosen) return OpenFailureResult(answer.error);
  // A non-zero Assign means failure; leaving here keeps the list's chosen kind unchanged.
  if (path.Assign(answer.path.data(), static_cast<int>(answer.path.size())))
    return kResultOutOfMemory;
  if (types) types->SetChosenType(types->GetTypeAt(answer.filterIndex - 1));
  return kResultSuccess;
}

int AskOpenFileRef(tCFRef& file, tCFTypeList* types) {
  // The dialog works on a copy, so the reference keeps its path when the user cancels or the
  // dialog fails.
  tCString path = file.GetPathCopy();
  if (const int result = AskOpenFileName(path, types)) return result;
  if (path.IsEmpty()) return kResultBadParameter;
  file.SetFullPath(path);
  return file.IsSet() ? kResultSuccess : kResultBadParameter;
}

int tCFileDlg::AskSaveFile(tCFRef& file, tCFTypeList* types) {
  platform::FileDialogRequest request =
      MakeRequest(platform::FileDialogKind::kSave, kSaveFlags, file.GetPathCopy(), types);
  if (types) {
    // An unlisted chosen kind gives -1, which GetExtensionAt raises to the first kind; no chosen
    // kind gives the position behind the last one and so an empty default extension.
    const int index = types->GetIndexOfType(types->chosenType);
    request.defaultExtension = ToStd(types->GetExtensionAt(index, 1));
  }
  const platform::FileDialogAnswer answer = RunModal(request);
  if (!answer.chosen) return SaveFailureResult(answer.error);

  tCString path(answer.path.data(), static_cast<int>(answer.path.size()));
  // The constructor returns no result, so a copy shorter than the answer is how running out of
  // memory shows.
  if (path.GetLength() != static_cast<int>(answer.path.size())) return kResultOutOfMemory;
  if (types) {
    const int k = answer.filterIndex;
    // "Sketch." with a PNG filter becomes "Sketch.png": the full stop is already there, so only
    // the extension is appended.
    if (path.View().ends_with(u'.') && path.Append(ExtensionForFilter(*types, k)))
      return kResultOutOfMemory;
    if (HasForeignExtension(path, *types)) {
      // "Sketch v1.2" ends in ".2", which belongs to no kind, so a PNG filter makes it "Sketch
      // v1.2.png". The all-files row yields "*", a pattern and no extension, and then the name
      // stays as typed.
      const tCString extension = ExtensionForFilter(*types, k);
      if (!extension.IsEmpty() && !(extension == u"*") &&
          (path.Append(u".") || path.Append(extension)))
        return kResultOutOfMemory;
    }
    // For the all-files item k - 1 lies behind the last kind; GetTypeCodeAt then answers with the
    // code of the last listed id, and GetTypeAt with kFileTypeAllFiles.
    file.SetFileTypeCode(static_cast<uint32_t>(types->GetTypeCodeAt(k - 1)));
    types->SetChosenType(types->GetTypeAt(k - 1));
  }
  if (IsInSystemFolder(path)) return kResultReadWriteFailed;
  file.SetFullPath(path);
  return kResultSuccess;
}

int AskSaveFileRef(tCFRef& file, tCFTypeList* types) {
  tCFileDlg dialog;
  if (const int result = dialog.AskSaveFile(file, types)) return result;
  return file.IsSet() ? kResultSuccess : kResultBadParameter;
}
