#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"
#include "framework/imaging/PixelARGB.h"
#include "ui/kit/FloatingPane.h"

struct SGestureRecord;

class CImage;
class CImageBase;
class CRotaterWidget;
class tCStream;

// One floating reference picture: a light pane (layout 100900) in the
// reference container, whose picture widget shows the source picture
// fitted, zoomed and panned inside a light frame and turned by any angle,
// with a soft shadow under it and a small handle on its upper edge. The
// user moves it by the handle, the picture or the right button, resizes it
// from the picture's corners, turns it from the edges, zooms and pans the
// view, samples paint colours from it and opens its menu.
class CTN2Reference : public CTN2Pane {
 public:
  static constexpr int kLayoutId = 100900;
  static constexpr int kHandleId = 100901;
  static constexpr int kImageWidgetId = 100903;
  static constexpr int kStripId = 100906;
  static constexpr int kZoomHandleId = 100907;
  static constexpr int kPanHandleId = 100908;
  // The context menu's description, also the owner id of its choices.
  static constexpr int kContextMenuId = 100905;
  // The context menu's items: values of no command, above the command
  // table as the menu descriptions want them.
  static constexpr int kMenuResetView = static_cast<int>(0xB2DFA1E0u);
  static constexpr int kMenuRemove = static_cast<int>(0xB2DFA1E1u);
  static constexpr int kMenuUseAsTracing = static_cast<int>(0xB2DFA1E2u);
  static constexpr int kMenuFitPicture = static_cast<int>(0xB2DFA1E3u);
  static constexpr int kMenuHide = static_cast<int>(0xB2DFA1E4u);
  // Shown with the failure when the picture cannot become the tracing
  // image; an id of its own, as 3000000247 names the missing chooser.
  static constexpr int kTracingHandOverFailed = static_cast<int>(3000001240u);
  static constexpr uint32_t kMessageRemove = 0xFF0010A2u;
  static constexpr uint32_t kMessageMenuChoice = 0xFF00110Du;
  static constexpr uint32_t kMessageCursorQuery = 0xFF00104Bu;
  static constexpr uint32_t kMessageToolId = 0xFF000034u;
  static constexpr uint32_t kMessagePaintColour = 0xF1000002u;
  static constexpr uint32_t kMessageTracingImage = 0xFF000028u;
  static constexpr uint32_t kMessageTracingShown = 0xFF000029u;
  static constexpr int kSamplerTool = 4909;
  static constexpr uint32_t kMessageViewChanged = 0xFF0010A5u;
  static constexpr uint32_t kMessageVisibility = 0xFF0010A8u;
  // The pane is the picture widget grown by these.
  static constexpr int kPaneExtraWidth = 26;
  static constexpr int kPaneExtraHeight = 32;
  static constexpr uint32_t kFrameColour = 0xFFF8F8FFu;
  static constexpr uint32_t kEmptyColour = 0xFFF0F0F8u;
  // What a painting file's record may ask for the picture widget's side.
  static constexpr int kSmallestSide = 16;
  static constexpr int kLargestSide = 16384;
  // What a corner drag and a pinch leave the picture widget at least, and
  // what a pinch at most.
  static constexpr int kSmallestDraggedSide = 120;
  static constexpr int kLargestPinchedSide = 1000;
  // A right press moves the window once it has left this square.
  static constexpr int kRightDragSlack = 6;

  // Where a point of the display picture lies: its light frame's corners
  // and edges, its inside, or outside it.
  enum Zone : int32_t {
    kZoneNone = -1,
    kZoneTopLeft,
    kZoneTop,
    kZoneTopRight,
    kZoneRight,
    kZoneBottomRight,
    kZoneBottom,
    kZoneBottomLeft,
    kZoneLeft,
    kZoneInside
  };
  // The bands are 1/30 of the longer side wide; the edges count inside.
  static Zone ZoneAt(tCPoint point, tCPoint display);
  static bool IsCornerZone(Zone zone);
  static int32_t CursorOfZone(Zone zone);

  CTN2Reference();
  ~CTN2Reference() override;

  // Shows the window with the picture the stream holds (null: the picture
  // it has, as read from a record).
  int ShowFromStream(tCStream* stream, int transition, int redraw);

  // The record in a painting file: the picture as PNG and the placement.
  int WriteRecord(tCStream* stream);
  int ReadRecord(tCStream* stream, int64_t limit);

  virtual int RenderView(CImage* display, CImageBase* source);
  // Where the view draws the source in the display picture, and which
  // part of it: the frame's inside, the pan as drawn, and the two
  // rectangles the resampling maps onto each other.
  struct SViewGeometry {
    tCRect inset;
    tCPointF scale;
    tCPointF drawnPan;
    tCRect from;
    tCRect to;
  };
  static SViewGeometry ViewGeometry(tCPoint display, tCPoint source, float zoom, tCPointF pan);
  // A point of the picture widget (its own pixels) in the display picture
  // and in the source picture, as floats; false without a picture, or for
  // a point where the view draws no source.
  bool WidgetToDisplay(tCPointF point, tCPointF& display) const;
  bool WidgetToSource(tCPointF point, tCPointF& source) const;
  // The colour shown at the point of the picture widget, opaque; false
  // outside the drawn picture.
  bool SampleAt(tCPointF point, PixelARGB& colour) const;
  // Zooms by wheel notches (positive in) about the point of the picture
  // widget: the source point under it stays there. Redraws.
  int ZoomAbout(tCPointF point, float notches);
  int OnMenuCommand(int ownerId, int itemId);
  // Turns the picture widget to the angle (radians) reduced into one
  // turn; an angle that is not finite changes nothing.
  void SetTurn(float angle);
  // The picture widget sized from the size it had, times the factor, kept
  // to its proportions between the bounds; false for a factor that is not
  // finite or positive.
  static bool ScaledSize(tCPoint start, double factor, int smallest, int largest, tCPoint& size);
  int Layout(int present);
  void RenderThumbnail(CImage* thumbnail);
  void ZoomBy(float dx);
  void PanBy(float dx, float dy);
  int ResetView(int present);
  int ApplyTransform(tCPointF centreFraction, tCPointF size, float zoom, float rotation,
                     tCPointF pan);
  int SetVisible(int visible, int present);
  int IsVisible() const;
  int SetSourceImage(CImageBase* image);
  void RecordTransform(int index);
  // The window's index in the reference list, for the recorder.
  void RecordTransform();

  CRotaterWidget* GetImageWidget() const { return m_imageWidget; }
  CImageBase* GetSourceImage() const { return m_sourceImage; }
  CImage* GetDisplayImage() const;
  int GetSide() const { return m_side; }
  float GetZoom() const { return m_zoom; }
  tCPointF GetPan() const { return m_pan; }
  void SetZoom(float zoom) { m_zoom = zoom; }
  void SetPan(tCPointF pan) { m_pan = pan; }
  float GetPendingRotation() const { return m_pendingRotation; }
  tCPoint GetPendingSize() const { return m_pendingSize; }
  tCPointF GetPendingCentre() const { return m_pendingCentre; }
  float GetPendingZoom() const { return m_pendingZoom; }
  tCPointF GetPendingPan() const { return m_pendingPan; }
  // The centre of the pane over the backdrop's size.
  tCPointF CentreFraction() const;

  // The picture fitted into the available area: never enlarged.
  static tCPoint FittedSize(tCPoint source, tCPoint available);
  // The area of a parent a window may fill: less 1/15 of each side.
  static tCPoint AvailableArea(tCPoint parent);

 protected:
  int BindControls() override;
  int PreviewMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int BuildContent(int first, int second, int stream, int reload) override;
  int OnShown() override;
  int OnHidden() override;
  int OnBackdropResized(int previousWidth, int previousHeight) override;

 private:
  struct SDrag;
  int LoadSource(tCStream* stream);
  // The handlers of the window's widgets; the window is the data.
  static int OnImagePressed(intptr_t window, CWidget* widget, CWidget** handled, tCPoint point);
  static int OnHandlePressed(intptr_t window, CWidget* widget, CWidget** handled, tCPoint point);
  static int OnStripHandlePressed(intptr_t window, CWidget* widget, CWidget** handled,
                                  tCPoint point);
  static int OnRightPressed(intptr_t window, CWidget* widget, CWidget** handled, tCPoint point);
  static int OnImageWheel(intptr_t window, CWidget* widget, CWidget** handled, tCPoint point,
                          int horizontal, int vertical);
  static int OnManipulation(intptr_t window, CWidget* widget, CWidget** handled, tCPoint point,
                            const SGestureRecord& record, int phase);
  static int OnStripTick(intptr_t window, CWidget* widget);
  void InstallImageHandlers();
  // The steps of the drags.
  int SampleColours(CWidget* widget);
  void BeginDrag(SDrag& drag);
  void EndDrag(SDrag& drag, int announce);
  int DragImage(CWidget* widget, SDrag& drag);
  int ResizeStep(SDrag& drag, tCPoint now);
  int TurnStep(SDrag& drag, tCPoint now);
  int RedrawView();
  void ShowContextMenu();
  int UseAsTracingImage();
  int CurrentTool();
  bool SamplingMode();
  void SetLifted(int lifted);
  void ShowChrome(int visible, int present);
  tCPoint BackdropSize() const;
  tCPoint ParentSize() const;

  CRotaterWidget* m_imageWidget = nullptr;
  int32_t m_side = 300;
  CImageBase* m_sourceImage = nullptr;
  CWidget* m_strip = nullptr;
  float m_zoom = 1.0f;
  tCPointF m_pan;
  float m_pendingRotation = 0.0f;
  tCPoint m_pendingSize;
  tCPointF m_pendingCentre;
  float m_pendingZoom = 1.0f;
  tCPointF m_pendingPan;
  // Show hands the stream through BuildContent's int arguments no further
  // than this: the window keeps it for the call.
  tCStream* m_buildStream = nullptr;
};
