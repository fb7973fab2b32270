#pragma once
#include "ui/panes/ResourcePane.h"

class CTN3CanvasPresetManager;

// The paper grain library as a modal chooser. Whoever wants a grain opens
// it with itself as requester (the command "CID_ShowCanvasGrainPicker"
// does so for its requester); a click on a grain marks it as chosen, and
// when the pane closes with OK the requester receives
// CTN3ResourcePane::kMessageItemPicked (0xFF00112A) with the pane as
// sender (GetPaneId() == kPaneId) and, as payload, the tCFRef* of the
// chosen grain file, owned by the pane and valid during the call only
// (an unset reference when nothing was chosen). Cancel sends nothing. The
// pane is deleted after it closes; each request makes a new one.
class CTN3GrainPane : public CTN3ResourcePane {
 public:
  static constexpr int kPaneId = 124500;
  static constexpr int kItemId = 124510;
  static constexpr int kItemNameId = 124511;
  static constexpr int kItemPictureId = 124512;
  static constexpr int kImportId = 124513;
  static constexpr int kMenuButtonId = 124514;
  static constexpr int kPaneMenu = 100028;
  static constexpr int kBuiltInMark = 124114;
  static constexpr int kRecentRowString = static_cast<int>(0xB2D05F51u);
  static constexpr uint32_t kAddCategoryCommand = 0xB2DFA090u;
  static constexpr uint32_t kGrainsChanged = 0xFF00112Bu;

  CTN3GrainPane();

  int OnControlClicked(CTN2Control* control, int64_t payload) override;
  int OnControlRightClicked(CTN2Control* control, int64_t payload) override;
  int OnPaneControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  CTN3ResourceCollection* GetCollection() override;
  int AddSpecialCategories() override;
  int BuildExtraControls() override;
  int OnAddButton() override;
  int OnCategorySelected(int id) override;
  CWidget* CreateItemWidget(int id, int index, CWidget* parent) override;

  // Marks the item as the chosen grain.
  int ChooseGrain(int index);

 private:
  CTN3CanvasPresetManager* Presets() const;
  void MarkChosen();
};
