#pragma once
#include <cstdint>
#include <memory>

#include "ui/manager/IndexedPane.h"
#include "ui/panes/ResourcePane.h"

class CImage8;
class CImageBase;
struct CCanvasInfo;

// The paper of one layer: whether it uses the canvas's paper or one of its
// own, and for its own the grain (from the paper grain pane), Scale and
// Depth on two dials and a live preview; beside them the canvas presets
// as cells, a click on one taking its paper over. Everything stays in the
// pane until OK writes it to the layer through the backbone.
class CTN3LayerCanvasPane : public CTN3ResourcePane, public CTN3IndexedPane {
 public:
  static constexpr int kPaneId = 124600;
  static constexpr int kSettingsPanelId = 124601;
  static constexpr int kCanvasPaperToggleId = 124602;
  static constexpr int kPaperButtonId = 119102;
  static constexpr int kDepthDialId = 119122;
  static constexpr int kScaleDialId = 119123;
  static constexpr int kPreviewId = 124610;
  static constexpr int kCoverId = 124611;
  static constexpr int kPresetCellId = 124410;
  static constexpr int kPresetNameId = 124411;
  static constexpr int kPresetPreviewId = 124412;
  static constexpr int kBuiltInBadgeId = 124114;
  static constexpr int kRecentRowString = static_cast<int>(0xB2D05F51u);
  static constexpr int kNotInRecentControlId = static_cast<int>(3000000374u);
  static constexpr int kTitleString = 124600;
  static constexpr int kDepthTitleString = 119122;
  static constexpr int kScaleTitleString = 119123;
  static constexpr int kGrainNotReadString = static_cast<int>(0xB2D05EEEu);
  static constexpr int kGrainPaneMissingString = 124605;
  static constexpr int kGrainPaneId = 124500;
  static constexpr uint32_t kShowGrainPicker = 0xB2DFA15Cu;
  static constexpr uint32_t kAddPresetCategory = 0xB2DFA08Fu;
  static constexpr uint32_t kMessagePaperSettings = 0xFF001006u;
  static constexpr uint32_t kQueryCurrentLayer = 0xFF001004u;
  static constexpr uint32_t kQueryLayerCount = 0xFF001002u;
  static constexpr uint32_t kMessagePresetSaved = 0xFF0010FBu;
  static constexpr uint32_t kMessageValueChosen = 0xFF001039u;
  static constexpr uint32_t kMessageSetValue = 0xFF00103Au;
  // Opacity of the settings while the layer uses the canvas's paper.
  static constexpr int kDimmedOpacity = 100;
  // The ranges the paper record keeps its values in.
  static constexpr float kLeastScale = 0.0f;
  static constexpr float kMostScale = 1.0f;
  static constexpr float kLeastDepth = -1.0f;
  static constexpr float kMostDepth = 1.0f;
  static constexpr uint32_t kStrokeColour = 0xFF6060FFu;

  CTN3LayerCanvasPane();
  ~CTN3LayerCanvasPane() override;

  void SetEditedIndex(int index) override { m_layerIndex = index; }

  int Refresh(int, int, int64_t value, int64_t) override;
  int OnClosing(int, int, int64_t value, int64_t) override;
  int OnRefreshed(int64_t) override;
  int OnPaneControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  CTN3ResourceCollection* GetCollection() override;
  int AddSpecialCategories() override;
  int BuildExtraControls() override;
  int OnAddButton() override;
  int OnCategorySelected(int id) override;
  CWidget* CreateItemWidget(int id, int index, CWidget* parent) override;
  int OnControlClicked(CTN2Control* control, int64_t payload) override;
  int OnControlRightClicked(CTN2Control* control, int64_t payload) override;
  tCFRef* GetSelectedItem() override { return nullptr; }
  int DestroyWidgets() override;

  int SetOwnPaper(int own, int updateNow);
  int SetFromCanvasInfo(const CCanvasInfo* info, int updateNow);
  int LoadPaperImage(const tCFRef* file, int updateNow);
  int RefreshControls(CTN2Control* control, int updateNow);
  int UpdatePaperButton(int updateNow);
  int RepaintSettingsPreview(int updateNow);
  int OnValueChanged(CTN2Control* control, float value, int updateNow);

  // A value of the dials or a preset in the record's range; a value that
  // is not a number leaves the old one.
  static float ClampScale(float value, float old);
  static float ClampDepth(float value, float old);

  int GetLayerIndex() const { return m_layerIndex; }
  int HasOwnPaper() const { return m_ownPaper; }
  float GetDepth() const { return m_depth; }
  float GetScale() const { return m_scale; }
  const CImage8* GetPaperImage() const { return m_paperImage.get(); }

 private:
  int LayerCount();
  int ReadPaper(int index, CCanvasInfo* info);
  void TakeGrainCopy(const CImageBase* grain);
  int OnPresetClicked(CWidget* cell);
  int OpenGrainPicker();
  uint32_t HighlightColour();

  int m_layerIndex = -1;
  int m_ownPaper = 0;
  float m_depth = 0.0f;
  float m_scale = 0.0f;
  std::unique_ptr<CImage8> m_paperImage;
};
