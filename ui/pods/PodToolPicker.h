#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/Geometry.h"
#include "ui/kit/ControlList.h"
#include "ui/manager/Pane.h"

class CToolPreview;
class CTxWidget;
class CWidget;

// The pane the tool pod opens in the bottom-left corner: twenty tool
// buttons, the current tool's size as a percentage, a preview of the tool
// on which a sideways drag sets the size (a plain click asks for it), and
// a grip that closes the docked pane and moves the floating one. It keeps
// no tool state: the backbone's current tool is asked for and followed.
// The live preview is a demonstration stroke of the current tool, painted
// again whenever the tool or its size changes.
class CTN3PodToolPicker : public CTN3Pane {
 public:
  static constexpr int kPaneId = 109200;
  static constexpr int kStateTag = static_cast<int>(0xFF003E87u);
  static constexpr int kBackgroundImage = 109201;
  static constexpr int kGripId = 109205;
  static constexpr int kPreviewId = 109210;
  static constexpr int kSizeLabelId = 109212;
  static constexpr int kFirstButtonId = 109261;
  static constexpr int kLastButtonId = 109280;
  // Every tool button's control id.
  static constexpr int kToolButtonControlId = 109260;
  // The tool button's widget keeps its command in this user value.
  static constexpr int kCommandUserValue = 7;
  static constexpr int kPreviewTipString = static_cast<int>(3000000128u);
  static constexpr int kGripTipString = static_cast<int>(3000000279u);
  // The prompt's title, and the command that shows it.
  static constexpr int kSizePromptTitle = static_cast<int>(3000000128u);
  static constexpr uint32_t kShowStringPrompt = 0xB2DFA160u;
  // The tool buttons take this tint under a grey interface.
  static constexpr uint32_t kGreyTintReplacement = 0xFFD3FF4Cu;

  CTN3PodToolPicker();
  ~CTN3PodToolPicker() override;

  int Build(int64_t first, int64_t second) override;
  int OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int Refresh(int, int, int64_t, int64_t) override;
  int DestroyWidgets() override;
  void ApplyTint(uint32_t colour, int updateNow) override;
  void OnTransformChanged() override;

  // The button of the tool (-1: the current one) highlighted, every other
  // one not.
  int SelectTool(int toolId, int updateNow);
  // The size in 0..1 (-1: the backbone's) as the label's percentage; the
  // label hidden for a tool without size. 0 or the size query's failure.
  int UpdateSizeLabel(float size, int updateNow);

  // The button's tool command, and the command's icon; -1 for none.
  static int32_t CommandForButtonId(int widgetId);
  static int IconIdForCommand(int32_t command);
  // The size a typed reply asks for: the number read in the "C" locale as
  // a percentage, clamped to the tool's range; false for text that is no
  // number.
  static bool SizeFromReply(const tCString& text, float minimum, float maximum, float* size);

  CWidget* GetPreview() const { return m_preview; }
  CTxWidget* GetSizeLabel() const { return m_sizeLabel; }
  const CTN3ControlList& GetControls() const { return m_controls; }

 private:
  void BuildToolButton(CWidget* widget, int32_t command);
  // Whether the backbone made the tool.
  bool HasTool(int toolId);
  int OnControlPress(tCCmdTarget* sender);
  int OnControlDrag(tCCmdTarget* sender, const int32_t* record);
  int OnControlClick(tCCmdTarget* sender);
  int OnControlRightClick(tCCmdTarget* sender);
  // The size drag on the preview (PodToolPickerSize.cpp): the press, one
  // pointer position, the release; each 2 or a failure.
  int BeginSizeDrag(tCPoint point);
  int FollowSizeDrag(tCPoint point);
  int EndSizeDrag(tCPoint point);
  int AskSize();
  int ApplySize(float size);
  int OnSizeReply(const tCString& text);
  bool CurrentToolHasSize();
  static int SizeDragStep(intptr_t picker, CWidget* widget);

  CTN3ControlList m_controls;
  // The live preview's stroke, when the application paints one and the
  // picker is shown or opening.
  void PaintPreview(int opening);

  CWidget* m_preview = nullptr;
  std::unique_ptr<CToolPreview> m_livePreview;
  CTxWidget* m_sizeLabel = nullptr;
  // The size drag.
  float m_startSize = 0.0f;
  int m_anchorX = 0;
  int m_pressX = 0;
  int m_lastX = 0;
  bool m_dragging = false;
};

// Gives the pane factory the pods' panes.
void RegisterPodPanes();
