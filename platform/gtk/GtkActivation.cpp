#include "platform/gtk/GtkActivation.h"

#include "platform/Window.h"

namespace platform::gtk {

GtkActivation::~GtkActivation() {
  if (m_idleSource) g_source_remove(m_idleSource);
}

void GtkActivation::OnFocusIn(WindowHandle window) {
  m_focused = window;
  // The program hears it became active before its window does, so that a
  // window raising itself then is not yet held in place by the active state.
  if (!m_programActive) {
    m_programActive = true;
    m_broadcast(kMessageActivateApp, 1);
  }
  ReportActiveWindow(window);
}

void GtkActivation::OnFocusOut(WindowHandle window) {
  if (m_focused != window) return;
  m_focused = 0;
  // Below the priority of input, so that a focus-in already waiting comes
  // first.
  if (!m_idleSource) m_idleSource = g_idle_add(OnIdle, this);
}

gboolean GtkActivation::OnIdle(gpointer self) {
  GtkActivation& activation = *static_cast<GtkActivation*>(self);
  activation.m_idleSource = 0;
  if (!activation.m_focused && activation.m_programActive) {
    activation.m_programActive = false;
    ReportActiveWindow(0);
    activation.m_broadcast(kMessageActivateApp, 0);
  }
  return G_SOURCE_REMOVE;
}

}  // namespace platform::gtk
