#pragma once
#include <optional>

#include "framework/base/StrokePoint.h"
#include "framework/imaging/ImNav.h"
#include "tools/base/StrokeTarget.h"

class CCanvas;
class CLayerBase;
class CToolBase;

// One stroke of a press: the layer checked and made paintable for the
// tool, the paint target built, and the polled loop that hands the pen's
// samples to the tool from its start to its end, with the undo record,
// the press-and-hold suspension and the tablet's stroke state held around
// it.
class CStrokeSession {
 public:
  static constexpr int kUndoPaint = 0;
  static constexpr int kUndoSelection = 25;
  static constexpr int kUndoStickerSpray = 27;
  static constexpr int kUndoStickerErase = 28;

  CStrokeSession(CCanvas* canvas, CToolBase* tool) : m_canvas(canvas), m_tool(tool) {}

  // False when the press ends here, with the result in *refusal: no layer,
  // a tool the layer kind refuses (third warning), a new paint layer that
  // could not be had, a layer that takes no paint (first warning), an
  // empty selection (second warning), or stores that do not fit.
  bool CheckLayer(int* refusal);
  // The navigators and grain of the target: 0, or 5 when the mask or the
  // grain has no pixels.
  int BuildTarget();
  // The stroke itself: 0, or the first failure of the notices and the
  // tool's stroke operations. A stroke that fails part-way is still ended.
  int Run();
  // With Control held: a rubber line from the press to the release, then a
  // stroke along it, snapped to a multiple of 15 degrees while Shift is
  // held. Results as Run's, and 6 for a layer that is neither paint nor
  // stickers.
  int RunStraight();

  const SStrokeTarget& GetTarget() const { return m_target; }

 private:
  int UndoKind() const;
  // The stroke along the line from start to end once it is drawn.
  int PaintStraight(const SStrokePoint& start, const SStrokePoint& end);
  // The first sample and every later one, read and moved to the canvas.
  SStrokePoint ReadCanvasSample(int first);

  CCanvas* m_canvas;
  CToolBase* m_tool;
  CLayerBase* m_layer = nullptr;
  SStrokeTarget m_target;
  std::optional<CImNav16> m_maskNav;
  std::optional<CImNav8> m_grainNav;
};
