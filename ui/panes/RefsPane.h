#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "content/references/ReferenceWindow.h"
#include "ui/kit/ControlPane.h"

class CTN2Button;
class CTN3PushButton;
class CTN3ReferenceManager;
class CTN3ScrollBar;

// The list of the painting's reference pictures: one row per reference
// window, in the reference manager's order, with a thumbnail drawn through
// the window, a button that shows or hides it and one that opens its menu;
// below them a button that loads another picture and the pane's menu. The
// pane keeps no reference data: it reads the manager's list and follows
// the notices of the manager and the windows. A row's window is used only
// while the manager still lists it; a row whose window went is dropped.
// UI thread only.
class CTN3RefsPane : public CTN3ControlPane {
 public:
  static constexpr int kPaneId = 124200;
  static constexpr int kStateTag = static_cast<int>(0xFF003E8Fu);
  static constexpr int kTitleLoadButtonId = 124205;
  static constexpr int kViewportId = 124209;
  static constexpr int kListId = 124210;
  static constexpr int kRowId = 124211;
  static constexpr int kThumbnailId = 124212;
  static constexpr int kStripId = 124215;
  static constexpr int kVisibilityButtonId = 124216;
  static constexpr int kMenuButtonId = 124217;
  static constexpr int kLoadButtonId = 124220;
  static constexpr int kPaneMenuButtonId = 124221;
  static constexpr int kScrollBarId = 124225;
  static constexpr int kMenuPicture = 130050;
  static constexpr int kVisibilityPictures = 130053;
  static constexpr int kVisibilityLabel = static_cast<int>(3000000317u);
  static constexpr int kBuildFailedText = static_cast<int>(3000000215u);
  static constexpr int kPaneMenu = 100036;
  static constexpr uint32_t kLoadCommand = 0xB2DFA04Cu;
  // The reference menu's hide entry, checked while the picture is hidden.
  static constexpr int kHideEntry = CTN2Reference::kMenuHide;
  static constexpr int kMinimumBodyHeight = 143;
  static constexpr int kLargestThumbnail = 100;
  // The notices the pane follows.
  static constexpr uint32_t kMessageNewPainting = 0xFF000002u;
  static constexpr uint32_t kMessagePaintingChanged = 0xFF00000Du;
  static constexpr uint32_t kMessageRemoving = 0xFF0010A2u;
  static constexpr uint32_t kMessageViewChanged = 0xFF0010A5u;
  static constexpr uint32_t kMessageAdded = 0xFF0010A7u;
  static constexpr uint32_t kMessageVisibility = 0xFF0010A8u;

  CTN3RefsPane();
  ~CTN3RefsPane() override;

  // Floats at the pointer.
  int GetDefaultPlacement(PanePlacement& placement, int& kind) override;
  int Refresh(int, int, int64_t, int64_t) override;
  int BuildControls(int64_t, int64_t) override;
  int OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int OnControlClicked(CTN2Control* control, int64_t) override;
  int OnTintChanged(uint32_t colour) override;
  int OnBodyResized() override;
  int DestroyWidgets() override;

  void RebuildRows(int present);
  // Null removes every row.
  void RemoveRows(const CTN2Reference* reference, int present);
  int AddRow(CTN2Reference* reference, int present);
  void UpdateThumbnail(CTN2Reference* reference, int present);
  void UpdateVisibilityButton(const CTN2Reference* reference, int present);
  void ToggleVisibility(CTN2Reference* reference);
  void ShowReferenceMenu(CTN2Reference* reference);
  void LayoutRows(int present);

  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  CWidget* GetRowWidget(int index) const;
  CTN2Reference* GetRowReference(int index) const;
  CTN3PushButton* GetVisibilityButton(int index) const;
  CTN3PushButton* GetMenuButton(int index) const;
  CWidget* GetList() const { return m_list; }

  // The side of a row's square thumbnail.
  static int ThumbnailSide(int rowHeight);

 private:
  struct SRow;
  CTN3ReferenceManager* References() const;
  // Whether the manager still lists the window.
  bool IsListed(const CTN2Reference* reference) const;
  // Drops the rows whose window the manager no longer lists.
  void DropStaleRows(int present);
  SRow* FindRow(const CTN2Reference* reference);
  SRow* FindRowOf(const CTN2Control* control);
  void ShowPaneMenu(CTN2Control* control);
  static int OnStripTick(intptr_t pane, CWidget* strip);

  CWidget* m_viewport = nullptr;
  CWidget* m_list = nullptr;
  CTN3ScrollBar* m_scrollBar = nullptr;
  std::vector<std::unique_ptr<SRow>> m_rows;
};
