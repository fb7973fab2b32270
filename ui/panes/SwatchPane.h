#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/kit/ControlPane.h"

class CTN2Button;
class CTN3ScrollBar;
class CTN3SwatchManager;
class CTN3TextEdit;
class CTxEdWidget;
class CTN3SwatchInfo;

// The swatch manager's colours in a scrolling list: first the painting's
// own (local) swatches, then the user's (global) ones, each list under its
// header, as rows with names or as a grid of five chips a row. A click
// makes a swatch's colour the current one, Alt+click or its menu deletes
// it, its menu renames it in the field that opens over it. The swatches
// and their storage are the manager's; the pane follows its notices.
class CTN3SwatchPane : public CTN3ControlPane {
 public:
  static constexpr int kPaneId = 119001;
  static constexpr int kStateTag = static_cast<int>(0xFF003E93u);
  static constexpr int kMinimumBodyHeight = 160;
  static constexpr int kRootId = 119003;
  static constexpr int kAddButtonId = 119005;
  static constexpr int kMenuButtonId = 119006;
  static constexpr int kMenuButtonLook = 130050;
  static constexpr int kTitleMenuButtonId = 119010;
  static constexpr int kViewId = 119020;
  static constexpr int kContentId = 119021;
  static constexpr int kScrollBarId = 119022;
  static constexpr int kSwatchId = 119030;
  static constexpr int kChipId = 119031;
  static constexpr int kNameId = 119032;
  static constexpr int kChipTexture = 130040;
  static constexpr int kLocalHeaderId = 119035;
  static constexpr int kGlobalHeaderId = 119037;
  static constexpr int kHeaderAddId = 119039;
  static constexpr int kRenameFieldId = 119045;
  static constexpr int kSwatchMenu = 119050;
  static constexpr int kPaneMenu = 100039;
  static constexpr int kUnnamedString = static_cast<int>(0xB2D05F1Du);
  static constexpr int kDeleteItem = static_cast<int>(0xB2D05F1Eu);
  static constexpr int kRenameItem = static_cast<int>(0xB2D05F1Fu);
  static constexpr uint32_t kAddLocalCommand = 0xB2DFA0C8u;
  static constexpr uint32_t kAddGlobalCommand = 0xB2DFA0C7u;
  // To the backbone: the current colour (payload low word, ARGB).
  static constexpr uint32_t kMessageSetColour = 0xF1000002u;
  static constexpr uint32_t kMessagePaintingOpened = 0xFF000004u;
  // A swatch is to be renamed (payload: its id); the display mode (payload:
  // pointer to an int, set or asked).
  static constexpr uint32_t kMessageRenameSwatch = 0xFF001130u;
  static constexpr uint32_t kMessageDisplayMode = 0xFF0010F7u;
  // Display modes.
  static constexpr int kGrid = 0;
  static constexpr int kRows = 1;
  static constexpr int kGridColumns = 5;
  // The widest name leaves this much of the content's width.
  static constexpr int kNameRoom = 35;

  CTN3SwatchPane();
  ~CTN3SwatchPane() override;

  int GetDefaultPlacement(PanePlacement& placement, int& kind) override;
  int Refresh(int, int, int64_t, int64_t) override;
  int OnClosing(int, int, int64_t, int64_t) override;
  int BuildControls(int64_t, int64_t) override;
  int OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int OnControlClicked(CTN2Control* control, int64_t) override;
  int OnControlRightClicked(CTN2Control* control, int64_t) override;
  int OnMenuItemChosen(int menu, int item) override;
  int OnBodyResized() override;
  int OnTintChanged(uint32_t colour) override;
  CTN2Control* FindOtherControl(int id) override;
  int DestroyWidgets() override;

  // The swatch controls of list 0 (global) or 1 (local); null for others.
  std::vector<std::unique_ptr<CTN2Button>>* GetControlList(int list);
  // The control whose widget carries the id, global list first; null.
  CTN2Button* FindSwatchControl(int id);
  // 6 without a swatch or for another list kind; 24 on any failure, which
  // leaves nothing behind.
  int AddSwatchWidget(const CTN3SwatchInfo* swatch);
  // The swatch's name and colour into its widget; the control looked up
  // by the swatch's id when null. 0.
  int UpdateSwatchWidget(const CTN3SwatchInfo* swatch, CTN2Button* control);
  // List -1: the one swatch of the id; 0 or 1: every swatch of the list.
  int RemoveSwatchWidgets(int id, int list, int present, int relayout);
  // 0 global, 1 local, 2 both.
  int RemoveLists(int lists, int present);
  int RebuildLists(int lists, int present);
  int Relayout(int present);
  int SetContentHeight(int height, int present);
  int ScrollIntoView(int id, CTN2Button* control, int present);
  int SetDisplayMode(int mode, int present);
  // The header in the content, made the first time; null when it cannot be.
  CWidget* GetListHeader(int headerId);
  // 0 when nothing is to be renamed; 22 without the field.
  int BeginRename(int id, int present);
  int EndRename(int keep, int present);

  int GetDisplayMode() const { return m_displayMode; }
  int GetMenuTarget() const { return m_menuTarget; }
  const CTN3ControlList& GetControls() const { return m_controls; }
  CWidget* GetView() const { return m_view; }
  CWidget* GetContent() const { return m_content; }
  CTxEdWidget* GetRenameText() const;
  // The swatch the field renames; -1 while it is closed.
  int GetRenamedSwatch() const;

 private:
  CTN3SwatchManager* Swatches() const;
  // The name as the pane shows it, shrunk to fit from 14 down to 9 points.
  void ShowName(CWidget* widget, const CTN3SwatchInfo& swatch);
  int OnSwatchClicked(CTN2Button* control);
  void ShowMenu(int menu);
  static int OnRenameKey(intptr_t data, CWidget* widget, CWidget** handled, int key);
  static int OnRenameNotify(intptr_t data, CWidget* widget, uint32_t code, tCCmdTarget* sender,
                            int64_t value);

  CWidget* m_view = nullptr;
  CWidget* m_content = nullptr;
  CTN3ScrollBar* m_scrollBar = nullptr;
  CTN3TextEdit* m_rename = nullptr;
  std::vector<std::unique_ptr<CTN2Button>> m_globalControls;
  std::vector<std::unique_ptr<CTN2Button>> m_localControls;
  int m_displayMode = kRows;
  int m_menuTarget = -1;
  bool m_renaming = false;
};
