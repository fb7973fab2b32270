// Opening a popup menu for a request, and the custom data the requester
// finds again.
#include "framework/app/AppBase.h"
#include "framework/app/WinWindow.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/widgets/Widget.h"
#include "ui/kit/MenuManager.h"
#include "ui/manager/UIManager.h"

namespace {

// Opens a popup menu and keeps what the later choice needs. ShowPopupMenu copies the request's
// custom data and id lists, loads the description unless a prebuilt one is given, builds the
// platform menu and tracks it at the point that MenuPoint works out. The system pointer is shown
// from ShowPointer until EndPointer, which a failure here or the closing message in OnMenuClosed
// calls. The built menu and the custom data stay in members after the call, because the choice
// arrives through the message loop.
tCPoint AnchorPoint(const tCRect& frame, int placement) {
  const tCPoint centre = frame.Centre();
  switch (placement) {
    case CTN3MenuInfo::kTopLeft: return {frame.left, frame.top};
    case CTN3MenuInfo::kTopCentre: return {centre.x, frame.top};
    case CTN3MenuInfo::kTopRight: return {frame.right, frame.top};
    case CTN3MenuInfo::kLeftMiddle: return {frame.left, centre.y};
    case CTN3MenuInfo::kCentre: return centre;
    case CTN3MenuInfo::kRightMiddle: return {frame.right, centre.y};
    case CTN3MenuInfo::kBottomLeft: return {frame.left, frame.bottom};
    case CTN3MenuInfo::kBottomCentre: return {centre.x, frame.bottom};
    case CTN3MenuInfo::kBottomRight: return {frame.right, frame.bottom};
    default: return {0, 0};
  }
}

// Picks the platform flags for the corner of the menu that sits on the point; 0, the top left
// corner, also serves values not listed.
uint32_t AlignmentFlags(int alignment) {
  switch (alignment) {
    case CTN3MenuInfo::kMenuTopRight: return platform::kMenuAlignRight;
    case CTN3MenuInfo::kMenuBottomLeft: return platform::kMenuAlignBottom;
    case CTN3MenuInfo::kMenuBottomRight:
      return platform::kMenuAlignRight | platform::kMenuAlignBottom;
    default: return 0;
  }
}

// Where the request opens the menu, in screen pixels.
tCPoint MenuPoint(const CTN3MenuInfo& request) {
  // The anchor's frame is in its parent's coordinates, so the parent converts the point; an anchor
  // without a parent is used as it stands. The offset is added after the conversion.
  if (CWidget* anchor = request.anchorWidget) {
    tCPoint point = AnchorPoint(anchor->GetFrame(), request.anchorPlacement);
    if (CWidget* parent = anchor->GetParent()) parent->LocalToRootPoint(point);
    return {point.x + request.anchorOffset.x, point.y + request.anchorOffset.y};
  }
  // Only x tells whether a position was given: -1 means none, and y is not looked at.
  if (request.screenPosition.x != -1) return request.screenPosition;
  tCPoint pointer;
  if (CAppBase* app = GetApp()) app->GetCursorPos(pointer);
  return pointer;
}

}  // namespace

const CTN3MenuCustomData* CTN3MenuManager::FindCustomData(int32_t key) const {
  return ::FindCustomData(m_customData, key);
}

int CTN3MenuManager::ShowPopupMenu(const CTN3MenuInfo* request, tCCmdTarget* requester) {
  if (!request) {
    ReportError(kResultBadParameter, GetText(kFailureDetailString));
    return 0;
  }
  m_customData.RemoveAll();
  m_customData.Copy(request->customData);
  m_keptCheckedIds.RemoveAll();
  // Working copies, because LoadMenuDescription adds the values it finds to them and the request's
  // own lists are not to grow.
  tCArray<int> checked;
  tCArray<int> disabled;
  if (request->checkedIds) {
    checked.Copy(*request->checkedIds);
    if (request->keepCheckedIds) m_keptCheckedIds.Copy(*request->checkedIds);
  }
  if (request->disabledIds) disabled.Copy(*request->disabledIds);
  CTextList* description = request->prebuiltMenu;
  if (!description &&
      LoadMenuDescription(request->descriptionId, &description, &checked, &disabled, tCString()))
    return 0;

  ShowPointer();
  if (!requester) {
    EndPointer();
    ReportError(kResultBadParameter, GetText(kFailureDetailString));
    return 0;
  }
  // The previous menu goes with its records: a menu closed without a
  // choice left them behind.
  if (m_popupMenu) platform::DestroyMenu(m_popupMenu);
  // The records go after the old menu, whose data are their addresses, and before BuildMenu lists
  // the new ones.
  FreeMenuData();
  m_popupMenu = BuildMenu(description, &checked, &disabled, requester, 1);
  if (!m_popupMenu) {
    EndPointer();
    ReportError(kResultBadParameter, GetText(kFailureDetailString));
    return 0;
  }
  for (int i = 0; i < disabled.GetCount(); ++i) SetItemEnabled(0, disabled[i], m_popupMenu);
  for (int i = 0; i < checked.GetCount(); ++i) SetItemChecked(1, checked[i], m_popupMenu);
  const tCPoint point = MenuPoint(*request);
  CWinWindow* main = GetMainWindow();
  // A display's menu stays open after the call; its closing message ends
  // the pointer's showing.
  if (!platform::TrackPopupMenu(m_popupMenu, AlignmentFlags(request->alignment), point.x,
                                point.y, main ? main->GetHandle() : 0))
    EndPointer();
  return 0;
}

int CTN3MenuManager::OnMenuClosed(const platform::Message* message) {
  if (message && message->message == platform::kMessageMenuClosed) EndPointer();
  return 0;
}

// The flag pairs one Begin with one End: a request made while the pointer is already shown does
// not begin the guard again.
void CTN3MenuManager::ShowPointer() {
  if (m_pointerShown) return;
  m_pointerGuard.Begin();
  m_pointerShown = true;
  if (CTN3UIManager* manager = GetOwningUIManager()) manager->SetPopupMenuShown(1);
}

void CTN3MenuManager::EndPointer() {
  if (!m_pointerShown) return;
  m_pointerGuard.End();
  m_pointerShown = false;
  if (CTN3UIManager* manager = GetOwningUIManager()) manager->SetPopupMenuShown(0);
}
