#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/Array.h"
#include "ui/kit/ControlPane.h"

class CTN3PreferenceEntry;
class CTN3ScrollBar;
class CWidget;

// The dialog in which the painter edits the program's settings: a
// scrolling column of pages, each collapsed to its header or expanded, a
// menu that expands or collapses them all and offers to reset every
// preference, and OK and Cancel. Every opening shows the current settings;
// OK applies every page and tells once when a change waits for the next
// start; any other close applies nothing. Released after closing, so each
// opening builds fresh pages. UI thread only.
class CTN3PreferencesPane : public CTN3ControlPane {
 public:
  static constexpr int kPaneId = 124900;
  static constexpr int kViewId = 124910;
  static constexpr int kColumnId = 124911;
  static constexpr int kScrollBarId = 124912;
  static constexpr int kMenuButtonId = 124915;
  static constexpr int kMenuId = 124916;
  static constexpr int kMenuButtonLook = 130050;
  static constexpr int kExpandAllItem = static_cast<int>(3000000402u);
  static constexpr int kCollapseAllItem = static_cast<int>(3000000403u);
  static constexpr int kResetItem = static_cast<int>(3000000422u);
  static constexpr int kResetQuestion = static_cast<int>(3000000483u);
  static constexpr int kResetQuestionText = static_cast<int>(3000000484u);
  static constexpr int kResetButtonText = static_cast<int>(3000000485u);
  static constexpr int kKeepButtonText = static_cast<int>(3000000015u);
  static constexpr int kRestartNotice = static_cast<int>(3000000423u);
  static constexpr int kRestartNoticeText = static_cast<int>(3000000424u);
  static constexpr int kOkButtonText = static_cast<int>(3000000016u);
  static constexpr int kLayoutMissingString = static_cast<int>(3000000215u);
  static constexpr uint32_t kYesNoCommand = 0xB2DFA164u;
  static constexpr uint32_t kMessageQuestionAnswered = 0xFF001115u;
  static constexpr int kMinimumBodyHeight = 200;

  CTN3PreferencesPane();
  // The scroll bar, then the pages, then the frame's controls and widgets.
  ~CTN3PreferencesPane() override;

  int BuildControls(int64_t first, int64_t second) override;
  // Every page shows the current settings; the pane sits in the middle of
  // the main window.
  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  // OK applies every page, in page order, then the restart notice when a
  // page asked for it.
  int OnClosed(int64_t first, int64_t second) override;
  int OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int OnControlClicked(CTN2Control* control, int64_t payload) override;
  int OnMenuItemChosen(int menu, int item) override;
  int OnBodyResized() override;
  int OnTintChanged(uint32_t colour) override;
  CTN2Control* FindOtherControl(int id) override;
  // The close result is the pressed button's id.
  int Accept(int buttonId) override;
  int DestroyWidgets() override;

  int FindPageIndex(int pageId) const;
  // Stacks the pages from the start index down, 1 pixel apart, and keeps
  // the column inside the view.
  void LayoutPages(int start, int update);
  // -1 for every page, which also scrolls the column to the top.
  void ExpandPages(int pageId, int expand, int update);
  // 22 without the column.
  int BuildPages(int update);

  void SetRestartNeeded() { m_restartNeeded = 1; }
  // The notice that a change waits for the next start; its answer is not
  // acted on.
  void ShowRestartNotice();
  int IsRestartNeeded() const { return m_restartNeeded; }
  int GetPageCount() const { return m_pages.GetCount(); }
  CTN3PreferenceEntry* GetPage(int index) const { return m_pages[index]; }
  CWidget* GetColumn() const { return m_columnWidget; }
  CWidget* GetView() const { return m_viewWidget; }
  CTN3ScrollBar* GetScrollBar() const { return m_scrollBar.get(); }

 private:
  void DeletePages();
  void AskToReset();
  void ResetPreferences();

  tCArray<CTN3PreferenceEntry*> m_pages;
  CWidget* m_columnWidget = nullptr;
  CWidget* m_viewWidget = nullptr;
  std::unique_ptr<CTN3ScrollBar> m_scrollBar;
  int32_t m_restartNeeded = 0;
};
