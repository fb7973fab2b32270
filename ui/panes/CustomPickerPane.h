#pragma once
#include "ui/panes/ResourcePane.h"

class CTN3CustomPickerManager;

// The custom colour pickers' library: a click on a picture makes it the
// colour picker pod's active custom picker.
class CTN3CustomPickerPane : public CTN3ResourcePane {
 public:
  static constexpr int kPaneId = 124300;
  static constexpr int kStateTag = static_cast<int>(0xFF003E96u);
  static constexpr int kItemId = 124310;
  static constexpr int kItemNameId = 124311;
  static constexpr int kItemPictureId = 124312;
  static constexpr int kImportId = 124313;
  static constexpr int kCreateId = 124314;
  static constexpr int kMenuButtonId = 124315;
  static constexpr int kPaneMenu = 100024;
  // Categories below this are special ones, with no folder to save into.
  static constexpr int kFirstUserCategory = 10;
  static constexpr int kCreateEntry = static_cast<int>(0xB2DFA0C3u);
  // Opens the capture frame that saves into a category's user folder.
  static constexpr uint32_t kCreateForCategoryCommand = 0xB2DFA172u;
  static constexpr int kBuiltInMark = 124114;
  static constexpr int kRecentRowString = static_cast<int>(0xB2D05F51u);
  static constexpr uint32_t kAddCategoryCommand = 0xB2DFA0C5u;
  static constexpr uint32_t kPickersChanged = 0xFF001129u;

  CTN3CustomPickerPane();

  int OnControlClicked(CTN2Control* control, int64_t payload) override;
  int OnControlRightClicked(CTN2Control* control, int64_t payload) override;
  int OnPaneControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  CTN3ResourceCollection* GetCollection() override;
  int AddSpecialCategories() override;
  int BuildExtraControls() override;
  int OnAddButton() override;
  int OnCategorySelected(int id) override;
  CWidget* CreateItemWidget(int id, int index, CWidget* parent) override;

  // A new picker captured into the shown category; nothing while a
  // special category is shown.
  int CreatePicker();

 private:
  CTN3CustomPickerManager* Pickers() const;
};
