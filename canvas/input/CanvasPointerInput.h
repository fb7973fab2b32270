#pragma once
#include <cstdint>

#include "canvas/CanvasPointerRouter.h"
#include "framework/base/PenSample.h"
#include "paint/ToolIds.h"

class CLayerBase;
class CSelectionTool;
class CToolBase;
class tCCmdTarget;

// A move, rotate or scale press on a sticker layer goes to the layer
// first: 2 when the layer handled it, 0 to go on, else a failure. The
// sticker layers register it.
using StickerPressHandler = int (*)(CLayerBase* stickerLayer, int toolId);

// Carries out commands for the pointer input (the floating colour picker
// of an Alt-Control press); the command dispatcher registers it.
class CCanvasCommandSink {
 public:
  virtual int ExecuteCommand(uint32_t command, tCCmdTarget* sender, int64_t parameter) = 0;

 protected:
  ~CCanvasCommandSink() = default;
};

// The pointer side of the canvas: a press on the canvas widget is checked
// against the layer and the tool, routed to the colour pickup or the tool
// size drag by held keys and tools, and otherwise painted as one stroke of
// the current tool in a modal loop that polls the pen until it lifts. It
// lives above the canvas and the tools, which know nothing of each other.
// UI thread only.
class CCanvasPointerInput final : public CCanvasPointerRouter {
 public:
  // Presses this soon after the program was activated are ignored.
  static constexpr uint32_t kActivationGuardMilliseconds = 100;
  static constexpr int kSamplerId = tool_id::kSampler;
  static constexpr int kMoveToolId = tool_id::kMove;
  static constexpr int kRotateToolId = tool_id::kRotate;
  static constexpr int kScaleToolId = tool_id::kScale;
  static constexpr int kFillToolId = tool_id::kFill;
  static constexpr int kPencilId = tool_id::kPencil;
  static constexpr int kStickerSprayId = tool_id::kStickerSpray;
  static constexpr int kTextToolId = tool_id::kText;
  // The sticker spray's paint mode: 0 sprays stickers into a sticker layer.
  static constexpr int kStickerPaintModeId = static_cast<int>(3000000144u);
  // Messages of a stroke: to the backdrop before it starts and with every
  // sample, to the backbone when it has ended.
  static constexpr uint32_t kNoticeStrokeStarting = 0xFF000010u;
  static constexpr uint32_t kNoticeStrokeSample = 0xFF00000Fu;
  static constexpr uint32_t kMessageAddLayer = 0xFF001030u;
  // The backdrop's warning signs: the layer refuses paint, the selection
  // selects nothing, the tool cannot work on this kind of layer.
  static constexpr uint32_t kWarningCannotPaint = 0xFF0010B1u;
  static constexpr uint32_t kWarningEmptySelection = 0xFF0010B2u;
  static constexpr uint32_t kWarningLayerKind = 0xFF0010B6u;
  // The colour pickup: the current colour asked and set, the sampled
  // opacity, and the floating colour picker's command.
  static constexpr uint32_t kQueryCurrentColour = 0xFF000014u;
  static constexpr uint32_t kNoticeColourChanged = 0xF1000002u;
  static constexpr uint32_t kMessageSampledOpacity = 0xFF001067u;
  static constexpr uint32_t kCommandFloatingColour = 0xB2DFA171u;
  // The sampler's settings: the current layer only, with paint lighting.
  static constexpr int kSamplerLayerOnlyId = static_cast<int>(0xB2D05E44u);
  static constexpr int kSamplerLightingId = static_cast<int>(0xB2D05E45u);
  // The colour around the canvas that earns a word of advice.
  static constexpr uint32_t kTastelessColour = 0xFF07FEu;
  static constexpr int kTastelessResult = 26;

  int HandlePointerEvent(CCanvas* canvas, CWidget* widget, CWidget** handled,
                         tCPoint point) override;
  int HandlePointerUp(CCanvas* canvas, CWidget* widget, CWidget** handled, tCPoint point) override;
  int HandlePointerMove(CCanvas* canvas, CWidget* widget, CWidget** handled,
                        tCPoint point) override;

  // The Alt-press and sampler drag: the colour under the pointer becomes
  // the current colour until the button is released. 0.
  int SampleColourDrag(CCanvas* canvas);

  // A fresh layer takes the kind the tool needs and stops being fresh: 0
  // or the failure of the new layer.
  static int PrepareFreshLayer(CCanvas* canvas, CToolBase* tool);

  // Not owned; null for none.
  void SetCommandSink(CCanvasCommandSink* sink) { commandSink = sink; }
  // Null while none is registered.
  CCanvasCommandSink* GetCommandSink() const { return commandSink; }
  void SetStickerPressHandler(StickerPressHandler handler) { stickerPress = handler; }

  // One pen sample as the canvas reads it, in window pixels with the
  // view's rotation taken off: from the mouse (answer 1) with the pressure
  // given, else from the pen (0).
  static int ReadSample(CCanvas* canvas, SPenSample* sample, float mousePressure);

 private:
  // The press once the layer is prepared and the pointer is held.
  int RoutePress(CCanvas* canvas, CToolBase* tool);
  // The selection tool's shapes run their own interaction; its brush
  // paints a stroke.
  int SelectionPress(CCanvas* canvas, CSelectionTool* tool);
  int PaintStroke(CCanvas* canvas, CToolBase* tool);

  CCanvasCommandSink* commandSink = nullptr;
  StickerPressHandler stickerPress = nullptr;
};
