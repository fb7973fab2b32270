#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "framework/base/Geometry.h"
#include "framework/base/WideString.h"
#include "ui/kit/ControlList.h"
#include "ui/manager/Pane.h"

class CCanvas;
class CImage;
class CImage8;
class CTimeStep;
class CImWidget;
class CTN2Control;
class CTxWidget;

// The canvas mover: a small floating pane that pans, zooms and turns the
// view of the canvas without touching the canvas. The pan and zoom buttons
// are dragged, the dial is turned, the readouts ask for a number when
// clicked and four buttons set a quarter turn. Every change is a message to
// the backbone, which hands it to the canvas; the readouts follow the view
// messages that come back, whoever sent them. Angles are fractions of a
// turn clockwise from the top, zoom a factor. UI thread only.
class CTN3CanvasMoverPane : public CTN3Pane {
 public:
  static constexpr int kPaneId = 128000;
  static constexpr int kStateTag = static_cast<int>(0xFF003E9Au);
  static constexpr int kPanButtonId = 128010;
  static constexpr int kZoomButtonId = 128011;
  static constexpr int kCloseButtonId = 128012;
  static constexpr int kDialId = 128030;
  static constexpr int kZoomReadoutId = 128040;
  static constexpr int kZoomTextId = 128041;
  static constexpr int kAngleReadoutId = 128045;
  static constexpr int kFirstQuarterTurnId = 128050;
  static constexpr int kLastQuarterTurnId = 128053;
  // The view's range of zoom, which the readout and the typed value keep.
  static constexpr float kMinimumZoom = 0.05f;
  static constexpr float kMaximumZoom = 8.0f;
  // A quarter-turn button moved this far drags the pane instead.
  static constexpr int kPaneDragThreshold = 6;
  // The dial's ring, as a fraction of its radius.
  static constexpr float kInnerRing = 0.735f;
  static constexpr uint32_t kPlainDialColour = 0xFFEBEBEBu;
  // The dial's relief: a rim lit from above, an inner shadow and a shading.
  static constexpr int kRingHighlightOpacity = 70;
  static constexpr float kDialCutoutRadius = 5.0f;
  static constexpr int kDialCutoutOpacity = 120;
  static constexpr int kDialShadingOpacity = 25;

  CTN3CanvasMoverPane();
  ~CTN3CanvasMoverPane() override;

  int Build(int64_t, int64_t) override;
  int OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int Refresh(int, int, int64_t, int64_t) override;
  void ApplyTint(uint32_t colour, int present) override;
  int DestroyWidgets() override;

  // The readouts: a zoom of -9999 or less and an angle of -1 are asked of
  // the backbone.
  int ShowZoom(float zoom, int present);
  int ShowAngle(float angle, int present);

  // The texts of the readouts: the zoom within the view's range in whole
  // percent, the angle within one turn in whole degrees (a full turn
  // showing 0).
  static int ZoomPercent(float zoom);
  static int AngleDegrees(float angle);
  // The number that typed text begins with, read in the "C" locale; none
  // for text without one or for a number that is not finite.
  static std::optional<double> LeadingNumber(const tCString& text);
  // What a typed reply asks for: zoom from a percentage, kept to the
  // view's range; an angle from degrees, kept to one turn (not wrapped).
  static float ZoomFromPercent(double percent);
  static float AngleFromDegrees(double degrees);
  // The rotation drag's angle: Shift snaps it to 24ths of a turn.
  static float SnappedAngle(float angle, bool snap);
  // The labels of the dial, "270", "180" and "90", each an 8-bit image of
  // its text; null where there is none.
  using AngleLabels = std::array<const CImage8*, 3>;
  // The dial's colours: the highlight is the plain dial colour multiplied
  // by the colour; the mix moves the plain colour towards another by an
  // amount of 0 to 255.
  static uint32_t DialHighlight(uint32_t colour);
  static uint32_t MixDialColour(uint32_t towards, int amount);
  // The ring and the dial drawn into the image, with the labels when given;
  // nothing for an image too small for the ring's radius.
  static int CutRing(CImage& image, float outer, float inner);
  // A light rim along the ring: the image's alpha moved by the offset (a
  // fraction of the size, each part below 1 in size), laid in white as the
  // widget's over effect in the slot. 0; 6 when the widget and the image
  // differ in size; 24 when the effect cannot be made.
  static int AddRingHighlight(CWidget* widget, CImage& image, tCPointF offset, int slot);
  static int DrawDial(CImage& image, float inner, float angle, uint32_t colour,
                      const AngleLabels& labels = {});

  CTxWidget* GetZoomText() const { return m_zoomText; }
  CTxWidget* GetAngleText() const { return m_angleText; }
  CImWidget* GetDial() const { return m_dial; }
  const CTN3ControlList& GetControls() const { return m_controls; }

 private:
  int OnControlPress(CTN2Control* control);
  int OnControlClick(CTN2Control* control);
  int OnPromptReply(tCCmdTarget* prompt, const tCString& text);
  int AskNumber(int controlId);
  // The rotation set at once, as a quarter-turn button or a typed angle
  // does.
  void SetRotation(float angle);
  void SetZoom(float zoom);
  float QueryZoom();
  float QueryAngle();
  int RedrawDial(float angle, uint32_t colour);
  // Renders the labels the first time the dial is drawn: 0, 5 when an
  // image cannot be made, or the text renderer's failure.
  int BuildAngleLabels();

  // The drags (CanvasMoverDrags.cpp): 2 when the pointer moved.
  int TrackPanDrag(CTN2Control* control);
  int TrackZoomDrag(CTN2Control* control);
  int TrackQuarterTurnPress(CTN2Control* control);
  struct SViewDrag;
  static int PanStep(intptr_t drag, CWidget* widget);
  static int ZoomStep(intptr_t drag, CWidget* widget);
  static int RotationStep(intptr_t drag, CWidget* widget);
  static int OnDialLeftDown(intptr_t pane, CWidget* widget, CWidget** handled, tCPoint point);
  static int OnKeyDown(intptr_t pane, CWidget* widget, CWidget** handled, int key);
  // The dial lights up while the pointer is over it or turns it.
  static int OnDialTick(intptr_t pane, CWidget* widget);
  // The frame around every view drag: the view changes interactively, the
  // cursors and the transform overlay are hidden and the pane stands faded
  // while it lasts; a script being recorded takes the view at its end.
  // False without a canvas, which then has no view to change.
  bool BeginViewDrag(SViewDrag& drag);
  void EndViewDrag(SViewDrag& drag);
  // The view as it now stands, for a script being recorded.
  void RecordView();
  // The backbone's canvas, null without one.
  CCanvas* QueryCanvas();
  // The rotation sent as a drag of the view turns it: about the window's
  // middle while the view fills most of it.
  void SendRotation(float angle);

  CTN3ControlList m_controls;
  CTxWidget* m_zoomText = nullptr;
  CTxWidget* m_angleText = nullptr;
  CImWidget* m_dial = nullptr;
  uint32_t m_dialColour = 0xFF000000u;
  std::array<std::unique_ptr<CImage8>, 3> m_labels;
  // The hover amount, 0 to 255; the amount last drawn is the dial's user
  // value 0.
  std::unique_ptr<CTimeStep> m_hover;
};
