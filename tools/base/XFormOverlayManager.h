#pragma once
#include <cstdint>

#include "framework/base/CmdTarget.h"
#include "paint/XFormRecord.h"

class CStrokeCanvas;
class CWidget;

// The on-canvas transform overlay that lets the user move, scale, rotate and
// flip one target at a time. It edits its own copy of the target's record
// from keys and the wheel on its widget and reports every step to the
// target's callback, which applies it; it never changes a target itself.
// The frame and its handles, pointer drags, touch and the context menu come
// with the overlay's drawing.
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
  // Hit codes besides the handles 0..7.
  enum : int { kHitNothing = -1, kHitInside = 9, kHitRing = 10 };
  // The backbone names its canvas with this message (payload: the canvas or 0).
  static constexpr uint32_t kMessageCanvasChanged = 0xFF001007u;

  CXFormOverlayManager();
  ~CXFormOverlayManager() override;

  // Ends the previous target's transform (it gets code 1), makes target
  // current with copies of the record (a reset one for null), notifies
  // code 0, shows the overlay and gives its widget the keyboard: 0.
  int BeginTransform(const XFormRecord* record, XFormCallback callback, tCCmdTarget* target,
                     uint32_t userLow, uint32_t userHigh);
  // Hides the overlay; only for the current target is code 1 sent and the
  // target forgotten, so ending another object keeps the current target.
  void EndTransform(tCCmdTarget* target, int present);
  // Shows or hides the current target's overlay without ending it (code 7
  // to a target with a callback); showing needs a target and a callback.
  void SetShown(int show, int present);
  // The widget whose keys and wheel drive the overlay; null detaches.
  void AttachWidget(CWidget* widget);

  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // What a window point (root coordinates) of the view meets: inside the
  // frame, the rotation ring within 24 window pixels round it, or nothing.
  int HitTest(tCPointF point) const;
  // The widget's key and wheel events; claimed ones write the widget into
  // handled.
  void OnKeyDown(CWidget** handled, int key);
  void OnWheel(CWidget** handled, tCPointF point, int wheelX, int wheelY);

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
  CStrokeCanvas* GetCanvas() const { return m_canvas; }

  // While active: the current record's four corners (top-left, top-right,
  // bottom-right, bottom-left) and its pivot where the view shows them;
  // the frame's area is invalidated on the widget, and the window is
  // presented when asked. The view calls it around its changes.
  void UpdateHandles(int present);
  // The points of the last update, valid from then until the overlay hides.
  const tCPointF* GetHandlePoints() const { return m_handlePoints; }
  int HandlesValid() const { return m_handlesValid; }

 private:
  // Calls the target's callback with the record and code: its answer, or 0
  // without a callback or target.
  int Notify(int code, XFormRecord* record);
  // After an edit of the current record: notifies the code and shows the
  // window as the target left it.
  void ApplyChange(int code);
  void Present();
  // Notifies the code, then ends the current target's transform.
  void EndWith(int code);
  // Cancels back to the initial record and ends.
  void Cancel();
  // Invalidates the frame's four edges between the points.
  void InvalidateOverlay(const tCPointF* points);
  // The edge a..b in strips that each follow it within 20 pixels across.
  void InvalidateEdge(tCPointF a, tCPointF b);
  // The widget takes pointer hits while the overlay is shown.
  void SetWidgetTakesHits(int takes);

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
  // 1 while the callback runs: end requests by message wait.
  int m_inCallback = 0;
};
