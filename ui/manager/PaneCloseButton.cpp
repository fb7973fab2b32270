// The frame's close button until the interface kit binds its own: a release
// over the widget tells the pane that its close control was clicked.
#include "ui/manager/PaneCloseButton.h"

#include <new>

#include "framework/widgets/Widget.h"
#include "ui/manager/Pane.h"

namespace {

// The pane knows it by identity, as the sender of the click.
class CPlainCloseControl : public tCCmdTarget {
 public:
  CPlainCloseControl(CWidget* widget, CTN3Pane* owner) : m_owner(owner) {
    widget->SetHitTestable(1);
    widget->SetLeftUpHandler(Released, reinterpret_cast<intptr_t>(this));
  }

 private:
  static int Released(intptr_t data, CWidget* widget, CWidget** handled, tCPoint) {
    auto* control = reinterpret_cast<CPlainCloseControl*>(data);
    if (handled) *handled = widget;
    control->m_owner->OnMessage(CTN3Pane::kMessageControlClick, control, 0, 1);
    return 0;
  }

  CTN3Pane* m_owner;
};

std::unique_ptr<tCCmdTarget> BindPlainCloseControl(CWidget* widget, CTN3Pane* owner) {
  return std::unique_ptr<tCCmdTarget>(new (std::nothrow) CPlainCloseControl(widget, owner));
}

PaneCloseButtonBinder g_binder = BindPlainCloseControl;

}  // namespace

void SetPaneCloseButtonBinder(PaneCloseButtonBinder binder) {
  g_binder = binder ? binder : BindPlainCloseControl;
}

std::unique_ptr<tCCmdTarget> BindPaneCloseButton(CWidget* widget, CTN3Pane* owner) {
  return g_binder(widget, owner);
}
