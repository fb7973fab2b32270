#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/Geometry.h"
#include "framework/base/WideString.h"
#include "ui/manager/UIBaseObject.h"

class CImWidget;
class CTN3PanelStateManager;
class CTimeStep;
class CTransitionWidget;
class CWidget;
class CWindowBase;
class CXFormWidget;
struct CTN3PanelState;
struct PanePlacement;
struct PromptCustomData;

// A pane, pod, dialog or popup of the interface, known by its pane id, which
// is also the widget resource of its content. The pane builds a frame around
// the content: a transform widget holding a grip (background and drag area,
// with the title bar on it) and the content, with a drop shadow. The frame
// lies docked in a parent widget or alone in a floating window of its own;
// it opens and closes with a transition (docked) or a fade (floating).
class CTN3Pane : public CTN3UIBaseObject {
 public:
  // Broadcast before a stroke starts: every shown pane reports what of the
  // main backdrop it covers.
  static constexpr uint32_t kNoticeStrokeStarting = 0xFF000010u;
  // A control of the pane was clicked (sender: the control).
  static constexpr uint32_t kMessageControlClick = 0xFF001034u;
  // The main backdrop's size changed (payload: address of {width, height}).
  static constexpr uint32_t kMessageBackdropResized = 0xFF00104Au;
  static constexpr uint32_t kMessageInterfaceTint = 0xFF001109u;
  static constexpr uint32_t kMessageMenuChoice = 0xFF00110Du;
  // The global panel scale and rotation changed (payload: address of a
  // float).
  static constexpr uint32_t kMessagePanelScale = 0xFF001116u;
  static constexpr uint32_t kMessagePanelRotation = 0xFF001117u;
  // To the requester when the pane is released after closing.
  static constexpr uint32_t kMessagePaneReleased = 0xFF0010D4u;
  // To the backbone: a pane opens (payload 0) or closes (1).
  static constexpr uint32_t kMessagePaneOpening = 0xFF001126u;
  // A floating window's drag with the mouse ended.
  static constexpr uint32_t kNotifyWindowDragEnd = 0xF0000282u;
  // To the dock host: the pane docked in it, or floated away from it.
  static constexpr uint32_t kMessagePaneDocked = 0xFF001118u;
  static constexpr uint32_t kMessagePaneFloated = 0xFF001119u;

  // The frame's widget and image resources.
  static constexpr int kGripResource = 200000;
  static constexpr int kTitleBarResource = 200002;
  static constexpr int kTitleTextId = 200010;
  static constexpr int kCloseButtonId = 200011;
  static constexpr int kFrameMenuId = 200015;
  static constexpr int kFrameMenuOtherId = 200016;
  static constexpr int kGripImage = 130011;
  // The detail a caller shows when the frame cannot be built (BuildFrame
  // answers 24).
  static constexpr int kFrameFailedString = static_cast<int>(3000000215u);

  // What the fade does once it reaches its target.
  enum FadeAction { kFadeNothing = -1, kFadeShown = 0, kFadeHidden = 1 };
  // A fade across the whole range of opacity takes this long; a shorter
  // way takes its share.
  static constexpr float kFullFadeMilliseconds = 250.0f;
  static constexpr float kFadeStepMilliseconds = 2.5f;
  static constexpr float kFadeIncrement = 0.01f;
  // The drop shadow of the frame.
  static constexpr int kShadowOpacity = 110;
  static constexpr float kShadowBlur = 3.0f;
  static constexpr int kShadowOffset = 2;
  // A transition widget covers the frame's drawn area and this much more
  // on every side.
  static constexpr int kTransitionMargin = 30;
  static constexpr float kMinFrameScale = 0.25f;
  static constexpr float kMaxFrameScale = 200.0f;
  // A floating window takes the pointer only where its picture is at least
  // this opaque; elsewhere clicks reach the windows below.
  static constexpr int kPaletteHitAlpha = 128;

  // The items of the frame menu.
  static constexpr int kFrameMenuReset = static_cast<int>(3000000381u);
  static constexpr int kFrameMenuHalfScale = static_cast<int>(3000000382u);
  static constexpr int kFrameMenuDoubleScale = static_cast<int>(3000000386u);
  static constexpr int kFrameMenuRandomTilt = static_cast<int>(3000000387u);
  static constexpr int kFrameMenuFloat = static_cast<int>(3000000388u);
  static constexpr int kFrameMenuDock = static_cast<int>(3000000389u);

  explicit CTN3Pane(int paneId = -1);
  ~CTN3Pane() override;

  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  // The content.
  CWidget* GetWidget() const override;

  int GetPaneId() const { return m_paneId; }
  // The frame; null before BuildFrame and after DestroyWidgets.
  CWidget* GetMainWidget() const;
  CXFormWidget* GetFrame() const { return m_frame; }
  CImWidget* GetGrip() const { return m_grip; }
  CWindowBase* GetFloatingWindow() const { return m_paletteWindow; }
  tCCmdTarget* GetRequester() const { return m_requester; }
  void SetRequester(tCCmdTarget* requester) { m_requester = requester; }
  tCCmdTarget* GetDockHost() const { return m_dockHost; }
  void SetDockHost(tCCmdTarget* host) { m_dockHost = host; }
  // 1 when the frame exists and is visible.
  int IsShown() const;
  int IsOpen() const { return m_isOpen; }
  int IsModal() const { return m_modal; }
  // An open modal pane lets the rest of the interface take input for a
  // while (0), and takes it back (1); nothing for a pane that is not both.
  void HoldInput(int hold);
  int GetPendingFadeAction() const { return m_pendingFadeAction; }
  // The frame's fade animator; null without frame.
  CTimeStep* GetFadeAnimator() const;
  // The transition under way, docked; null when none runs.
  CTransitionWidget* GetTransition() const { return m_transition; }
  // The question a dialog asked, which its answer is routed by; -1 for a
  // pane that asks none.
  virtual int GetQuestionId() const { return -1; }
  // The first entry under the key of the custom data a prompt was opened
  // with, which its requester reads back with the answer; null for a pane
  // that keeps none.
  virtual const PromptCustomData* FindCustomData(int32_t) const { return nullptr; }

  int SetHeight(int height, int redraw);
  int SetWidth(int width, int redraw);
  void SetReleaseAfterClose(int release) { m_releaseAfterClose = release; }

  // Building. 0; 24 when the frame or the floating window cannot be made
  // (what was built of a new frame is deleted); else what Build answers,
  // the frame staying built.
  virtual int BuildFrame(tCCmdTarget* requester, CWidget* parent, int64_t first, int64_t second);
  virtual void SetTitle(tCString text, int present);
  virtual int BeforeBuild(int64_t, int64_t) { return 0; }
  virtual int Build(int64_t, int64_t) { return 0; }
  virtual int Resize(int width, int height, int redraw);
  virtual void OnResized(int, int) {}
  virtual int RefreshGrip();
  virtual void DecorateGrip() {}
  // 2: the pane is placed as filled.
  virtual int GetDefaultPlacement(PanePlacement&, int&) { return 0; }
  // The first look at every message: 2 or another non-zero answer keeps
  // the defaults from running.
  virtual int OnUIMessage(uint32_t, tCCmdTarget*, int64_t, int) { return 0; }
  virtual int QueryYes() { return 1; }

  // Opening and closing.
  virtual int Open(int transition, int redraw, int64_t first, int64_t second,
                   tCCmdTarget* requester);
  virtual int Close(int transition, int redraw, int64_t first, int64_t second);
  // 2: the pane is not shown; another non-zero answer is Open's.
  virtual int Refresh(int, int, int64_t, int64_t) { return 0; }
  // 2: the pane is not closed; another non-zero answer is Close's.
  virtual int OnClosing(int, int, int64_t, int64_t) { return 0; }
  // 3: OnHidden is not called and the pane is not released.
  virtual int OnClosed(int64_t, int64_t) { return 0; }
  virtual void OnHidden() {}
  virtual int OnOpened() { return 0; }
  virtual int OpenDefault(int transition, int redraw, int64_t first, int64_t second,
                          tCCmdTarget* requester) {
    return Open(transition, redraw, first, second, requester);
  }
  virtual int CloseDefault(int transition, int redraw, int64_t first, int64_t second) {
    return Close(transition, redraw, first, second);
  }
  // Hands the interface manager the rectangle the shown pane covers, in
  // the root widget's coordinates, for a stroke to hide it. Nothing for a
  // null root, a pane not shown or a modal one.
  virtual int ReportHideData(CWidget* root);
  virtual void OnDocked(tCCmdTarget*, CWidget*) {}
  virtual void OnFloated() {}
  // Performs the pending fade action.
  virtual int OnFadeFinished();
  virtual void Reload() {}
  virtual int OnBackdropResized(int, int, int) { return 0; }
  virtual int SetContentSize(int width, int height, int unused);
  virtual int OnMenuChoice(int, int) { return 0; }
  virtual void ApplyTint(uint32_t, int) {}
  virtual int SaveState();
  virtual int SaveExtraState(CTN3PanelState&) { return 0; }
  virtual void OnTransformChanged() {}
  // 2: the press is taken by the pane (the state is saved, no drag);
  // another non-zero answer ends the press with it.
  virtual int OnDragStart(CWidget*, tCPoint) { return 0; }
  // The frame menu's choices (menus 200015 and 200016): 2 when handled;
  // other menus go to OnMenuChoice.
  virtual int HandleFrameMenu(int menu, int item);
  // Opens the frame menu, "Reset Size and Angle" disabled while the frame
  // is at the panel scale and angle; nothing without a frame. 0.
  int ShowFrameMenu();
  // The same for a pane that stands in for a pod: besides, "Float" is
  // disabled while it floats, "Dock" and "Random Tilt" while it is docked.
  int ShowCornerFrameMenu();

  // Floating and docking; each does nothing (0) unless the pane is docked
  // (floating) with a frame. A host that answers the docking notice with
  // a non-zero value leaves the frame in the parent without dock host.
  int Float(int unused);
  int Dock(tCCmdTarget* host, CWidget* parent, int update);
  // Shifts a floating window back inside the work area of its monitor, the
  // top and left edges winning when it is larger; 0.
  int KeepOnScreen(int redraw);

  // Drags of the grip and the title bar, the mode chosen by the keys held at
  // the press: Alt rotates, Ctrl scales, Shift resets, else the frame (or a
  // floating window) moves. A docked pinned pane is not dragged. The
  // widget callbacks take the pane as their data. OnDragEvent is driven by
  // the caller's drag events (phase 0 press, 1 move, 2 release); TrackDrag
  // follows the pointer itself until the button is released.
  static int OnDragEvent(intptr_t pane, CWidget* widget, CWidget** handled, tCPoint point,
                         int phase);
  static int TrackDrag(intptr_t pane, CWidget* widget, CWidget** handled, tCPoint point);
  // The title bar's press: the grip is dragged.
  static int TitlePressCallback(intptr_t pane, CWidget* widget, CWidget** handled, tCPoint point);
  // The title bar's right press: once the button is up, the frame menu
  // opens when the pointer is still over the title bar (and the pane has
  // one).
  static int TitleRightPressCallback(intptr_t pane, CWidget* widget, CWidget** handled,
                                     tCPoint point);

  // Fades the frame's opacity towards the target (clamped to 0..1) and
  // then performs the action; immediate sets it at once, without action.
  int FadeTo(float target, int action, int immediate);

  // Drops the frame, the content, the close button and a transition under
  // way; a pane that rebuilds itself calls it too.
  virtual int DestroyWidgets();
  // Tells the requester, and leaves the interface manager's open panes
  // for deletion later.
  int ReleaseAfterClose();

  // The fade a stroke gives the panes it passes over: hides (0) or shows
  // (1) the frame. A floating window goes or comes at once; a docked
  // frame's opacity fades on the ticks, from wherever a fade under way has
  // reached, and the frame is hidden when it has faded out.
  void ShowFaded(int visible);
  int IsFading() const { return m_strokeFade != nullptr; }

 protected:
  // The placement of a pane that floats where the pointer is: 2.
  static int PlaceAtPointer(PanePlacement& placement, int& kind);
  // Makes the floating window, of the size when one is given, and puts the
  // frame alone in it: 0 or 24. Nothing (0) for a pane that has one, or
  // whose frame is missing or lies in a parent.
  virtual int CreatePaletteWindow(const tCPoint* size = nullptr);
  // The content: the widget resource of the pane id. A pane that makes its
  // content in code gives it here; null fails the build.
  virtual CWidget* CreateContent();
  // Takes over a frame made elsewhere in place of BuildFrame's; it holds no
  // grip nor content.
  void AdoptFrame(CXFormWidget* frame);
  // The frame's tick: a fade under way steps on.
  static int FadeTick(intptr_t pane, CWidget* widget);

  int m_paneId;
  int m_gripAreaId = -1;
  tCCmdTarget* m_requester = nullptr;
  float m_panelScale = 1.0f;
  float m_panelRotation = 0.0f;
  int m_hasShadow = 1;
  int m_followsPanelScale = 1;
  int m_followsPanelRotation = 1;
  int m_modal = 0;
  int m_modalTicksOthers = 0;
  int m_releaseAfterClose = 0;
  int m_isOpen = 0;
  int m_hasTitleBar = 1;
  int m_titleStringId = -1;
  int m_hasFrameMenu = 1;
  int m_hasCloseButton = 1;
  std::unique_ptr<tCCmdTarget> m_closeButton;
  float m_openTime = 0.25f;
  float m_closeTime = 0.2f;
  int m_openTransition = 2;
  int m_pendingFadeAction = kFadeNothing;
  CXFormWidget* m_frame = nullptr;
  CImWidget* m_grip = nullptr;
  CWidget* m_content = nullptr;
  CWindowBase* m_paletteWindow = nullptr;
  int m_stateTag = 0;
  tCCmdTarget* m_dockHost = nullptr;
  int m_pinned = 0;

 private:
  // The steps of BuildFrame.
  int BuildWidgets(float scale);
  void PlaceFrame(CTN3PanelState* state);
  // The frame's rotation as remembered, else the global one.
  float FrameRotation(CTN3PanelState* state) const;

  // Opening and closing, docked: 0 and the transition runs, else the
  // transition widget could not be made, added or filled (nothing left).
  int StartTransition(int opening);
  void EndTransition();
  void CancelTransition();
  // The frame, or the transition widget while it runs, takes the input;
  // with shared ticks the rest of the interface goes on ticking.
  int EnterModal(CWidget* captured, int sharedTicks);
  int EnterModal(CWidget* captured);
  void LeaveModal();
  // The pointer's image after the pane took or gave back the input.
  void UpdatePointerImage();
  // The frame and the transition widget carry a link to the pane, so that
  // a widget deleted by another hand (its parent going) is forgotten.
  class CWidgetLink;
  void Link(CWidget* widget);
  void ForgetWidget(const CWidget* widget);
  // The last steps of an opening that shows the frame at once.
  int ShowFrameNow(int redraw);
  // The last steps of a closing once the frame is hidden: OnHidden and the
  // release.
  int FinishHidden();
  int OnControlClick(tCCmdTarget* sender);
  CTN3PanelStateManager* PanelStates() const;

  // Dragging (PaneDrag.cpp).
  // kTaken: the start hook took the press; the rest of its drag does
  // nothing.
  enum class DragMode { kMove, kRotate, kScale, kReset, kTaken };
  static DragMode DragModeOfKeys();
  // The frame back at the panel scale, upright.
  void ResetTransform();
  // Moves the frame by the pointer's way since the last drag point.
  void FollowPointer(tCPoint rootPoint);
  // The window the frame floated in, closed once nothing stands on it.
  void CloseFloatingWindow();

  static int TransitionTick(intptr_t pane, CWidget* widget);
  static int TakeEventCallback(intptr_t pane, CWidget* widget, CWidget** handled, int value);
  void StepStrokeFade();
  void EndStrokeFade();

  // Owned by the main backdrop while it runs.
  CTransitionWidget* m_transition = nullptr;
  // The widget this pane pushed on the modal stack; null when none.
  CWidget* m_captured = nullptr;
  // While a stroke's fade runs: the opacity it goes towards, as a fraction
  // of the frame's own opacity, which comes back when the fade ends.
  std::unique_ptr<CTimeStep> m_strokeFade;
  int m_fullOpacity = 255;
  // The last pointer position of a move drag, in root coordinates.
  tCPoint m_dragPoint;
  DragMode m_dragMode = DragMode::kMove;
};

// The rectangle of a pane that a stroke hides while it passes over it, in
// the main backdrop's coordinates.
struct CTN3PanelHideData {
  CTN3Pane* pane = nullptr;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};
