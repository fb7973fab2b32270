#pragma once
#include "ui/manager/UIBaseObject.h"

class CWidget;
class CWindowBase;

// A pane, pod, dialog or popup of the interface, known by its pane id. It
// shows either docked, as its main widget in the main backdrop, or in a
// floating window of its own.
class CTN3Pane : public CTN3UIBaseObject {
 public:
  explicit CTN3Pane(int paneId) : m_paneId(paneId) {}

  int GetPaneId() const { return m_paneId; }
  // Neither is owned; null when absent.
  CWidget* GetMainWidget() const { return m_mainWidget; }
  void SetMainWidget(CWidget* widget) { m_mainWidget = widget; }
  CWindowBase* GetFloatingWindow() const { return m_floatingWindow; }
  void SetFloatingWindow(CWindowBase* window) { m_floatingWindow = window; }

  // The close transition; the pane hides and tells the interface manager
  // it has closed.
  virtual int Close(int animate, int release, int data, int flags);
  // Drops the pane's widgets and helpers before the program ends.
  virtual int DestroyWidgets();
  // Fades the pane out (0) or back in (1).
  void ShowFaded(int visible);

 private:
  int m_paneId;
  CWidget* m_mainWidget = nullptr;
  CWindowBase* m_floatingWindow = nullptr;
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
