#pragma once
#include "ui/panes/ResourcePane.h"

class CStickerManager;

// The sticker sheet library: a click on a sheet opens it as a floating
// sticker sheet, from which stickers are placed.
class CTN3StickerPane : public CTN3ResourcePane {
 public:
  static constexpr int kPaneId = 124100;
  static constexpr int kStateTag = static_cast<int>(0xFF003E95u);
  static constexpr int kItemId = 124110;
  static constexpr int kItemNameId = 124112;
  static constexpr int kItemPictureId = 124113;
  static constexpr int kBuiltInMark = 124114;
  static constexpr int kMenuButtonId = 124125;
  static constexpr int kImportId = 124126;
  static constexpr int kCreateId = 124127;
  static constexpr int kPaneMenu = 100023;
  static constexpr int kRecentRowString = static_cast<int>(0xB2D05F51u);
  static constexpr int kNotOpenedString = static_cast<int>(0xB2D05EF2u);
  static constexpr int kNoSheetString = static_cast<int>(0xB2D05EF1u);
  static constexpr uint32_t kAddCategoryCommand = 0xB2DFA0F9u;
  static constexpr uint32_t kSheetsChanged = 0xFF0010E2u;
  // The importer cuts a sheet from images and saves it; the creator makes
  // an empty sheet in a category.
  static constexpr uint32_t kImportSheetCommand = 0xB2DFA18Fu;
  static constexpr uint32_t kCreateSheetCommand = 0xB2DFA183u;

  CTN3StickerPane();

  int OnControlClicked(CTN2Control* control, int64_t payload) override;
  int OnControlRightClicked(CTN2Control* control, int64_t payload) override;
  int OnPaneControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  CTN3ResourceCollection* GetCollection() override;
  int AddSpecialCategories() override;
  int BuildExtraControls() override;
  int OnAddButton() override;
  int OnCategorySelected(int id) override;
  CWidget* CreateItemWidget(int id, int index, CWidget* parent) override;
  int OnItemDeleted(int, const tCFRef* file) override;
  int OnItemRenamed(int, const tCFRef* file, tCString name) override;

  // The item's sheet as a floating sticker sheet: 0, or the reported
  // failure's code.
  int OpenSheet(int index);

 private:
  CStickerManager* Stickers();
};
