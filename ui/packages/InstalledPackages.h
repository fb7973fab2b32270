#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/kit/ControlPane.h"

class CTN2Button;
class CTN3PushButton;
class CTN3ScrollBar;
class CWidget;

// The installed packages: one row per install record, named after its
// package; the selected one's preview, texts, groups and installed files
// below; and the Remove button that takes the selected package off the
// disk again after asking. An item keeps its record's path as its name.
// UI thread only.
class CTN3InstalledPackages : public CTN3ControlPane {
 public:
  static constexpr int kPaneId = 129300;
  static constexpr int kListAreaId = 129310;
  static constexpr int kDetailsAreaId = 129311;
  static constexpr int kViewId = 129031;
  static constexpr int kContentId = 129032;
  static constexpr int kScrollBarId = 129033;
  static constexpr int kPreviewId = 129010;
  static constexpr int kInformationId = 129015;
  static constexpr int kNameId = 129016;
  static constexpr int kAuthorId = 129017;
  static constexpr int kDescriptionBoxId = 129020;
  static constexpr int kDescriptionId = 129021;
  static constexpr int kRemoveId = 129318;
  static constexpr int kItemId = 129320;
  static constexpr int kItemTextId = 129321;
  static constexpr int kRowId = 129055;
  static constexpr int kRowTextId = 129056;
  static constexpr int kMinimumBodyHeight = 300;

  static constexpr int kUntitledString = static_cast<int>(3000000530u);
  static constexpr int kAuthorString = static_cast<int>(3000000565u);
  static constexpr int kGroupLineString = static_cast<int>(3000000572u);
  static constexpr int kFileLineString = static_cast<int>(3000000573u);
  static constexpr int kRemoveQuestionString = static_cast<int>(3000000598u);
  static constexpr int kRemoveFailedString = static_cast<int>(3000000599u);
  static constexpr int kKeepString = static_cast<int>(3000000015u);
  static constexpr uint32_t kYesNoCommand = 0xB2DFA164u;
  static constexpr uint32_t kMessageQuestionAnswered = 0xFF001115u;
  static constexpr uint32_t kMessageSound = 0xFF00001Fu;
  static constexpr uint32_t kGreyHighlight = 0xFFD0D0D0u;
  static constexpr uint32_t kUnselected = 0xFFFFFFFFu;
  // Modes of RemovePackage.
  static constexpr int kAsk = 0;
  static constexpr int kRemove = 1;

  CTN3InstalledPackages();
  ~CTN3InstalledPackages() override;

  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  int BuildControls(int64_t first, int64_t second) override;
  int OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int OnControlClicked(CTN2Control* control, int64_t payload) override;
  int OnBodyResized() override;
  int OnTintChanged(uint32_t colour) override;
  int DestroyWidgets() override;

  int RebuildList(int present);
  // Null hides the details.
  int ShowDetails(CWidget* item, int present);
  int ResetControls();
  int RemovePackage(int mode);
  CWidget* GetSelectedItem() const;

  // The tint itself, or light grey for one too pale, too dark or too grey.
  static uint32_t HighlightColour(uint32_t tint);

  CWidget* GetListContent() const { return m_listContent; }
  CWidget* GetDetailsContent() const { return m_detailsContent; }
  CTN3PushButton* GetRemoveButton() const { return m_remove; }

 private:
  CWidget* Find(int id) const;
  // The view and content of an area, and its scroll bar: 24 when the area,
  // view or content is missing or the bar cannot be bound.
  int BindArea(int areaId, CWidget** view, CWidget** content, CTN3ScrollBar** bar);
  void UpdateScrollBars();
  void PresentNow();

  CWidget* m_listView = nullptr;
  CWidget* m_listContent = nullptr;
  CTN3ScrollBar* m_listScrollBar = nullptr;
  CWidget* m_detailsView = nullptr;
  CWidget* m_detailsContent = nullptr;
  CTN3ScrollBar* m_detailsScrollBar = nullptr;
  CTN3PushButton* m_remove = nullptr;
  // The buttons of the list's items, which go before the items.
  std::vector<std::unique_ptr<CTN2Button>> m_itemButtons;
};
