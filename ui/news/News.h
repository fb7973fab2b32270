#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/Array.h"
#include "framework/base/WideString.h"
#include "update/NewsMarkup.h"
#include "ui/kit/ControlPane.h"

class CTN3NewsBundle;
class CTN3ScrollBar;
class CWidget;

// The news pane: opening it asks the update server whether a newer version
// exists, showing a waiting view with a bouncing light until the reply
// comes; then a status line, the download button and the server's news
// items in a scrolling list. An item may open a web address (http and
// https only) and run one of the few commands news may run; closing the
// pane cancels a query still under way. UI thread only.
class CTN3News : public CTN3ControlPane {
 public:
  static constexpr int kPaneId = 128100;
  static constexpr int kCloseButtonId = 128102;
  static constexpr int kLinkButtonId = 128103;
  static constexpr int kWaitingViewId = 128110;
  static constexpr int kWaitingBackgroundId = 128111;
  static constexpr int kWaitingTextId = 128112;
  static constexpr int kCancelButtonId = 128113;
  static constexpr int kAnimationId = 128114;
  static constexpr int kNewsViewId = 128130;
  static constexpr int kTitleTextId = 128136;
  static constexpr int kStatusTextId = 128137;
  static constexpr int kDownloadButtonId = 128138;
  static constexpr int kListViewId = 128140;
  static constexpr int kListContentId = 128141;
  static constexpr int kScrollBarId = 128142;
  static constexpr int kItemResource = 128150;
  static constexpr int kItemKeywordChildId = 128151;
  static constexpr int kItemLabelId = 128153;

  static constexpr int kLinkAddressString = static_cast<int>(0xB2D05E07u);
  static constexpr int kDownloadAddressString = static_cast<int>(0xB2D05E0Bu);
  static constexpr int kCancelLabelString = static_cast<int>(0xB2D05E0Fu);
  static constexpr int kCloseLabelString = static_cast<int>(0xB2D05E10u);
  static constexpr int kButtonAddressFailedString = static_cast<int>(0xB2D05F04u);
  static constexpr int kItemAddressFailedString = static_cast<int>(0xB2D05F0Au);
  static constexpr int kNewerVersionString = static_cast<int>(0xB2D05FC4u);
  static constexpr int kUpToDateString = static_cast<int>(0xB2D05FC5u);
  static constexpr int kNoVersionString = static_cast<int>(0xB2D05FC6u);
  static constexpr int kDownloadLabelString = static_cast<int>(0xB2D05FC7u);
  static constexpr int kNoBundleString = static_cast<int>(0xB2D05FC9u);
  static constexpr int kVersionString = 100;
  // The light of the waiting view moves on this often.
  static constexpr uint32_t kWaitStepMilliseconds = 250;
  // The light's colour when the tint is too pale or too grey to show.
  static constexpr uint32_t kPaleLight = 0xFFD0D0D0u;

  // The states of the pane.
  enum { kNeverShown = -1, kWaiting = 0, kShowingReply = 1 };

  CTN3News();
  ~CTN3News() override;

  int BuildControls(int64_t first, int64_t second) override;
  // An open value names a bundle to show at once; 0 shows the waiting view.
  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  // A pane that waits starts the query.
  int OnOpened() override;
  // Cancels a query under way; the close goes ahead.
  int OnClosing(int transition, int redraw, int64_t first, int64_t second) override;
  // A close value carrying a news item's command runs it.
  int OnClosed(int64_t first, int64_t second) override;
  int OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int OnControlClicked(CTN2Control* control, int64_t payload) override;
  int OnTintChanged(uint32_t colour) override;
  CTN2Control* FindOtherControl(int id) override;
  int DestroyWidgets() override;

  // 22 without the news view or the waiting view.
  int ShowNews(int reply, const CTN3NewsBundle* bundle, int present);
  // 6 for a null bundle.
  int UpdateHeader(const CTN3NewsBundle* bundle, int present);
  int ShowServerMessage(int stringId);
  // Builds the item list from the bundle's news text.
  int ParseMarkup(const CTN3NewsBundle& bundle, int present);
  int ClearItems(int present);
  int LayoutItems(int present);

  int GetState() const { return m_state; }
  int GetItemCount() const { return m_itemWidgets.GetCount(); }
  CWidget* GetItemWidget(int index) const { return m_itemWidgets[index]; }
  int GetItemButtonCount() const { return m_itemButtons.GetCount(); }
  CTN2Control* GetItemButton(int index) const { return m_itemButtons.GetAt(index); }
  const tCArray<tCString>& GetItemAddresses() const { return m_itemAddresses; }
  CWidget* GetListContent() const { return m_listContent; }
  CTN3ScrollBar* GetScrollBar() const { return m_scrollBar.get(); }

  static int OnWaitTick(intptr_t pane, CWidget* widget);

 private:
  int BuildWaitingView();
  void SetTitle();
  int OnItemClick(CWidget* label);
  // Opens the address of the link or download button's string.
  void OpenStringAddress(int stringId);
  int AddItem(const SNewsItem& item);

  CTN3ControlList m_itemButtons;
  tCArray<CWidget*> m_itemWidgets;
  tCArray<tCString> m_itemAddresses;
  int m_state = kNeverShown;
  CWidget* m_listContent = nullptr;
  CWidget* m_listView = nullptr;
  std::unique_ptr<CTN3ScrollBar> m_scrollBar;
};

// Gives the pane factory the news pane; the program calls it once when
// its interface starts.
void RegisterNewsPanes();
