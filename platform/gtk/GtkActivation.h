#pragma once
#include <glib.h>

#include <functional>

#include "platform/Messages.h"

namespace platform::gtk {

// Which window of the program is active, and whether the program is. GTK
// reports focus per window and in two steps (one window loses it, then
// another gains it), so the program counts as left only when, once the
// pending events are handled, none of its windows has the focus. Every
// window is then told with the activate-application message, and again
// when one of them comes back.
class GtkActivation {
 public:
  // Posts a message to every window of the program.
  using Broadcast = std::function<void(uint32_t message, uintptr_t wParam)>;
  explicit GtkActivation(Broadcast broadcast) : m_broadcast(std::move(broadcast)) {}
  ~GtkActivation();
  GtkActivation(const GtkActivation&) = delete;
  GtkActivation& operator=(const GtkActivation&) = delete;

  void OnFocusIn(WindowHandle window);
  void OnFocusOut(WindowHandle window);

 private:
  static gboolean OnIdle(gpointer self);

  Broadcast m_broadcast;
  WindowHandle m_focused = 0;
  bool m_programActive = false;
  unsigned m_idleSource = 0;
};

}  // namespace platform::gtk
