/*
 * Hands a picture and the main window's handle to the platform's printing code, which does the
 * printing. An image without pixels is passed over silently, and of the print outcomes only
 * kNoSurface is reported to the user.
 */
#include "app/DWKPrintManager.h"

#include "framework/app/AppBase.h"
#include "framework/app/WinWindow.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "platform/Printing.h"

namespace {

constexpr int kOutOfMemoryText = 1010005;

}  // namespace

int CDWKPrintManager::Reset() {
  CWinWindow* main = GetMainWindow();
  // A handle of 0 is passed when there is no main window, so the backend does not keep an earlier
  // parent.
  if (platform::PrintBackend* backend = platform::GetPrintBackend())
    backend->SetParentWindow(main ? static_cast<uint64_t>(main->GetHandle()) : 0);
  return kResultSuccess;
}

int CDWKPrintManager::Print(const tCString& title, CImage* image, int askUser) {
  if (!image || !image->HasPixels()) return kResultSuccess;
  CImNav pixels(image);
  if (!pixels.IsValid()) return kResultSuccess;
  platform::PrintRequest request;
  request.documentName = std::u16string(title.View());
  // The request carries a pointer to the first row, not a copy, and the stride leads from row to
  // row. The pixels must therefore stay valid until PrintPicture returns.
  request.pixels = pixels.GetRow(0);
  request.width = pixels.GetWidth();
  request.height = pixels.GetHeight();
  request.stride = pixels.GetRowBytes();
  request.printResolution = PrintResolution;
  request.showDialog = askUser != 0;
  CWinWindow* main = GetMainWindow();
  request.ownerWindow = main ? static_cast<uint64_t>(main->GetHandle()) : 0;
  if (platform::PrintPicture(request) == platform::PrintOutcome::kNoSurface) {
    tCString text;
    if (CAppBase* app = GetApp()) {
      app->GetString(text, kOutOfMemoryText);
      app->ShowErrorMessage(kResultOutOfMemory, text);
    }
  }
  return kResultSuccess;
}
