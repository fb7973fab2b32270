#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "canvas/Canvas.h"
#include "framework/base/Geometry.h"

class CImage;
class CImage8;
class CLayer;
class CPaintCellMap;
class CToolBase;
class CImWidget;
class CWidget;

// A small painting inside one widget of a pane, where the current tool or a
// crayon paints demonstration strokes through the program's own renderer.
// It is never the backbone's canvas: it keeps no undo, a demonstration
// paints with a tool of its own made like the painter's, and the paint
// colour and the lighting switch it changes are put back after it, whether
// the stroke succeeded or not.
class CProxyCanvas : public CCanvas {
 public:
  static constexpr uint32_t kDemoColour = 0xFF6070A0u;
  static constexpr uint32_t kMessageSetUpProject = 0xFF000002u;
  static constexpr uint32_t kMessageFollowTool = 0xFF000032u;
  static constexpr uint32_t kMessageDropTool = 0xFF000033u;
  static constexpr uint32_t kMessageRedraw = 0xFF001001u;
  // To the backdrop after a demonstration, 1 when it ran out of time.
  static constexpr uint32_t kNoticeDemoPainted = 0xFF0010B3u;
  // Role 1 follows the backbone's current tool; paper previews use role 2.
  static constexpr int kRoleToolPreview = 1;
  static constexpr int kRolePaperPreview = 2;
  // A demonstration stops adding points, and the tools stop laying dabs,
  // once it has taken this long.
  static constexpr uint32_t kDemoBudgetMs = 1000;

  // Milliseconds from any fixed start.
  using Clock = std::function<uint32_t()>;

  CProxyCanvas();
  ~CProxyCanvas() override;

  void SetRole(int value) { role = value; }
  int GetRole() const { return role; }
  uint32_t GetDemoColour() const { return demoColour; }
  void SetClock(Clock clock) { m_clock = std::move(clock); }

  // Sized to the widget, which then shows the preview through the mask of
  // its own image: 0, 6 for a null widget, or the set-up's or render's code.
  int InstallDisplayCallbacks(CImWidget* widget);
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  // Layer 0 emptied, and laid with paint for a tool that takes it away or
  // pushes it: 0 or the render's code.
  int PrepareBackground();
  // One stroke of a copy of the current tool, from the upper right toward
  // the lower left: 0 (also for a tool without a size) or a failing step's
  // code.
  int PaintToolDemo(int repaint);
  // A crayon stroke from the point down past the bottom edge in the colour.
  int PaintCrayonSample(const tCPointF& point, uint32_t colour);
  // The crayon sample, then the picture scaled into the target.
  int PaintPaperPreview(const tCPointF& point, CImage* target, uint32_t colour);
  // The rectangle re-rendered and repainted; its right and bottom are
  // raised by 1 in place. Always 0.
  int Redraw(tCRect* rect);
  // 1 when the last demonstration ran out of time.
  int TimedOut() const { return m_timedOut; }

  // The preview is shown where the widget's own image is opaque, blended at
  // its partial alpha and left out where it is clear.
  static int DrawHandler(intptr_t proxy, CWidget* widget, const tCRect& rect, CImage* target,
                         int opacity);

  int IsPreviewOverBudget() const override;

  // A preview keeps no undo.
  void BeginUndoRecord(int) override {}
  void RecordUndoArea(const SStrokeTarget&, const tCRect&) override {}
  void EndUndoRecord() override {}
  void RecordMaskUndoArea(const tCRect&) override {}

 protected:
  // The tool a demonstration paints with, the preview's own: one of the
  // followed tool's kind, given its settings before each demonstration. A
  // stroke changes far more of a tool than its settings (the paint left in
  // the nib, the mark that decides whether the next stroke starts with a
  // clean nib, the stroke count, the random generator, the heads and the
  // smoothing history), and none of that may reach the painter's next
  // stroke. Null when it cannot be made.
  virtual CToolBase* DemoToolFor(CToolBase& followed);

 private:
  int Render();
  uint32_t Now() const;
  CLayer* PaintLayer();
  // The layer's own paper, else the surface's, else the blank one.
  CImage8* PaperFor(CLayer* layer, int* blank);
  void PaintKnifeBand(CPaintCellMap* cells, int mode);
  // From one point toward the other with the demonstration's pressures;
  // tail adds the closing points of a broad nib, timed keeps the budget.
  int LayStroke(CToolBase& tool, CLayer* layer, const tCPointF& from, const tCPointF& to,
                float pressure, int tail, int timed);

  int role = kRoleToolPreview;
  uint32_t demoColour = kDemoColour;
  CImWidget* m_shown = nullptr;
  Clock m_clock;
  int m_demoActive = 0;
  uint32_t m_demoStart = 0;
  int m_timedOut = 0;
  std::unique_ptr<CToolBase> m_demoTool;
};

// The pressure along a demonstration stroke for a tool of the weight (0..1,
// the tool's weight bent by the pressure bias).
float DemoStrokePressure(float x, float weight);
