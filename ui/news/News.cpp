/*
 * Switches the news pane between its waiting view and the server's reply, and turns clicks into
 * web pages or commands. BuildControls finds the widgets and makes the controls; Refresh then
 * picks a view through ShowNews, which sets m_state. OnOpened sends the query if that state is
 * kWaiting, and the answer comes back through OnControlEvent into ShowNews again, which fills the
 * header and the item list. An item's command travels in the pane's close values, so OnClosed runs
 * it rather than the click.
 */
#include "ui/news/News.h"

#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/base/ShowMessage.h"
#include "framework/widgets/PanePlacement.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/ScrollBar.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/UIManager.h"
#include "ui/news/NewsText.h"
#include "update/NewsBundle.h"
#include "update/NewsCommands.h"
#include "update/UpdateMessages.h"
#include "update/WebAddress.h"

namespace {

constexpr tChar kNewerVersionFallback[] = u"Download New Version";

}  // namespace

CTN3News::CTN3News() : m_itemWidgets(-1), m_itemAddresses(-1) {
  m_layoutId = kPaneId;
  m_titleStringId = kPaneId;
  // The frame's own button strip would add OK and Cancel: the pane takes
  // the input as a modal one once it is built.
  m_modal = 0;
}

// Once this body has run, a virtual call from the base destructor no longer reaches this class's
// DestroyWidgets, so the controls are let go here.
CTN3News::~CTN3News() {
  m_scrollBar.reset();
  m_itemButtons.Clear();
}

int CTN3News::DestroyWidgets() {
  // The controls point into the widgets: they go first.
  m_scrollBar.reset();
  m_itemButtons.Clear();
  m_itemWidgets.RemoveAll();
  m_itemAddresses.RemoveAll();
  // Both are borrowed from the body's widget tree. LayoutItems and ClearItems test the content
  // pointer, so it must not outlive the widgets.
  m_listContent = nullptr;
  m_listView = nullptr;
  return CTN3ControlPane::DestroyWidgets();
}

// The scroll bar and the item buttons are held outside m_controls. The item buttons share
// kItemLabelId, so an id alone does not tell one item from another.
CTN2Control* CTN3News::FindOtherControl(int id) {
  if (m_scrollBar && m_scrollBar->GetControlId() == id) return m_scrollBar.get();
  return m_itemButtons.Find(id);
}

int CTN3News::BuildControls(int64_t, int64_t) {
  if (!m_body) return kResultResourceNotFound;
  CWidget* newsView = m_body->FindChildById(kNewsViewId);
  // SetTitle and BuildWaitingView use these two views without testing them, so the build stops
  // here if either is missing.
  if (!newsView || !m_body->FindChildById(kWaitingViewId)) return kResultResourceNotFound;
  m_modal = 1;
  if (m_frame) m_frame->SetKeyDownHandler(CloseOnEnterOrEscape, reinterpret_cast<intptr_t>(this));
  if (CWidget* close = m_body->FindChildById(kCloseButtonId))
    m_controls.Bind<CTN3PushButton>(close, this, kCloseLabelString, kCloseButtonId);
  if (CWidget* link = m_body->FindChildById(kLinkButtonId))
    m_controls.Bind<CTN3PushButton>(link, this, kLinkButtonId, kLinkButtonId);
  SetTitle();
  if (CWidget* download = m_body->FindChildById(kDownloadButtonId)) {
    // Starts inactive with the up-to-date label; UpdateHeader activates it when a bundle reports
    // an update.
    if (auto* button =
            m_controls.Bind<CTN3PushButton>(download, this, kUpToDateString, kDownloadButtonId))
      button->SetActive(0, 1, 0);
  }
  m_listContent = newsView->FindChildById(kListContentId);
  m_listView = newsView->FindChildById(kListViewId);
  CWidget* track = m_body->FindChildById(kScrollBarId);
  if (m_listContent && m_listView && track) {
    CTN3ScrollBarConstruction construction;
    construction.view = m_listView;
    construction.content = m_listContent;
    auto bar = std::unique_ptr<CTN3ScrollBar>(new (std::nothrow) CTN3ScrollBar());
    if (!bar) return kResultCreateFailed;
    // The local pointer owns the bar until Create succeeds, so a failed return frees it and
    // m_scrollBar stays null.
    if (bar->Create(track, this, PayloadOf(&construction), kScrollBarId)) return kResultCreateFailed;
    CTN3ControlList::LetEventsThrough(track);
    m_scrollBar = std::move(bar);
  }
  return BuildWaitingView();
}

// Version fields are joined in the order 1, then 0: "A" in field 1 and "B" in field 0 append "A
// B". If either is empty, the title stands alone.
void CTN3News::SetTitle() {
  auto* title = dynamic_cast<CTxWidget*>(m_body->FindChildById(kNewsViewId)->FindChildById(kTitleTextId));
  if (!title) return;
  tCString text = NewsText(kTitleTextId);
  const tCString version = NewsText(kVersionString, 1);
  const tCString generation = NewsText(kVersionString, 0);
  if (!version.IsEmpty() && !generation.IsEmpty()) text += version + u" " + generation;
  title->SetText(text, 0, 0);
}

int CTN3News::Refresh(int, int, int64_t first, int64_t second) {
  m_controls.ResetHighlights();
  if (CTN3UIManager* manager = GetUIManager()) ApplyTint(manager->GetInterfaceTint(), 0);
  if (m_frame) {
    PanePlacement placement;
    placement.xCentre = 1;
    placement.yCentre = 1;
    m_frame->PlaceOnScreen(placement, kPlacementMainWindow, 0);
  }
  // Either value being non-zero selects the reply view, but the bundle is read from the first.
  if (first || second) return ShowNews(1, PointerOf<CTN3NewsBundle>(first), 0);
  return ShowNews(0, nullptr, 0);
}

int CTN3News::OnOpened() {
  // If ShowNews found a view missing, the state is still kNeverShown and no query goes out.
  if (m_state == kWaiting) SendToBackbone(kMessageCheckForUpdates, this, 0);
  return 0;
}

int CTN3News::OnClosing(int, int, int64_t, int64_t) {
  SendToBackbone(kMessageCancelUpdateQuery, this, 0);
  return 0;
}

// A second value of -1 marks the first as a command; the close button passes 0 and runs nothing.
// The cast keeps the low 32 bits, so an id such as 0x80000001, sent as a negative number, comes
// back unchanged.
int CTN3News::OnClosed(int64_t first, int64_t second) {
  const auto command = static_cast<uint32_t>(first);
  if (second != -1 || !IsNewsItemCommand(command)) return 0;
  if (CTN3UIManager* manager = GetUIManager())
    manager->ExecuteCommand(command, CommandParameter(), nullptr);
  return 0;
}

int CTN3News::OnControlEvent(uint32_t code, tCCmdTarget*, int64_t payload, int) {
  // Both pass on to the other open panes.
  if (code == kMessageUpdateResult) ShowNews(1, PointerOf<CTN3NewsBundle>(payload), 1);
  // A failure shows its message and leaves m_state and the visible view as they were.
  if (code == kMessageUpdateFailure) ShowServerMessage(static_cast<int32_t>(payload));
  return 0;
}

int CTN3News::ShowNews(int reply, const CTN3NewsBundle* bundle, int present) {
  CWidget* newsView = m_body ? m_body->FindChildById(kNewsViewId) : nullptr;
  CWidget* waitingView = m_body ? m_body->FindChildById(kWaitingViewId) : nullptr;
  if (!newsView || !waitingView) return kResultResourceNotFound;
  m_state = reply;
  // A reply without a bundle still switches to the news view; the header and list keep what they
  // held.
  if (reply && !bundle) ReportError(kResultBadParameter, NewsText(kNoBundleString));
  if (reply && bundle) {
    // Filled without drawing, like the visibility changes below, so that one Present at the end
    // shows the finished view.
    UpdateHeader(bundle, 0);
    ParseMarkup(*bundle, 0);
  }
  waitingView->SetVisible(reply ? 0 : 1, 0);
  newsView->SetVisible(reply ? 1 : 0, 0);
  // The status line and the download button stand beside the news view.
  for (const int id : {kStatusTextId, kDownloadButtonId, kScrollBarId})
    if (CWidget* widget = m_body->FindChildById(id)) widget->SetVisible(reply ? 1 : 0, 0);
  if (CWidget* cancel = m_body->FindChildById(kCancelButtonId)) cancel->SetVisible(reply ? 0 : 1, 0);
  if (CWidget* lights = m_body->FindChildById(kAnimationId)) lights->SetVisible(reply ? 0 : 1, 0);
  if (present && m_content) m_content->Present();
  return 0;
}

int CTN3News::UpdateHeader(const CTN3NewsBundle* bundle, int present) {
  if (!bundle) return kResultBadParameter;
  auto* status = dynamic_cast<CTxWidget*>(m_body ? m_body->FindChildById(kStatusTextId) : nullptr);
  auto* download = dynamic_cast<CTN3PushButton*>(FindControl(kDownloadButtonId));
  if (bundle->updateAvailable) {
    if (status) {
      const tCString version =
          bundle->latestVersion.IsEmpty() ? NewsText(kNoVersionString) : bundle->latestVersion;
      status->SetText(NewsText(kNewerVersionString) + version, 0, 0);
    }
    if (download) {
      // Read raw so that the unset mark can be seen: a label starting with "%%" becomes the
      // built-in fallback text.
      const tCString label = RawNewsText(kDownloadLabelString);
      download->SetLabelTextAndFit(IsUnsetText(label) ? tCString(kNewerVersionFallback) : label, 0);
      download->SetActive(1, 1, 0);
    }
  } else {
    if (status) status->SetText(NewsText(kUpToDateString), 0, 0);
    if (download) {
      download->SetLabelTextAndFit(NewsText(kUpToDateString), 0);
      download->SetActive(0, 1, 0);
    }
  }
  if (present && m_content) m_content->Present();
  return 0;
}

int CTN3News::OnControlClicked(CTN2Control* control, int64_t) {
  if (!control) return 0;
  switch (control->GetControlId()) {
    case kCloseButtonId:
    case kCancelButtonId:
      Close(1, 1, 0, 0);
      return kResultHandled;
    case kLinkButtonId:
      OpenStringAddress(kLinkAddressString);
      return kResultHandled;
    case kDownloadButtonId:
      OpenStringAddress(kDownloadAddressString);
      return kResultHandled;
    case kItemLabelId:
      return OnItemClick(control->GetWidget());
    default:
      return 0;
  }
}

void CTN3News::OpenStringAddress(int stringId) {
  // The raw text keeps its "%%" mark, so an unset address does nothing, without an error.
  const tCString address = RawNewsText(stringId);
  if (IsUnsetText(address)) return;
  if (const int result = OpenWebAddress(address))
    ReportError(result, NewsText(kButtonAddressFailedString));
}

int CTN3News::OnItemClick(CWidget* label) {
  if (!label) return kResultHandled;
  // User value 0 counts from 1, with 0 for no address: a value of 3 opens m_itemAddresses[2].
  const int32_t address = label->GetUserValue(0);
  if (address > 0 && address <= m_itemAddresses.GetCount()) {
    if (const int result = OpenWebAddress(m_itemAddresses[address - 1]))
      ReportError(result, NewsText(kItemAddressFailedString));
  }
  const auto command = static_cast<uint32_t>(label->GetUserValue(1));
  // An item with both an address and a command opens the page first, then closes the pane with the
  // command. One with an address alone leaves the pane open.
  if (IsNewsItemCommand(command)) Close(1, 1, static_cast<int32_t>(command), -1);
  return kResultHandled;
}

int CTN3News::ShowServerMessage(int stringId) {
  ShowMessage(NewsText(stringId), u"Message");
  return 0;
}

void RegisterNewsPanes() { RegisterPaneClass(CTN3News::kPaneId, ConstructPane<CTN3News>); }
