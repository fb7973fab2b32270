/*
 * Asks the user for a folder through the platform's dialog and stores the chosen path in the
 * caller's reference, which is left untouched unless a path comes back.
 */
#include "framework/base/AppServices.h"
#include "framework/base/FileDialogs.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"

int BrowseForFolder(tCFolderRef& folder) {
  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::kFolder;
  tCAppServices* app = GetAppServices();
  request.ownerWindow = app ? app->GetMainWindowHandle() : 0;
  request.title = u"Select a directory...";
  request.flags = platform::kFolderDialogFileSystemOnly | platform::kFolderDialogEditBox;
  const platform::FileDialogAnswer answer = platform::RunFileDialog(request);
  // No choice without an error means the dialog was dismissed, and that gets a different code from
  // a dialog that failed.
  if (!answer.chosen)
    return answer.error == platform::FileDialogError::kNone ? kResultHandled : kResultCreateFailed;
  if (answer.path.empty()) return kResultCreateFailed;
  return folder.SetPath(tCString(answer.path.data(), static_cast<int>(answer.path.size())));
}
