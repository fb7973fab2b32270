#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"
#include "ui/kit/ControlList.h"
#include "ui/manager/Pane.h"

class CMLTxEdWidget;
class CTN2Control;

// The note editor of a recording, opened by the record controls with the
// request {pausing note, mode at the request}. The author types the note
// into the bubble's body, drags the tail's handle along the 50-pixel bands
// around the body (it snaps to the band's line; corners and, below 130
// pixels of height, the sides are refused), widens or narrows the bubble
// with the grips and moves the whole editor by its background. OK writes
// the NoteBox statement: a pausing note with id -1, a live note with the
// recording's next note number, shown at once as a bubble whose click is
// recorded. The anchor is the spot under the handle's centre, the size the
// body's. The recording stays paused while the editor is open and runs
// again afterwards unless it was paused before. Modal; UI thread only.
class CTN3BubbleAnnotationEditor : public CTN3Pane {
 public:
  static constexpr int kPaneId = 140100;
  static constexpr int kContentId = 140101;
  static constexpr int kBodyId = 140102;
  static constexpr int kBarId = 140103;
  static constexpr int kPauseLabelId = 140105;
  static constexpr int kOkId = 140110;
  static constexpr int kCancelId = 140111;
  static constexpr int kLeftGripId = 140120;
  static constexpr int kRightGripId = 140121;
  static constexpr int kHandleId = 140128;
  static constexpr int kTailId = 140130;
  static constexpr int kTextId = 140140;
  static constexpr int kOkString = 130071;
  static constexpr int kCancelString = 130070;
  static constexpr int kDefaultTextString = 140150;

  // The tail's sides, the handle's user value 0; its frame is user value 1.
  enum Side { kTop = 0, kLeft = 1, kBottom = 2, kRight = 3 };
  // The button bar's corners, its user value 0 (the tail frames' numbers).
  enum Corner { kTopLeft = 2, kTopRight = 3, kBottomLeft = 6, kBottomRight = 7 };

  // Geometry: the bands around the body, the handle's snapped lines and
  // the room it keeps from the far end, the height side tails need.
  static constexpr int kBand = 50;
  static constexpr int kHandleNear = 10;
  static constexpr int kHandleFar = 40;
  static constexpr int kHandleEnd = 80;
  static constexpr int kSideTailHeight = 130;
  static constexpr int kTextLess = 120;
  static constexpr int kChromeHeight = 110;
  static constexpr int kPauseLabelHeight = 22;
  static constexpr int kMaxTextHeight = 500;
  static constexpr int kMinWidth = 210;
  static constexpr int kMaxWidth = 700;
  static constexpr int kBarInset = 40;
  static constexpr int kWideBar = 329;
  static constexpr int kRowHeight = 18;
  static constexpr int kFontPixels = 13;
  static constexpr float kBarStepMilliseconds = 2.5f;
  // The note's defaults when no handle or body says otherwise.
  static constexpr float kNoteWidth = 200.0f;
  static constexpr float kNoteHeight = 100.0f;
  static constexpr float kTailPosition = 0.75f;

  CTN3BubbleAnnotationEditor();
  ~CTN3BubbleAnnotationEditor() override;

  int Build(int64_t, int64_t) override;
  int OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  // Takes the request {pausing note, mode}: 6 without one.
  int Refresh(int, int, int64_t request, int64_t) override;
  int OnOpened() override;
  int OnClosed(int64_t result, int64_t) override;
  void ApplyTint(uint32_t colour, int update) override;
  int DestroyWidgets() override;

  // The band a point of the content (W x H) lies in, and the point snapped
  // to its line: 0 with the side, 2 (refused, nothing changed) in the
  // interior, a corner square, or a side band of content under 130 high.
  static int SnapToBand(tCPoint& point, tCPoint content, int& side);
  // The frame of the tail for the handle's side and centre, content width
  // a and height h (halves in integer division).
  static int TailFrameFor(int side, tCPoint centre, int a, int h);
  // The tail picture's top-left corner for its frame, the handle's
  // top-left corner and centre and the content width a.
  static tCPoint TailCorner(int frame, tCPoint handleTopLeft, tCPoint centre, int a);
  // Where the bar goes from corner b for the tail's side and frame and the
  // bar's parent width.
  static int NextBarCorner(int corner, int side, int frame, int parentWidth);

  // SnapToBand on the content, the side stored on the handle.
  int SnapTailHandle(tCPoint& point);
  // The tail picture after the handle; a -1 is the content's width.
  int UpdateTail(int update, int a);
  int TrackTailDrag(CTN2Control* handle, tCPoint grab);
  int TrackResize(int gripId);
  // The pane's height after the text editor's, at most the work area's.
  int FitHeight(int update);
  int PlaceButtonBar(int animate, int update);
  int OnControlPressed(CTN2Control* control, tCPoint point);
  int OnButtonClicked(CTN2Control* control);
  static int OnFrameKey(intptr_t editor, CWidget* widget, CWidget** handled, int key);
  static int OnTextKey(intptr_t editor, CWidget* widget, CWidget** handled, int key);
  static int OnBackgroundDrag(intptr_t editor, CWidget* widget, CWidget** handled, tCPoint point);

  CMLTxEdWidget* GetTextEditor() const { return m_text; }
  CWidget* GetContentWidget() const { return m_contentWidget; }
  CWidget* GetButtonBar() const { return m_bar; }
  CWidget* FindWidget(int id) const;
  CTN2Control* FindControl(int id) const { return m_controls.Find(id); }
  int IsPausingNote() const { return m_pausing; }

 private:
  struct SDrag;
  static int TailDragStep(intptr_t drag, CWidget* widget);
  static int ResizeStep(intptr_t drag, CWidget* widget);
  // Body, text, grips, pause label and bar after the pane's size.
  void LayOut();
  // The pane's height for a text area of h.
  int PaneHeightFor(int textHeight) const;
  // A left or right tail goes to the bottom band when the pane of height
  // P is too low for it; a bottom tail follows the bottom edge.
  void KeepHandleValid(int width, int height);
  void ResizeTo(int width, int height, int update);
  void ResumeRecording();
  int RecordNote();

  int m_pausing = 0;
  int m_openingMode = 0;
  CTN3ControlList m_controls;
  CWidget* m_contentWidget = nullptr;
  CWidget* m_bar = nullptr;
  CMLTxEdWidget* m_text = nullptr;
  CWidget* m_pauseLabel = nullptr;
};
