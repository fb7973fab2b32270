/*
 * Runs the preferences dialog: it builds the pages from the page table, stacks them in a scrolling
 * column and stores them when the dialog is closed with OK. BuildControls finds the view and
 * column before the scroll bar and pages that depend on them, and Refresh then loads the settings.
 * Pages call back into the pane, through LayoutPages when they collapse or expand and
 * SetRestartNeeded when a stored change needs a restart. The menu works on all pages at once, and
 * its reset goes through a question whose answer returns to OnControlEvent.
 */
#include "ui/preferences/PreferencesPane.h"

#include <algorithm>

#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/widgets/PanePlacement.h"
#include "framework/widgets/XFormWidget.h"
#include "settings/PersistencyManager.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/ScrollBar.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"
#include "ui/preferences/PreferenceEntry.h"
#include "ui/preferences/PreferencesPageTable.h"
#include "ui/preferences/PopupMenuAtCursor.h"

CTN3PreferencesPane::CTN3PreferencesPane() : m_pages(-1) {
  m_layoutId = kPaneId;
  m_titleStringId = kPaneId;
  m_resizable = 1;
  m_minBodyHeight = kMinimumBodyHeight;
  m_modal = 1;
  m_releaseAfterClose = 1;
}

CTN3PreferencesPane::~CTN3PreferencesPane() {
  m_scrollBar.reset();
  DeletePages();
}

void CTN3PreferencesPane::DeletePages() {
  for (int i = 0; i < m_pages.GetCount(); ++i) delete m_pages[i];
  m_pages.RemoveAll();
}

int CTN3PreferencesPane::DestroyWidgets() {
  // The controls point into the widgets: they go first.
  m_scrollBar.reset();
  DeletePages();
  m_columnWidget = nullptr;
  m_viewWidget = nullptr;
  return CTN3ControlPane::DestroyWidgets();
}

CTN2Control* CTN3PreferencesPane::FindOtherControl(int id) {
  // The scroll bar is held apart from m_controls, so it is matched by its id here.
  return m_scrollBar && m_scrollBar->GetControlId() == id ? m_scrollBar.get() : nullptr;
}

int CTN3PreferencesPane::BuildControls(int64_t, int64_t) {
  m_viewWidget = m_body ? m_body->FindChildById(kViewId) : nullptr;
  m_columnWidget = m_viewWidget ? m_viewWidget->FindChildById(kColumnId) : nullptr;
  // The error is reported but the answer is 0. The page list stays empty, and LayoutPages and
  // BuildPages test for the column, so later calls find nothing to arrange.
  if (!m_columnWidget) {
    ReportError(kResultCreateFailed, AppString(kLayoutMissingString));
    return 0;
  }
  if (CWidget* button = m_body->FindChildById(kMenuButtonId))
    m_controls.Bind<CTN3PushButton>(button, this, kMenuButtonLook, kMenuButtonId);
  if (CWidget* track = m_body->FindChildById(kScrollBarId)) {
    m_scrollBar = BindScrollBar(track, this, m_viewWidget, m_columnWidget, kScrollBarId);
    if (!m_scrollBar) return kResultCreateFailed;
  }
  BuildPages(0);
  if (CTN3UIManager* manager = GetUIManager()) ApplyTint(manager->GetInterfaceTint(), 0);
  return 0;
}

int CTN3PreferencesPane::BuildPages(int update) {
  if (!m_columnWidget) return kResultResourceNotFound;
  // The pages hold controls bound to widgets in the column, so they go before its children.
  DeletePages();
  m_columnWidget->DeleteChildren();
  int widest = 0;
  for (const SPreferencesPage& row : PreferencesPageTable()) {
    if (!IsPageShown(row)) continue;
    CTN3PreferenceEntry* page = row.construct();
    if (!page) continue;
    // Each page starts collapsed. One that cannot be created is deleted and the loop goes on, so a
    // single bad layout does not cost the other pages.
    if (page->Create(m_columnWidget, this, 1) || m_pages.Add(page)) {
      delete page;
      continue;
    }
    widest = std::max(widest, page->GetContentWidth());
  }
  // The pane is as wide as the widest content plus the scroll bar: 300 and 16 give 316. A width of
  // 0 is not applied.
  if (m_scrollBar && m_scrollBar->GetWidget()) widest += m_scrollBar->GetWidget()->GetWidth();
  if (widest > 0) SetWidth(widest, 0);
  LayoutPages(0, update);
  return 0;
}

int CTN3PreferencesPane::FindPageIndex(int pageId) const {
  for (int i = 0; i < m_pages.GetCount(); ++i)
    if (m_pages[i]->GetPageId() == pageId) return i;
  return -1;
}

// Moves the pages from start downwards, sets the column's height to match, then corrects the
// scroll position. Pages above start keep their places, so they must already be stacked.
void CTN3PreferencesPane::LayoutPages(int start, int update) {
  if (!m_columnWidget) return;
  const int count = m_pages.GetCount();
  // FindPageIndex answers -1 for a page that is not listed; that becomes 0 and restacks the whole
  // column. An empty list also gives 0.
  start = std::clamp(start, 0, std::max(count - 1, 0));
  const bool fromLast = count > 0 && start == count - 1;
  int y = 0;
  // Continues below the nearest earlier page that has a frame: a bottom of 80 gives 81. Without
  // one the stack starts at 0.
  for (int i = start - 1; i >= 0; --i)
    if (CWidget* frame = m_pages[i]->GetFrame()) {
      y = frame->GetFrame().bottom + 1;
      break;
    }
  for (int i = start; i < count; ++i) {
    CWidget* frame = m_pages[i]->GetFrame();
    // A hidden page takes no room, and the next one moves up into its place.
    if (!frame || !frame->IsVisible()) continue;
    frame->SetY(static_cast<float>(y), 0);
    y = frame->GetFrame().bottom + 1;
  }
  m_columnWidget->SetHeight(static_cast<float>(y), 0);
  // No gap below a column scrolled past its end, none above a short one.
  const int viewHeight = m_viewWidget ? m_viewWidget->GetHeight() : 0;
  const int columnHeight = m_columnWidget->GetHeight();
  if (columnHeight > viewHeight) {
    // In a view of 400, a column at -500 that shrinks to 600 has its bottom at 100; it moves to
    // 400 - 600 = -200, which puts the bottom at 400 again.
    if (m_columnWidget->GetFrame().bottom < viewHeight)
      m_columnWidget->SetY(static_cast<float>(viewHeight - columnHeight), 0);
  } else {
    m_columnWidget->SetY(0.0f, 0);
  }
  if (m_scrollBar) {
    if (fromLast) {
      m_scrollBar->UpdateThumbSize(0);
      m_scrollBar->SyncThumbToContent(0);
    } else {
      m_scrollBar->ClampContentPosition(0);
    }
  }
  if (update && m_content) m_content->Present();
}

void CTN3PreferencesPane::ExpandPages(int pageId, int expand, int update) {
  // Relayout is 0 so that the pages only change height here; one LayoutPages below then places
  // them all.
  for (int i = 0; i < m_pages.GetCount(); ++i)
    if (pageId == -1 || m_pages[i]->GetPageId() == pageId) m_pages[i]->SetCollapsed(!expand, 0);
  if (pageId == -1 && m_columnWidget) m_columnWidget->SetY(0.0f, 0);
  LayoutPages(0, update);
}

int CTN3PreferencesPane::Refresh(int, int, int64_t, int64_t) {
  // Cleared on each opening, so only changes stored from this one can raise the notice.
  m_restartNeeded = 0;
  for (int i = 0; i < m_pages.GetCount(); ++i) m_pages[i]->LoadSettings();
  if (m_frame) {
    PanePlacement placement;
    placement.xCentre = 1;
    placement.yCentre = 1;
    m_frame->PlaceOnScreen(placement, kPlacementMainWindow, 0);
  }
  return 0;
}

int CTN3PreferencesPane::Accept(int buttonId) {
  // A negative id also passes -1 as the last value, and OnClosed stores only when its second value
  // is 0.
  return Close(0, 1, buttonId, buttonId < 0 ? -1 : 0);
}

int CTN3PreferencesPane::OnClosed(int64_t first, int64_t second) {
  if (first != kOkId || second != 0) return 0;
  // Every page is stored before the flag is tested, so several changes that need a restart give
  // one notice.
  for (int i = 0; i < m_pages.GetCount(); ++i) m_pages[i]->StoreSettings();
  if (m_restartNeeded) ShowRestartNotice();
  return 0;
}

void CTN3PreferencesPane::ShowRestartNotice() {
  CTN3UIManager* manager = GetUIManager();
  if (!manager) return;
  CTN3YesNoDialogSetup notice;
  notice.captionId = kRestartNotice;
  notice.message = AppString(kRestartNoticeText);
  notice.yesLabelId = kOkButtonText;
  notice.singleButton = 1;
  notice.requester = this;
  manager->ExecuteCommand(kYesNoCommand, CommandParameter::Record(&notice), this);
}

void CTN3PreferencesPane::AskToReset() {
  CTN3UIManager* manager = GetUIManager();
  if (!manager) return;
  CTN3YesNoDialogSetup question;
  question.captionId = kResetQuestion;
  std::u16string text(AppString(kResetQuestionText).View());
  // The text marks its line breaks with @, so "one@two" is shown on two lines.
  std::replace(text.begin(), text.end(), u'@', u'\n');
  question.message = tCString(text.c_str(), static_cast<int>(text.size()));
  question.yesLabelId = kResetButtonText;
  question.noLabelId = kKeepButtonText;
  question.requester = this;
  manager->ExecuteCommand(kYesNoCommand, CommandParameter::Record(&question), this);
}

void CTN3PreferencesPane::ResetPreferences() {
  CTN3UIManager* manager = GetUIManager();
  if (CTN3PersistencyManager* settings = manager ? manager->GetPersistencyManager() : nullptr)
    settings->ResetPreferences();
}

int CTN3PreferencesPane::OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int) {
  if (code == kMessageInterfaceClosing) {
    DestroyWidgets();
    return 0;
  }
  if (code != kMessageQuestionAnswered) return 0;
  const auto* dialog = dynamic_cast<const CTN3Pane*>(sender);
  // The restart notice names this pane as requester too, so the question's id is compared as well
  // as the answer: only a 1 to the reset question resets anything.
  if (dialog && dialog->GetQuestionId() == kResetQuestion && payload == 1) ResetPreferences();
  return 0;
}

int CTN3PreferencesPane::OnControlClicked(CTN2Control* control, int64_t) {
  if (!control || control->GetControlId() != kMenuButtonId) return 0;
  ShowPopupMenuAtCursor(kMenuId, this);
  return 0;
}

int CTN3PreferencesPane::OnMenuItemChosen(int menu, int item) {
  if (menu != kMenuId) return 0;
  if (item == kExpandAllItem) ExpandPages(-1, 1, 1);
  if (item == kCollapseAllItem) ExpandPages(-1, 0, 1);
  if (item == kResetItem) AskToReset();
  // Any item of this menu counts as handled, even one that matches none of the three; other menus
  // answer 0 above.
  return kResultHandled;
}

int CTN3PreferencesPane::OnBodyResized() {
  if (m_scrollBar) m_scrollBar->OnResize(1);
  return 0;
}

int CTN3PreferencesPane::OnTintChanged(uint32_t colour) {
  for (int i = 0; i < m_pages.GetCount(); ++i) m_pages[i]->ApplyInterfaceColour(colour);
  if (m_scrollBar) m_scrollBar->SetTint(colour, 0);
  return 0;
}
