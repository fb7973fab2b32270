// The transform overlay's context menu: the entries that fit the target,
// and the choice that comes back.
#include "tools/base/XFormOverlayMenu.h"

#include "framework/app/AppBase.h"
#include "framework/text/TextList.h"
#include "tools/base/XFormOverlayManager.h"

namespace {

// Null until SetXFormMenuPresenter is called; until then OnRightDown claims the click but opens
// nothing.
XFormMenuPresenter g_menuPresenter = nullptr;

// The id is both the string to show and the value OnMenuCommand gets back as the choice. Without
// an application the entry is still added, with an empty text.
void AddEntry(CTextList* list, uint32_t id) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, static_cast<int>(id));
  list->Add(text, static_cast<int>(id));
}

}  // namespace

XFormMenuPresenter GetXFormMenuPresenter() { return g_menuPresenter; }
void SetXFormMenuPresenter(XFormMenuPresenter presenter) { g_menuPresenter = presenter; }

void CXFormOverlayManager::OnRightDown(CWidget** handled, tCPointF point) {
  // An active highlight placement swallows the click, so it neither opens the menu nor ends the
  // transform.
  if (m_highlights.IsPlacementActive()) {
    *handled = m_widget;
    return;
  }
  if (!IsActive() || !m_canvas || !m_widget) return;
  *handled = m_widget;
  // A click that meets neither frame nor ring ends the transform directly, without sending kCommit
  // or kCancel first.
  if (HitTest(point) == kHitNothing) {
    EndTransform(m_target, 1);
    return;
  }
  XFormMenuPresenter presenter = GetXFormMenuPresenter();
  if (!presenter) return;
  // Built anew for each opening; the menu holds on to it until its choice.
  CTextList* list = &m_menuEntries;
  list->Clear();
  // Both arrays die when this method returns, so the presenter must take what it needs from them
  // during the call; only the entry list lives on.
  tCArray<int> checked;
  tCArray<int> disabled;
  const XFormRecord& first = m_initial;
  const XFormRecord& now = m_current;
  AddEntry(list, kEntryCommit);
  AddEntry(list, kEntryCancel);
  if (first.flags & XFormRecord::kMayFlip) {
    AddEntry(list, kEntrySeparator);
    AddEntry(list, kEntryFlipX);
    AddEntry(list, kEntryFlipY);
    if (now.flipX) checked.Add(static_cast<int>(kEntryFlipX));
    if (now.flipY) checked.Add(static_cast<int>(kEntryFlipY));
  }
  if (first.flags & (XFormRecord::kMayMove | XFormRecord::kMayRotate | XFormRecord::kMayScale)) {
    AddEntry(list, kEntrySeparator);
    int counted = 0;
    int enabled = 0;
    const auto reset = [&](uint32_t entry, bool unchanged) {
      AddEntry(list, entry);
      ++counted;
      if (unchanged)
        disabled.Add(static_cast<int>(entry));
      else
        ++enabled;
    };
    // The comparisons are exact, so a value brought back only nearly to its start still counts as
    // changed and keeps its reset enabled.
    if (first.flags & XFormRecord::kMayMove) reset(kEntryResetPosition, now.offset == first.offset);
    if (first.flags & XFormRecord::kMayScale)
      reset(kEntryResetScale, now.scaleX == first.scaleX && now.scaleY == first.scaleY);
    if (first.flags & XFormRecord::kMayRotate)
      reset(kEntryResetRotation, now.rotation == first.rotation);
    if (counted > 1) {
      AddEntry(list, kEntrySeparator);
      AddEntry(list, kEntryResetAll);
      // With move and scale allowed and only the offset changed, counted is 2 and enabled is 1:
      // resetting all would do no more than the position entry, so it is disabled.
      if (enabled <= 1) disabled.Add(static_cast<int>(kEntryResetAll));
    }
  }
  presenter(list, &checked, &disabled, this);
}

int CXFormOverlayManager::OnMenuCommand(int menuId, uint32_t entry) {
  if (menuId != kMenuId) return 0;
  const int changing = m_changing;
  m_changing = 0;
  switch (entry) {
    case kEntryCommit:
      EndWith(kCommit);
      break;
    case kEntryCancel:
      Cancel();
      break;
    case kEntryFlipX:
      m_current.flipX = m_current.flipX ? 0 : 1;
      ApplyChange(kKeyStep, 1);
      break;
    case kEntryFlipY:
      m_current.flipY = m_current.flipY ? 0 : 1;
      ApplyChange(kKeyStep, 1);
      break;
    case kEntryResetAll:
      // Copies the whole record, so the flips go back too, unlike with the single resets.
      m_current = m_initial;
      ApplyChange(kKeyStep, 1);
      break;
    case kEntryResetPosition:
      m_current.offset = m_initial.offset;
      ApplyChange(kKeyStep, 1);
      break;
    case kEntryResetScale:
      m_current.scaleX = m_initial.scaleX;
      m_current.scaleY = m_initial.scaleY;
      ApplyChange(kKeyStep, 1);
      break;
    case kEntryResetRotation:
      m_current.rotation = m_initial.rotation;
      ApplyChange(kKeyStep, 1);
      break;
    default:
      break;
  }
  // The step may have set the flag again, and frame and handles are not drawn while it is 1. It is
  // cleared for this update, then gets back its value from before the choice.
  m_changing = 0;
  UpdateHandles(1);
  m_changing = changing;
  return 2;
}
