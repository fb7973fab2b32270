#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"
#include "ui/kit/ControlList.h"
#include "ui/manager/SpotlightEditing.h"

class CCanvasHighlightOverlayManager;
class CStrokeCanvas;
class CTN2Control;
class CWidget;

// Places the spotlight of a recording: laid over the whole main window, it
// shows the spotlight at once with a ring on its centre that moves it, a
// knob on its edge that sizes it, and a caption with OK, Cancel and the
// colour menu. OK writes the spotlight into the recording; Cancel puts back
// the one shown before. Either way the recording goes on as it was before
// the editor was asked for, and the interface manager deletes the editor.
// Modal while started; ticks go on. UI thread only.
class CTN3SpotlightAnnotationEditor : public CTN3SpotlightEditing {
 public:
  static constexpr int kLayoutId = 140200;
  static constexpr int kCircleId = 140128;
  static constexpr int kHandleId = 140201;
  static constexpr int kCaptionId = 140205;
  static constexpr int kOkId = 140206;
  static constexpr int kCancelId = 140207;
  static constexpr int kColourMenuId = 140208;
  static constexpr int kButtonResources[3] = {130071, 130070, 130050};
  static constexpr int kMenuId = 140209;
  // The colour menu's one item, a value above the command table.
  static constexpr int32_t kWhiteItem = static_cast<int32_t>(0xB2DFA1C0u);
  static constexpr uint32_t kBlack = 0xFF000000u;
  static constexpr uint32_t kWhite = 0xFFFFFFFFu;
  static constexpr float kStartRadius = 100.0f;
  // A dragged radius below this many canvas cells is not taken.
  static constexpr float kSmallestDraggedRadius = 50.0f;
  // No spotlight is smaller than one cell.
  static constexpr float kSmallestRadius = 1.0f;
  // The caption's user value 0: which side of the circle it sits on.
  static constexpr int kCaptionAbove = 0;
  static constexpr int kCaptionBelow = 1;
  // Milliseconds per pixel of the caption's move, over the distance.
  static constexpr float kCaptionMoveScale = 140.0f;
  static constexpr uint32_t kMessageMenuPick = 0xFF00110Du;

  CTN3SpotlightAnnotationEditor();
  ~CTN3SpotlightAnnotationEditor() override;

  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  int Build() override;
  int Start(const CTN3SpotlightData* request) override;
  // accept 1 OK, 0 Cancel: 0.
  int Finish(int accept);
  int PlaceAtSpotlight(int repaint);
  int PlaceHandle(int repaint);
  int LayoutCaption(int animate, int keepInside);
  // The drags of circle and handle; the grab point is the press position
  // within the dragged widget. 0.
  int TrackCentreDrag(CTN2Control* circle, tCPoint grab);
  int TrackRadiusDrag(CTN2Control* handle, tCPoint grab);
  int OnControlPressed(CTN2Control* control, tCPoint point);
  int OnButtonClicked(CTN2Control* control);
  int OnMenuPick(int32_t menuId, int32_t itemId);
  static int OnKeyDown(intptr_t editor, CWidget* widget, CWidget** handled, int key);

  tCPointF GetCentre() const { return m_centre; }
  float GetRadius() const { return m_radius; }
  uint32_t GetColour() const { return m_colour; }
  const CTN3SpotlightData& GetRequest() const { return m_request; }
  CWidget* GetRoot() const { return m_root; }
  CTN2Control* FindControl(int id) const { return m_controls.Find(id); }
  // Whether the edited spotlight is one the canvas can show: OK is
  // offered only then.
  bool IsPlaceable() const;

 private:
  struct SDrag;
  static int CentreDragStep(intptr_t drag, CWidget* widget);
  static int RadiusDragStep(intptr_t drag, CWidget* widget);
  static tCPointF FrameCentre(const CWidget* widget);
  CStrokeCanvas* Canvas() const;
  // OK follows IsPlaceable.
  void OfferOk();
  void MoveCaptionAnimated(tCPoint captionTarget, tCPoint handleTarget, float distance);

  CWidget* m_root = nullptr;
  CWidget* m_circle = nullptr;
  CWidget* m_handle = nullptr;
  CWidget* m_caption = nullptr;
  CTN3ControlList m_controls;
  CTN3SpotlightData m_request;
  tCPoint m_handleOffset{0, 0};
  tCPointF m_centre{0.0f, 0.0f};
  float m_radius = kStartRadius;
  uint32_t m_colour = kBlack;
  int m_modal = 0;
};

// Gives the interface manager the editor's maker; once, at start-up.
void RegisterSpotlightEditorClass();
