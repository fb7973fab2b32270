#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"
#include "ui/kit/ControlList.h"
#include "ui/manager/Pane.h"

class CWidget;

// The dialog frame: a pane whose content is the shell 123000 holding a
// header (title, close button, a strip of extra controls), the pane's own
// layout as its body below it, for resizable panes a grip that changes the
// body's height, and for modal panes a strip with OK and Cancel that Enter
// and Esc stand for. The pane owns the controls bound to these widgets and
// hands their messages to overridable operations. UI thread only.
class CTN3ControlPane : public CTN3Pane {
 public:
  static constexpr int kShellId = 123000;
  static constexpr int kHeaderId = 123010;
  static constexpr int kTitleId = 123011;
  static constexpr int kHeaderStripId = 123013;
  static constexpr int kCloseId = 123014;
  static constexpr int kGripId = 123020;
  static constexpr int kTintId = 123021;
  static constexpr int kButtonStripId = 123030;
  static constexpr int kOkId = 123031;
  static constexpr int kCancelId = 123032;
  static constexpr int kOkLabelString = static_cast<int>(3000000016u);
  static constexpr int kCancelLabelString = static_cast<int>(3000000015u);
  static constexpr int kGripTipString = static_cast<int>(3000000280u);
  // A number of pixels that moves the title down.
  static constexpr int kTitleOffsetString = 294;
  // A header press becomes a drag once the pointer has left this square.
  static constexpr int kDragThreshold = 6;
  // A grip press resizes once the pointer has moved further than this.
  static constexpr int kResizeThreshold = 4;
  // The messages the frame handles besides its controls'.
  static constexpr uint32_t kMessageControlPressed = 0xFF001033u;
  static constexpr uint32_t kMessageControlClicked = 0xFF001034u;
  static constexpr uint32_t kMessageControlRightClicked = 0xFF001036u;
  static constexpr uint32_t kMessageControlDragged = 0xFF00103Bu;
  static constexpr uint32_t kMessageInterfaceClosing = 0xFF0010D3u;

  CTN3ControlPane();
  // The controls go first, while their widgets still exist.
  ~CTN3ControlPane() override;

  int Build(int64_t first, int64_t second) override;
  int OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  void ApplyTint(uint32_t colour, int redraw) override;
  int SaveExtraState(CTN3PanelState& state) override;
  // Unbinds and deletes the controls before the widgets they point into.
  int DestroyWidgets() override;

  // What a derived dialog makes of the frame; the defaults answer 0.
  // Creates the pane's own controls; 2 ends the build at once with success.
  virtual int BuildControls(int64_t, int64_t) { return 0; }
  // The pane's height from its parts: header, body, grip, button strip.
  virtual int ResizeToContent(int repaint);
  // The first look at every message: 2 skips the frame's defaults, 3 the
  // base pane's as well.
  virtual int OnControlEvent(uint32_t, tCCmdTarget*, int64_t, int) { return 0; }
  // The first look at a key of a modal pane; 2 swallows it.
  virtual int OnDialogKey(CWidget*, CWidget**, int) { return 0; }
  virtual int OnControlPressed(CTN2Control*, int64_t) { return 0; }
  virtual int OnControlClicked(CTN2Control*, int64_t) { return 0; }
  virtual int OnControlRightClicked(CTN2Control*, int64_t) { return 0; }
  virtual int OnControlDragged(CTN2Control*, int64_t) { return 0; }
  // Controls the pane keeps outside its list.
  virtual CTN2Control* FindOtherControl(int) { return nullptr; }
  // After the grip changed the body's height.
  virtual int OnBodyResized() { return 0; }
  // Takes the control over into the header strip, right-aligned left of
  // the one added before: 0 (also when there is no strip or widget, the
  // control staying the caller's); 24 when its widget cannot join the
  // strip.
  virtual int AddHeaderControl(CTN2Control* control);
  virtual int OnTintChanged(uint32_t) { return 0; }
  virtual int OnMenuItemChosen(int, int) { return 0; }
  // Ends the dialog by the button: kOkId (OK or Enter), kCancelId or 0
  // (Esc). The frame closes at once.
  virtual int Accept(int buttonId);

  // The first control with the id, in the order made, else FindOtherControl.
  CTN2Control* FindControl(int id);
  // The grip's modal drag: 2 when the pointer moved, else 0.
  int TrackResize(CTN2Control* grip);

  CWidget* GetBody() const { return m_body; }
  CWidget* GetHeader() const { return m_header; }
  int GetLayoutId() const { return m_layoutId; }
  int GetQuestionId() const override { return m_layoutId; }

  // Key callbacks, the pane as data. The frame of a modal dialog: every key
  // is taken; Enter accepts, Esc cancels.
  static int DialogKeyHandler(intptr_t pane, CWidget* widget, CWidget** handled, int key);
  // Any pane's widget: Enter or Esc closes the pane with its transition;
  // other keys pass on.
  static int CloseOnEnterOrEscape(intptr_t pane, CWidget* widget, CWidget** handled, int key);
  // The custom-colour pane's frame: every key is taken; Enter closes at
  // once as its accepting button does, Esc with the transition.
  static int CloseOnEnterWithIdOrEscape(intptr_t pane, CWidget* widget, CWidget** handled,
                                        int key);

 protected:
  int m_layoutId = -1;
  CWidget* m_body = nullptr;
  // Not owned: they lie in the content.
  CWidget* m_headerStrip = nullptr;
  CWidget* m_header = nullptr;
  int m_showHeader = 1;
  int m_resizable = 0;
  int m_minBodyHeight = 100;
  CTN3ControlList m_controls;
  CTN3ControlList m_headerControls;
  int m_savedBodyHeight = -1;

 private:
  // The steps of Build.
  int AttachBody();
  void BuildGrip();
  void BuildButtonStrip();
  int BuildHeader();
  // Waits for the header press to leave the threshold square.
  int TrackHeaderPress();
  // The height of the standard part of the content, when present.
  int PartHeight(int id);
  void ForgetWidgets();
  struct SResizeDrag;
  static int ResizeStep(intptr_t data, CWidget* widget);
};
