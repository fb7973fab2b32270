#pragma once
#include <cstdint>

#include "framework/app/Timer.h"
#include "framework/base/CmdTarget.h"
#include "framework/imaging/PixelARGB.h"
#include "framework/text/TextList.h"
#include "paint/XFormRecord.h"
#include "tools/base/CanvasHighlight.h"

class CImage;
class CStrokeCanvas;
class CWidget;
struct SGestureRecord;

// The on-canvas transform overlay that lets the user move, scale, rotate and
// flip one target at a time with a frame and handles drawn over the view.
// It edits its own copy of the target's record from the pointer, the wheel,
// touch, keys and its context menu and reports every step to the target's
// callback, which applies it; it never changes a target itself. The canvas
// highlight shares its widget.
class CXFormOverlayManager : public tCCmdTarget {
 public:
  // Callback codes.
  enum : int {
    kBegin = 0,
    kEnd = 1,
    kDragBegin = 2,
    kDragStep = 3,
    kDragEnd = 4,
    kWheelStep = 5,
    kKeyStep = 6,
    kShownChanged = 7,
    kNextObject = 8,
    kPreviousObject = 9,
    kCancel = 10,
    kCommit = 11,
  };
  // Hit codes: the handles 0..7 clockwise from the top-left corner (odd
  // ones the sides), inside, the rotation ring, nothing.
  enum : int { kHitNothing = -1, kHitInside = 9, kHitRing = 10 };
  // Cursor ids of the backdrop's cursor list.
  enum : int {
    kCursorResizeVertical = 30,
    kCursorResizeHorizontal = 31,
    kCursorResizeFalling = 32,
    kCursorResizeRising = 33,
    kCursorMove = 35,
    kCursorRotate = 40,
    kCursorStandard = 41,
  };
  // The backbone names its canvas with this message (payload: the canvas or 0).
  static constexpr uint32_t kMessageCanvasChanged = 0xFF001007u;
  // Sent to the backdrop as a transform begins.
  static constexpr uint32_t kMessageTransformBegins = 0xFF001124u;
  // Asked of the backdrop: the current paint colour (ARGB).
  static constexpr uint32_t kQueryCurrentColour = 0xFF001109u;
  // The context menu's id, and its entries' string ids.
  static constexpr int kMenuId = 121002;
  enum : uint32_t {
    kEntrySeparator = 0xB2D05E19u,
    kEntryCommit = 0xB2D0601Bu,
    kEntryCancel = 0xB2D0601Cu,
    kEntryFlipX = 0xB2D0601Du,
    kEntryFlipY = 0xB2D0601Eu,
    kEntryResetAll = 0xB2D0601Fu,
    kEntryResetPosition = 0xB2D06020u,
    kEntryResetScale = 0xB2D06021u,
    kEntryResetRotation = 0xB2D06022u,
  };
  // The frame stays hidden this long after the last key, wheel or menu step.
  static constexpr uint32_t kChangeQuietMilliseconds = 1000;

  CXFormOverlayManager();
  ~CXFormOverlayManager() override;

  // Ends the previous target's transform (it gets code 1), makes target
  // current with copies of the record (a reset one for null), notifies
  // code 0, shows the overlay and gives its widget the keyboard; with the
  // primary button down and a record that may move, the pointer drags the
  // target at once until it is released: 0.
  int BeginTransform(const XFormRecord* record, XFormCallback callback, tCCmdTarget* target,
                     uint32_t userLow, uint32_t userHigh);
  // Hides the overlay; only for the current target is code 1 sent and the
  // target forgotten, so ending another object keeps the current target.
  void EndTransform(tCCmdTarget* target, int present);
  // Shows or hides the current target's overlay without ending it (code 7
  // to a target with a callback); showing needs a target and a callback.
  void SetShown(int show, int present);
  // The widget that draws the overlay and takes its input; null detaches.
  void AttachWidget(CWidget* widget);
  // The corner and side handle pictures (either may be null); the overlay
  // deletes the ones no resource pool owns.
  void SetHandleImages(CImage* corner, CImage* side);

  // While a target is current, shown or not, and its callback is not
  // running: code 11 and the end, as Enter gives. 1 when it ended, else 0.
  int CommitTransform();

  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  // A chosen entry of the context menu: 2 when it was the overlay's, else 0.
  int OnMenuCommand(int menuId, uint32_t entry);

  // What a window point (root coordinates) of the view meets.
  int HitTest(tCPointF point) const;
  // The cursor for a window point: 0 while inactive.
  int CursorForPoint(tCPointF point) const;

  // The widget's events, points in window coordinates; claimed ones write
  // the widget into handled.
  void OnKeyDown(CWidget** handled, int key);
  void OnWheel(CWidget** handled, tCPointF point, int wheelX, int wheelY);
  void OnLeftDown(CWidget** handled, tCPointF point);
  void OnRightDown(CWidget** handled, tCPointF point);
  void OnManipulation(CWidget** handled, const SGestureRecord& gesture, int phase);
  // Ends the changing state a quiet second after the last change; the
  // highlight ticks first. Non-zero when the highlight's tick failed.
  int OnTick();
  // The frame, the handles and then the highlight into the target image
  // within rect (window coordinates).
  int Draw(const tCRect& rect, CImage* target);
  // One edge of the frame as a lit tube within the clip rectangle.
  void DrawEdge(const tCRect& clip, CImage* target, tCPointF a, tCPointF b) const;

  // Null when there is none.
  tCCmdTarget* GetTarget() const { return m_target; }
  XFormCallback GetCallback() const { return m_callback; }
  uint32_t GetUserLow() const { return m_userLow; }
  uint32_t GetUserHigh() const { return m_userHigh; }
  const XFormRecord& GetInitialRecord() const { return m_initial; }
  const XFormRecord& GetCurrentRecord() const { return m_current; }
  int IsShown() const { return m_shownAlpha != 0; }
  // Shown with a target and a callback.
  int IsActive() const { return m_shownAlpha && m_target && m_callback ? 1 : 0; }
  // 1 while the target changes: frame and handles are not drawn.
  int IsChanging() const { return m_changing; }
  PixelARGB GetHandleColour() const { return m_handleColour; }
  CStrokeCanvas* GetCanvas() const { return m_canvas; }
  CWidget* GetWidget() const { return m_widget; }
  CCanvasHighlightOverlayManager& GetHighlights() { return m_highlights; }

  // While active: the current record's four corners (top-left, top-right,
  // bottom-right, bottom-left) and its pivot where the view shows them;
  // the frame's area is invalidated on the widget, and the window is
  // presented when asked. The view calls it around its changes.
  void UpdateHandles(int present);
  // Invalidates the area the frame was last drawn in.
  void EraseHandles(int present);
  // The points of the last update, valid from then until the overlay hides.
  const tCPointF* GetHandlePoints() const { return m_handlePoints; }
  int HandlesValid() const { return m_handlesValid; }

 private:
  // Calls the target's callback with the record and code: its answer, or 0
  // without a callback or target. The first call after a quiet spell hides
  // the frame; the end of a drag shows it again.
  int Notify(int code, XFormRecord* record);
  // After an edit of the current record: notifies the code and follows the
  // record as the target may have left it.
  void ApplyChange(int code, int present);
  void Present();
  // Notifies the code, then ends the current target's transform.
  void EndWith(int code);
  // Cancels back to the initial record and ends.
  void Cancel();
  // The frame colour for a paint colour: its hue and saturation at a
  // lightness of 0.8, grey for a grey.
  void TakeColour(PixelARGB colour);
  // Invalidates the frame's edges and handle pictures between the points.
  void InvalidateOverlay(const tCPointF* points);
  // The edge a..b in strips that each follow it within 20 pixels across.
  void InvalidateEdge(tCPointF a, tCPointF b);
  // The turned picture's box centred on a point.
  void InvalidatePicture(const CImage* image, tCPointF at, float turns);
  // The widget takes pointer hits while the overlay is shown.
  void SetWidgetTakesHits(int takes);
  // The view's turn plus the record's, in turns.
  float FrameTurns() const;
  // The screen cursor where the view maps it (window coordinates).
  tCPointF CursorInWindow() const;
  // The pointer follows while the primary button stays down, each step
  // handed to the edit; with startDistance the edit waits until the
  // pointer has moved that far (window pixels). Whether a step was made.
  bool RunDrag(int hit, float startDistance);
  // One step of a handle drag from its start values to the pointer.
  void DragStep(int hit, tCPointF pointer);

  CImage* m_cornerImage = nullptr;
  CImage* m_sideImage = nullptr;
  // 255 while shown, 0 while hidden.
  int m_shownAlpha = 0;
  tCCmdTarget* m_target = nullptr;
  uint32_t m_userLow = 0;
  uint32_t m_userHigh = 0;
  XFormCallback m_callback = nullptr;
  XFormRecord m_initial;
  XFormRecord m_current;
  CStrokeCanvas* m_canvas = nullptr;
  CWidget* m_widget = nullptr;
  tCPointF m_handlePoints[5];
  // The points whose area was last invalidated.
  tCPointF m_drawnPoints[5];
  int m_handlesValid = 0;
  PixelARGB m_handleColour = 0x80D0B0FFu;
  // 1 while the callback runs: end requests by message wait.
  int m_inCallback = 0;
  int m_changing = 0;
  CTimer m_changeTimer;
  CCanvasHighlightOverlayManager m_highlights;
  // The context menu's entries while it is open.
  CTextList m_menuEntries;

  // The start of the drag or manipulation under way.
  struct SDragStart {
    tCPointF pointer;
    tCPointF scale;
    tCPointF offset;
    tCPointF pivot;
    float rotation = 0.0f;
    // The pivot point on the canvas, and the pointer's angle and distance
    // from it.
    tCPointF pivotPoint;
    double angle = 0.0;
    float distance = 0.0f;
    // The manipulation's running offset, pivot point and last pan.
    tCPointF running;
    tCPointF lastPan;
  } m_start;
};
