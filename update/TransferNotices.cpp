#include "update/TransferNotices.h"

#include "framework/app/AppBase.h"
#include "framework/app/WinWindow.h"
#include "framework/app/WindowBackdrop.h"
#include "framework/base/CmdTarget.h"

int SendStatusLine(uint32_t code, const tCString& text, uint32_t colour) {
  // Receivers read the sender back as the text; it is never used as a
  // target.
  auto* sender = reinterpret_cast<tCCmdTarget*>(const_cast<tCString*>(&text));
  return tCCmdTarget().SendToBackdrop(code, sender, colour);
}

void PresentMainBackdrop() {
  CWinWindow* window = GetMainWindow();
  if (CWindowBackdrop* backdrop = window ? window->GetBackdrop() : nullptr) backdrop->Present();
}
