/*
 * Asks the application services for the owner window on each call; without services the owner is
 * 0.
 */
#include "framework/base/ShowMessage.h"

#include "framework/base/AppServices.h"
#include "platform/MessageBox.h"

int ShowMessage(const tCString& text, const tCString& caption) {
  tCAppServices* app = GetAppServices();
  const uint64_t owner = app ? app->GetMainWindowHandle() : 0;
  return platform::ShowMessageBox(text.View(), caption.View(), owner, platform::kMessageBoxOk);
}
