/*
 * Offers the sticker library's sheets as popup entries, each carrying its library index as its
 * value. Building refills the text list kEntriesList and then lets the base control build itself
 * on that list, so the entries date from the build and may be stale when one is chosen. Messages
 * come through here before the base class sees them: a negative value only empties the display,
 * and a choice whose sheet is gone is reported and stopped.
 */
#include "ui/panes/StickerSheetListControl.h"

#include <cmath>

#include "content/stickers/StickerManager.h"
#include "content/stickers/StickerSheet.h"
#include "framework/app/AppBase.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/text/TextList.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/Widget.h"
#include "ui/kit/MenuManager.h"

CTN3StickerSheetListControl::CTN3StickerSheetListControl() {
  m_kind = kControlKindStickerSheetList;
}

CStickerManager* CTN3StickerSheetListControl::Manager() {
  CStickerManager* manager = nullptr;
  QueryBackbone(CStickerManager::kQueryManager, this, PayloadOf(&manager));
  return manager;
}

tCString CTN3StickerSheetListControl::SheetText(const CStickerManager& manager, int index) {
  const CStickerSheet* sheet = manager.GetLibrarySheet(index);
  if (!sheet) return tCString();
  return sheet->GetFileTitle().IsEmpty() ? sheet->GetName() : sheet->GetFileTitle();
}

int CTN3StickerSheetListControl::FillEntries() {
  CTextList* list = CTextList::FindOrLoad(kEntriesList, nullptr, nullptr, nullptr);
  if (!list) return kResultCreateFailed;
  list->Clear();
  CStickerManager* manager = Manager();
  // The count asked first, so that the library is read when it was not.
  int32_t count = 0;
  if (manager) manager->OnMessage(CStickerManager::kQuerySheetCount, this, PayloadOf(&count), 0);
  // Without a manager the list stays empty and that counts as success. A failed Add leaves the
  // list partly filled, and Build then returns the code without building the base control.
  for (int i = 0; manager && i < manager->GetLibrarySheetCount(); ++i)
    if (list->Add(SheetText(*manager, i), i) != kResultSuccess) return kResultOutOfMemory;
  return kResultSuccess;
}

int CTN3StickerSheetListControl::Build(int64_t) {
  if (const int filled = FillEntries()) return filled;
  return CTN3PopupListControl::Build(kEntriesList);
}

int CTN3StickerSheetListControl::HandleControlMessage(uint32_t code, tCCmdTarget* sender,
                                                      int64_t payload, int set) {
  if (code == kMessageValue && set) {
    const float* value = PointerOf<float>(payload);
    // Infinity and NaN are ruled out first because lround has no defined result for them. Rounding
    // is to the nearest whole number, halves away from zero: -0.5 becomes -1 and empties the
    // display, -0.4 becomes 0 and goes on to the base class.
    if (value && std::isfinite(*value) && std::lround(*value) < 0) {
      if (auto* display = dynamic_cast<CTxWidget*>(m_widget ? m_widget->FindChildById(kDisplayId)
                                                            : nullptr))
        display->SetText(tCString(), 1, 0);
      return 0;
    }
  }
  if (code == kMessageMenuChoice) {
    // A sheet that left the library since the menu was made is named.
    const int index = static_cast<int32_t>(payload & 0xFFFFFFFF);
    CStickerManager* manager = Manager();
    // Only a choice from this control's own list is checked against the library. Answering it as
    // handled keeps the stale index from reaching the base class.
    if (CTN3MenuManager::MenuIdOfSender(sender) == kEntriesList &&
        (!manager || !manager->GetLibrarySheet(index))) {
      tCString detail;
      if (CAppBase* app = GetApp()) app->GetString(detail, kNotFoundText);
      ReportError(kResultBadParameter, detail);
      return kResultHandled;
    }
  }
  return CTN3PopupListControl::HandleControlMessage(code, sender, payload, set);
}
