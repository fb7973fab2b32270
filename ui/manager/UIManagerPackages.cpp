// The installation of a resource package file: the file is checked here,
// the installer pane reads it.
#include "content/packages/signature/PackageSignature.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "settings/SettingsFolder.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"

namespace {

// Shows a resource package in the installer pane once a path, handed in or picked by the user, has
// passed one shared check. Failures found before the pane opens end in an error box, and callers
// get 0 either way.
constexpr uint32_t kPackageKind = 0xFF004115u;
constexpr int kPackageInstallerPane = 129000;
constexpr int kNotChosenString = static_cast<int>(0xB2D05EF0u);
constexpr int kNotAPackageString = static_cast<int>(0xB2D05EF1u);
constexpr int kNotOpenedString = static_cast<int>(0xB2D05EF2u);

void Report(int code, int stringId) {
  tCString detail = AppString(stringId);
  // The text of an unset string is dropped, so the box then gets the code with an empty detail.
  if (IsUnsetStringText(detail)) detail = tCString();
  if (CAppBase* app = GetApp()) app->ShowErrorMessage(code, detail);
}

}  // namespace

int CTN3UIManager::InstallPackageFile(const tCFRef* given) {
  if (given) return OpenPackageForInstall(*given);
  tCFRef file;
  const int chosen = ChooseFile(kPackageKind, 1, tCString(), &file);
  // This result ends the command without a box; the test below would report it as a failure.
  if (chosen == kResultHandled) return 0;
  if (chosen) {
    Report(chosen, kNotChosenString);
    return 0;
  }
  return OpenPackageForInstall(file);
}

int CTN3UIManager::OpenPackageForInstall(const tCFRef& file) {
  if (!FileExists(file)) {
    Report(kResultFileNotFound, kNotOpenedString);
    return 0;
  }
  tCFile stream;
  if (const int opened = stream.OpenExisting(&file, kFileRead)) {
    Report(opened, kNotOpenedString);
    return 0;
  }
  if (!IsPackageFile(&stream)) {
    Report(kResultDamaged, kNotAPackageString);
    return 0;
  }
  // The pane gets the file reference, not this stream, so the check's handle is released before
  // the installer reads.
  stream.Close();
  // The installer reads the file while it opens: the reference outlives
  // the call.
  ShowPane(kPackageInstallerPane, PayloadOf(&file), this, 0, 1, nullptr);
  return 0;
}
