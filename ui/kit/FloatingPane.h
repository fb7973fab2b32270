#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"
#include "framework/widgets/WidgetEvents.h"
#include "ui/manager/UIBaseObject.h"

class CTransitionWidget;
class CWidget;

// A light floating pane: a widget tree from a layout resource, added to a
// parent widget (the main backdrop unless told otherwise), shown and hidden
// with a transition, optionally sliding between two positions when its tab
// is clicked and optionally holding the pointer while shown. No frame, no
// docking, no fades: the full pane does those. Its widget belongs to the
// parent's tree; the kind that wants it gone removes it.
class CTN2Pane : public CTN3UIBaseObject {
 public:
  static constexpr uint32_t kMessageBackdropResized = 0xFF00104Au;
  static constexpr uint32_t kMessagePaneCloses = 0xFF001126u;
  // The transition widget reaches this far beyond the pane's drawn area.
  static constexpr int kTransitionMargin = 30;
  // A tab released this far outside its frame still counts as clicked.
  static constexpr int kTabSlack = 4;
  enum WidgetKind : int32_t {
    kPlainWidget = 0x77646774,      // 'wdgt'
    kCompositeWidget = 0x636F7767,  // 'cowg'
    kImageWidget = 0x696D7767,      // 'imwg'
    kRoundedWidget = 0x72727767,    // 'rrwg'
  };

  CTN2Pane() = default;
  // A transition still running goes with the pane; the widget stays.
  ~CTN2Pane() override;

  // Builds the widget from the layout into the parent: 22 without a
  // layout, for an unknown kind, a failed load or a missing tab.
  int Create(int32_t value, CWidget* parent);
  // transition asks for the opening transition (when the interface allows
  // them); redraw is for showing at once. 2 without a widget.
  virtual int Show(int transition, int redraw, int second, int third, int32_t value);
  virtual int Hide(int animate, int redraw, int third, int fourth);
  int SetState(int32_t state, int animate);
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  CWidget* GetWidget() const override { return m_widget; }
  int32_t GetState() const { return m_state; }
  int32_t GetValue() const { return m_value; }
  int IsModal() const { return m_modal; }
  CTransitionWidget* GetTransition() const { return m_transition; }

  // Whether a tab press released at the point (the tab's parent's
  // coordinates) toggles the state: inside the frame grown by the slack.
  static bool TabReleaseToggles(const tCRect& tabFrame, tCPoint release);

 protected:
  virtual int BindControls() { return 0; }
  virtual int PreviewMessage(uint32_t, tCCmdTarget*, int64_t, int) { return 0; }
  virtual void NudgePosition();
  virtual void SnapToStatePosition();
  virtual int OnStateChanging(int32_t, int) { return 0; }
  virtual int OnStateChanged(int32_t) { return 0; }
  virtual int BuildContent(int, int, int, int) { return 0; }
  virtual int OnHiding(int, int, int, int) { return 0; }
  virtual int OnHideStarted(int, int) { return 0; }
  virtual int OnHidden() { return 0; }
  virtual int OnShown() { return 0; }
  virtual int OnBackdropResized(int, int) { return 0; }
  // Clears the pointer when the widget is deleted, whoever deletes it; the
  // link goes with the widget.
  static void LinkLifetime(CWidget* widget, CWidget** pointer);
  static void UnlinkLifetime(CWidget* widget);

  int32_t m_layoutId = -1;
  int32_t m_tabId = -1;
  int32_t m_widgetKind = kPlainWidget;
  CWidget* m_widget = nullptr;
  CWidget* m_tab = nullptr;
  int32_t m_value = 0;
  int32_t m_state = 0;
  tCPointF m_position0{-1.0f, -1.0f};
  tCPointF m_position1{-1.0f, -1.0f};
  int32_t m_modal = 0;
  float m_openSeconds = 0.25f;
  float m_closeSeconds = 0.2f;
  int32_t m_openKind = 0;

 private:
  bool Slides() const;
  tCPointF StatePosition(int32_t state) const;
  void ShowAtOnce(int redraw);
  // The transition over the pane; 0 once it runs, else nothing is left.
  int StartTransition(int opening);
  void EndTransition();

  static int OnTransitionStep(intptr_t pane, CWidget* widget);
  static int OnTransitionKey(intptr_t, CWidget* widget, CWidget** handled, int);
  static int OnModalTick(intptr_t pane, CWidget* widget);
  static int OnTabPressed(intptr_t pane, CWidget* widget, CWidget** handled, tCPoint point);

  void DropTransition(int present);

  CTransitionWidget* m_transition = nullptr;
};
