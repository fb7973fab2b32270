#pragma once
#include <cstdint>

#include "framework/app/TimeStep.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/Geometry.h"
#include "framework/imaging/PixelARGB.h"

class CImage;
class CStrokeCanvas;
class CWidget;

// One timed highlight of a spot of the painting: a clear circle round a
// centre with a soft ring of colour fading out round it. Its geometry is
// in canvas cells and follows the view; the transform overlay, which
// shares its widget, draws it, ticks it and hands it the pointer while
// placement is on.
class CCanvasHighlightOverlayManager : public tCCmdTarget {
 public:
  static constexpr float kBaseIntensity = 0.2f;
  static constexpr float kFadeMilliseconds = 500.0f;
  static constexpr float kFadeStepMilliseconds = 20.0f;
  // The ring's width in window pixels.
  static constexpr float kFadeWidth = 200.0f;

  CCanvasHighlightOverlayManager();
  ~CCanvasHighlightOverlayManager() override;

  void SetCanvas(CStrokeCanvas* canvas) { m_canvas = canvas; }
  // The painting's canvas the highlight lies on; null without a painting.
  CStrokeCanvas* GetCanvas() const { return m_canvas; }
  void SetWidget(CWidget* widget) { m_widget = widget; }

  // Shows a highlight from the next tick on, replacing the one before and
  // stopping its fade: 0 or an invalidation's failure.
  int SetHighlight(tCPointF centre, float radius, PixelARGB colour, int present);
  // Fades a shown highlight out over half a second: 0.
  int FadeOut();
  // Follows the fade: 0.
  int Tick();
  // Draws the ring into rect (widget coordinates) of the target: 0, or 5
  // when the rectangle cannot be locked.
  int Draw(const tCRect& rect, CImage* target);
  int Invalidate(int present);
  // The window area a highlight of that centre and radius can change,
  // leaving out the square inside its clear circle.
  int InvalidateArea(tCPointF centre, float radius, int present);

  // While set, presses on the overlay place and size a highlight.
  void SetPlacementActive(int active) { m_placementActive = active ? 1 : 0; }
  int IsPlacementActive() const { return m_placementActive; }
  // The modal placement drag of a press at a window point: 0 or a failure.
  int RunPlacementDrag(tCPointF point);
  // One step of it at a window point: phase 0 press, 1 move, 2 release.
  int OnPlacementPointer(tCPointF point, int phase);

  // Through the registered recorder while it records: the shown highlight
  // as a call that shows it again, and its dismissal.
  int RecordHighlight();
  int RecordDismiss();

  int IsShown() const;
  tCPointF GetCentre() const { return m_centre; }
  float GetRadius() const { return m_radius; }
  float GetIntensity() const { return m_intensity; }
  PixelARGB GetColour() const { return m_colour; }
  void SetEnabled(int enabled) { m_enabled = enabled ? 1 : 0; }

 private:
  CStrokeCanvas* m_canvas = nullptr;
  CWidget* m_widget = nullptr;
  tCPointF m_initialCentre;
  tCPointF m_centre{400.0f, 400.0f};
  float m_initialRadius = 0.0f;
  float m_radius = 0.0f;
  CTimeStep m_intensityStep{0.0f, 0.0f, 0.0f, 0.0f, 0};
  float m_intensity = 0.0f;
  int m_enabled = 1;
  PixelARGB m_colour = 0xFF000000u;
  int m_placementActive = 0;
  // The placement drag's anchor (canvas cells) and whether it moves.
  tCPointF m_anchor;
  bool m_moving = false;
};
