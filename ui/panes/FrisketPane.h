#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Geometry.h"
#include "ui/panes/ResourcePane.h"

class CFrisketWidget;
class CTN3FrisketManager;
class CTN3PushButton;
class CWidget;
class CImage8;

// The stencil library as a resource pane: besides the library's
// categories, the stencils, rulers and guides on the canvas (category 10)
// with their thumbnails, show/hide and menu buttons, and in the library
// cells the pictures as mask thumbnails, with a new-ruler cell in the
// rulers category. A click on a library cell places its stencil where the
// stencil manager puts new ones; a press dragged out of the pane places it
// under the pointer. What it does to stencils goes through commands and
// the stencil manager's answers.
class CTN3FrisketPane : public CTN3ResourcePane {
 public:
  static constexpr int kPaneId = 124000;
  static constexpr int kStateTag = static_cast<int>(0xFF003E94u);
  static constexpr int kCanvasCategory = 10;
  static constexpr int kCanvasRowString = static_cast<int>(0xB2D05F50u);
  static constexpr int kRecentRowString = static_cast<int>(0xB2D05F51u);
  // Immutable strings: the rulers' folder and the new-ruler item's path.
  static constexpr int kRulersFolderString = 232;
  static constexpr int kNewRulerPathString = 278;
  static constexpr int kNewRulerLabelString = static_cast<int>(0xB2D06019u);

  static constexpr int kLibraryCellId = 124010;
  static constexpr int kCanvasCellId = 124011;
  static constexpr int kNameId = 124012;
  static constexpr int kMaskThumbnailId = 124013;
  static constexpr int kStencilThumbnailId = 124016;
  static constexpr int kCellButtonsId = 124020;
  static constexpr int kShowHideId = 124021;
  static constexpr int kStencilMenuButtonId = 124022;
  static constexpr int kPaneMenuButtonId = 124025;
  static constexpr int kImportButtonId = 124026;
  static constexpr int kNewRulerPicture = 124030;
  static constexpr int kBuiltInMark = 124114;
  static constexpr int kShowHideLook = 124034;
  static constexpr int kMenuLook = 130050;
  static constexpr int kPaneMenu = 100021;
  // The stencil menu's entries.
  static constexpr int kShowAsRuler = static_cast<int>(0xB2D05F53u);
  static constexpr int kShowAsStencil = static_cast<int>(0xB2D05F54u);
  static constexpr int kShowAsGuide = static_cast<int>(0xB2D05F55u);
  static constexpr int kFlipEntry = static_cast<int>(0xB2D05F58u);
  static constexpr int kInvertEntry = static_cast<int>(0xB2D05F59u);
  static constexpr int kHiddenEntry = static_cast<int>(0xB2D05F5Cu);
  // Commands.
  static constexpr uint32_t kAddCategoryCommand = 0xB2DFA0F7u;
  static constexpr uint32_t kCreateRulerCommand = 0xB2DFA0F6u;
  static constexpr uint32_t kSoloCommand = 0xB2DFA16Cu;
  static constexpr uint32_t kRulerAtPointCommand = 0xB2DFA17Au;
  static constexpr uint32_t kLoadStencilCommand = 0xB2DFA18Cu;
  // A press is a click until the pointer leaves this square.
  static constexpr int kDragDistance = 4;
  // The label of a library cell shrinks to leave this much of its width.
  static constexpr int kCellLabelRoom = 6;
  // The stencil manager's answers and notices.
  static constexpr uint32_t kQueryStencilCount = 0xFF001093u;
  static constexpr uint32_t kQueryStencilAt = 0xFF001094u;
  static constexpr uint32_t kMessageStencilWillChange = 0xFF001071u;

  CTN3FrisketPane();
  ~CTN3FrisketPane() override;

  int DestroyWidgets() override;
  int OnControlPressed(CTN2Control* control, int64_t payload) override;
  int OnControlClicked(CTN2Control* control, int64_t payload) override;
  int OnControlRightClicked(CTN2Control* control, int64_t payload) override;

  int OnRefreshed(int64_t) override;
  int OnPaneControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  CTN3ResourceCollection* GetCollection() override;
  int AddSpecialCategories() override;
  int BuildExtraControls() override;
  int OnCategoryItemsLoaded(int id) override;
  int OnAddButton() override;
  int OnCategorySelected(int id) override;
  int GetItemCount(int id) override;
  int OnItemGridCleared() override;
  CWidget* CreateItemWidget(int id, int index, CWidget* parent) override;
  int OnItemControlCreated(int id, int index, CTN2Button* control) override;
  int ApplyTintColour(uint32_t colour) override;
  int CanEditCategory(int id) override { return id == kCanvasCategory ? 0 : 1; }

  // Category 10 again (all cells, or the one stencil's).
  int RefreshStencils(CFrisketWidget* stencil, int redraw, int evenHidden);
  int UpdateStencilButton(CFrisketWidget* stencil, int index, CTN3PushButton* button, int redraw);
  int SetStencilThumbnail(CWidget* cell, int index);
  int SetItemThumbnail(CWidget* cell, int index);
  int TrackItemPress(CTN2Control* control);
  static void ShowEyeAlone(CWidget& button);
  // The rest of a press dragged out of the pane, held by the main window
  // with the pane hidden: whether it ended in a release.
  bool DragOut();
  int ToggleStencilShown(int index);
  int ShowStencilMenu(int index);

  // The size a picture takes in a thumbnail of the size, keeping its
  // shape; nothing for an empty one.
  static tCPoint FitThumbnail(int64_t width, int64_t height, tCPoint box);
  // Where a thumbnail of the height sits in a cell of the height.
  static int ThumbnailTop(int cellHeight, int thumbnailHeight) {
    return (cellHeight - 30) / 2 + 10 - thumbnailHeight / 2;
  }
  // A press that moved this far from its start is a drag.
  static bool LeavesClickSquare(tCPoint start, tCPoint now) {
    return now.x - start.x > kDragDistance || start.x - now.x > kDragDistance ||
           now.y - start.y > kDragDistance || start.y - now.y > kDragDistance;
  }

  int IsNewRulerItem(const tCFRef* item) const;
  int IsRulersCategory(int id);
  int UpdatesEnabled() const { return m_updatesEnabled; }
  const std::vector<std::unique_ptr<CTN3PushButton>>& GetStencilButtons() const {
    return m_stencilButtons;
  }
  // The stencils on the canvas, as the stencil manager answers.
  int GetStencilCount();
  CFrisketWidget* GetStencil(int index);

 private:
  CTN3FrisketManager* Friskets() const;
  int BuildStencilCell(CWidget* cell, int index);
  static int FadeCellButtons(intptr_t data, CWidget* holder);

  std::vector<std::unique_ptr<CTN3PushButton>> m_stencilButtons;
  int m_updatesEnabled = 1;
};
