#pragma once
#include <cstdint>
#include <memory>

#include "content/library/CanvasPresetEditor.h"
#include "ui/panes/ResourcePane.h"

class CPaperPreview;
class CTN3CanvasPreset;
class CTN3CanvasPresetManager;
class CImage8;
struct CCanvasInfo;

// The paper of a painting: colour, grain, opacity, scale, depth and
// reflect, the lighting toggle, a large preview of the paper, and the
// canvas presets as a library grid with a preview on every item.
//
// Normal mode edits the painting's paper: it reads and writes it through
// the paper message, and a click on a preset applies its file. Modal mode
// edits a working preset of its own (a caller sets it with SetPreset); a
// click loads the preset into it, and OK hands the working preset's
// settings (a CCanvasInfo the pane owns) to the requester with
// kMessageItemPicked. The painting is never touched in modal mode.
class CTN3CanvasPane : public CTN3ResourcePane, public ICanvasPresetEditor {
 public:
  static constexpr int kPaneId = 124400;
  static constexpr int kStateTag = static_cast<int>(0xFF003E91u);
  static constexpr int kMinimumHeight = 415;
  static constexpr int kSettingsPanelId = 124401;
  static constexpr int kGrainId = 119102;
  static constexpr int kPreviewId = 119103;
  static constexpr int kColourId = 119110;
  static constexpr int kLightingId = 119111;
  static constexpr int kOpacityDialId = 119120;
  static constexpr int kReflectDialId = 119121;
  static constexpr int kDepthDialId = 119122;
  static constexpr int kScaleDialId = 119123;
  static constexpr int kImportId = 124404;
  static constexpr int kAddPresetId = 124405;
  static constexpr int kPaperMenuButtonId = 119112;
  static constexpr int kAddPresetMenuButtonId = 124406;
  static constexpr int kItemId = 124410;
  static constexpr int kItemNameId = 124411;
  static constexpr int kItemPreviewId = 124412;
  static constexpr int kBuiltInMark = 124114;
  static constexpr int kRecentRowString = static_cast<int>(0xB2D05F51u);
  static constexpr int kGrainLabelString = static_cast<int>(3000000375u);
  static constexpr int kColourLabelString = static_cast<int>(3000000380u);
  static constexpr int kNoGrainString = static_cast<int>(3000000238u);
  static constexpr uint32_t kLightingCommand = 0xB2DFA08Eu;
  static constexpr uint32_t kAddCategoryCommand = 0xB2DFA08Fu;
  static constexpr uint32_t kShowGrainPickerCommand = 0xB2DFA15Cu;
  static constexpr uint32_t kAddPresetCommand = 0xB2DFA15Du;
  static constexpr uint32_t kShowPreciseColourCommand = 0xB2DFA167u;
  static constexpr uint32_t kPresetsChanged = 0xFF0010FBu;
  static constexpr uint32_t kLightingChanged = 0xFF0010AAu;
  static constexpr uint32_t kNewPainting = 0xFF000002u;
  static constexpr uint32_t kPaperChanged = 0xFF001006u;
  static constexpr uint32_t kColourChosen = 0xFF001135u;
  // A hold on the swatch longer than this opens the floating colour
  // picker, which answers with kFloatingColourChosen, this pane as sender.
  static constexpr uint32_t kHoldMilliseconds = 500;
  static constexpr uint32_t kTriggerFloatingColourCommand = 0xB2DFA171u;
  static constexpr uint32_t kFloatingColourChosen = 0xFF0010F8u;
  static constexpr uint32_t kQueryGrain = 0xFF00100Au;
  // The paper menu and its entries, and the add-preset menu.
  static constexpr int kPaperMenu = 124420;
  static constexpr int kAddPresetMenu = 100027;
  static constexpr int kGrainPickerEntry = static_cast<int>(0xB2D05F77u);
  static constexpr int kPaintingColourEntry = static_cast<int>(0xB2D05F78u);
  static constexpr int kCopySettingsEntry = static_cast<int>(0xB2D05F79u);
  static constexpr int kForgetSettingsEntry = static_cast<int>(0xB2D05F7Au);
  static constexpr int kGrainFileEntry = static_cast<int>(0xB2D05F7Bu);
  static constexpr int kAddPresetEntry = static_cast<int>(0xB2DFA091u);
  static constexpr uint32_t kSetCanvasColourCommand = 0xB2DFA15Au;
  // The grain pane's id, whose answer is a grain file.
  static constexpr int kGrainPaneId = 124500;

  CTN3CanvasPane();
  ~CTN3CanvasPane() override;

  // Modal mode only: the working preset becomes a copy of the preset. 0,
  // 6 when the working preset cannot be made.
  int SetPreset(CTN3CanvasPreset* preset) override;
  void EditForRequester() override {
    m_modal = 1;
    m_releaseAfterClose = 1;
  }

  int OnClosing(int, int, int64_t value, int64_t) override;
  int DestroyWidgets() override;
  int OnControlClicked(CTN2Control* control, int64_t payload) override;
  int OnControlRightClicked(CTN2Control* control, int64_t payload) override;
  // A long hold on the colour swatch: 2 once the floating colour picker
  // opened (no click follows), 0 for a press released before.
  int OnControlPressed(CTN2Control* control, int64_t payload) override;
  int OnRefreshed(int64_t) override;
  int OnPaneControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  CTN3ResourceCollection* GetCollection() override;
  int AddSpecialCategories() override;
  int BuildExtraControls() override;
  int OnAddButton() override;
  int OnCategorySelected(int id) override;
  CWidget* CreateItemWidget(int id, int index, CWidget* parent) override;

  // The settings shown: the painting's paper in normal mode, the working
  // preset's in modal mode; 0 when there are none (modal, no preset yet).
  int ReadSettings(CCanvasInfo& settings);
  // A dial's value into the settings, then to the painting (normal mode)
  // and the preview.
  int OnDialChanged(int dialId, float value, int redraw);
  int SetPaperColour(uint32_t colour);
  // The grain file handed back by the grain pane.
  int TakeGrainFile(const tCFRef* file);
  int ChoosePreset(int index);
  // The paper menu (the copy entry's forget partner disabled while
  // nothing is copied) and the add-preset menu; 24 without their lists.
  int ShowPaneMenu(int menu);
  // A choice of either menu: 2 when handled, 0 to leave it to the base.
  int OnPopupMenuItem(int menu, int entry);
  int RefreshSettings(int redraw);
  int RedrawPreview(const CCanvasInfo* settings, int redraw);

  CTN3CanvasPreset* GetWorkingPreset() const { return m_workingPreset.get(); }
  CPaperPreview* GetPreview() const { return m_preview.get(); }

 private:
  CTN3CanvasPresetManager* Presets() const;
  // Normal mode sends the settings to the painting; modal mode keeps them.
  void StoreSettings(CCanvasInfo& settings);
  void ShowGrain(const CCanvasInfo& settings, int redraw);
  CImage8* ShownGrain(const CCanvasInfo& settings);
  void SetDial(int id, float value);
  void ShowGrainPicker();
  void AddPreset();
  void UsePaintingColour();
  void CopySettings();
  int ChooseGrainFile();

  std::unique_ptr<CPaperPreview> m_preview;
  std::unique_ptr<CTN3CanvasPreset> m_workingPreset;
};
