#pragma once
#include <cstdint>
#include <memory>

#include "ui/manager/UIBaseObject.h"

class CTimeStep;
class CWidget;
class CWindowBase;

// A pane, pod, dialog or popup of the interface, known by its pane id. It
// shows either docked, as its main widget in the main backdrop, or in a
// floating window of its own.
class CTN3Pane : public CTN3UIBaseObject {
 public:
  // Broadcast before a stroke starts: every shown pane reports what of the
  // main backdrop it covers.
  static constexpr uint32_t kNoticeStrokeStarting = 0xFF000010u;
  // A fade across the whole range of opacity takes this long; a shorter
  // way takes its share.
  static constexpr float kFullFadeMilliseconds = 250.0f;

  explicit CTN3Pane(int paneId);
  ~CTN3Pane() override;

  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  int GetPaneId() const { return m_paneId; }
  // Neither is owned; null when absent.
  CWidget* GetMainWidget() const { return m_mainWidget; }
  void SetMainWidget(CWidget* widget);
  CWindowBase* GetFloatingWindow() const { return m_floatingWindow; }
  void SetFloatingWindow(CWindowBase* window) { m_floatingWindow = window; }
  // 1 while the main widget is visible.
  int IsShown() const;
  // The question a dialog asked, which its answer is routed by; -1 for a
  // pane that asks none.
  virtual int GetQuestionId() const { return -1; }

  // The close transition; the pane hides and tells the interface manager
  // it has closed.
  virtual int Close(int animate, int release, int data, int flags);
  // Drops the pane's widgets and helpers before the program ends.
  virtual int DestroyWidgets();
  // Hands the interface manager the rectangle the shown pane covers, in
  // the root widget's coordinates, for a stroke to hide it. Nothing for a
  // null root or a pane not shown.
  int SetHideData(CWidget* root);
  // Hides (0) or shows (1) the pane. A floating window goes or comes at
  // once; a docked pane's main widget fades on the ticks, from wherever a
  // fade under way has reached, and is hidden when it has faded out.
  void ShowFaded(int visible);
  int IsFading() const { return m_fade != nullptr; }

 private:
  // Steps the fade on the main widget's ticks, and lets the widget tick
  // as it would without it.
  static int FadeTick(intptr_t pane, CWidget* widget);
  void StepFade();
  void EndFade();

  int m_paneId;
  CWidget* m_mainWidget = nullptr;
  CWindowBase* m_floatingWindow = nullptr;
  // While a fade runs: the opacity it goes towards, as a fraction of the
  // main widget's own opacity, which comes back when the fade ends.
  std::unique_ptr<CTimeStep> m_fade;
  int m_fullOpacity = 255;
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
