// The floating sticker sheets: one pane per sheet, found again by its id.
#include <memory>

#include "framework/app/AppBase.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/manager/Pane.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/UIManager.h"

// The sheets share one pane id, so each such pane is asked whether it shows this sheet. The match
// may be a hidden pane, which callers must check for.
CTN3Pane* CTN3UIManager::FindFloatingStickerSheet(const uint8_t* sheetId) const {
  if (!sheetId) return nullptr;
  for (CTN3Pane* pane : m_openPanes)
    if (pane && pane->GetPaneId() == kFloatingStickerSheetPane &&
        pane->OnMessage(kQueryShowsStickerSheet, nullptr, PayloadOf(sheetId), 0) == kResultHandled)
      return pane;
  return nullptr;
}

int CTN3UIManager::ShowFloatingStickerSheet(const uint8_t* sheetId) {
  if (!sheetId) return kResultBadParameter;
  // One pane per sheet: a hidden one is reopened and a shown one only raised, so a second request
  // never builds a duplicate.
  if (CTN3Pane* open = FindFloatingStickerSheet(sheetId)) {
    if (!open->IsShown()) return open->Open(1, 1, 0, 0, this);
    if (CXFormWidget* frame = open->GetFrame()) frame->BringToFront(1);
    return 0;
  }
  const PaneConstructor construct = FindPaneConstructor(kFloatingStickerSheetPane);
  std::unique_ptr<CTN3Pane> pane(construct ? construct() : nullptr);
  if (!pane) return kResultCreateFailed;
  if (const int built = pane->BuildFrame(this, nullptr, PayloadOf(sheetId), 0)) {
    tCString text;
    if (CAppBase* app = GetApp()) app->GetString(text, CTN3Pane::kFrameFailedString);
    ReportError(built, text);
    return built;
  }
  // Until the pane is in the open list the unique_ptr owns it, and a failed add deletes it on
  // return. Ownership is released before Open, so a pane that fails to open is not deleted here.
  if (const int added = AddOpenPane(pane.get())) return added;
  CTN3Pane* shown = pane.release();
  return shown->Open(1, 1, 0, 0, this);
}

int CTN3UIManager::CloseFloatingStickerSheet(CTN3Pane* sheet) {
  if (!sheet) return kResultBadParameter;
  return sheet->Close(0, 1, 0, 0);
}
