// The frame's close button: a release over its widget tells the pane that
// its close control was clicked.
#include <memory>
#include <new>

#include "framework/widgets/Widget.h"
#include "ui/manager/Pane.h"

namespace {

// Stands for the button control until the interface kit's buttons bind the
// widget; the pane knows it by identity, as the sender of the click.
class CPaneCloseControl : public tCCmdTarget {
 public:
  CPaneCloseControl(CWidget* widget, CTN3Pane* owner) : m_owner(owner) {
    widget->SetHitTestable(1);
    widget->SetLeftUpHandler(Released, reinterpret_cast<intptr_t>(this));
  }

 private:
  static int Released(intptr_t data, CWidget* widget, CWidget** handled, tCPoint) {
    auto* control = reinterpret_cast<CPaneCloseControl*>(data);
    if (handled) *handled = widget;
    control->m_owner->OnMessage(CTN3Pane::kMessageControlClick, control, 0, 1);
    return 0;
  }

  CTN3Pane* m_owner;
};

}  // namespace

std::unique_ptr<tCCmdTarget> CTN3Pane::BindCloseButton(CWidget* widget, CTN3Pane* owner) {
  return std::unique_ptr<tCCmdTarget>(new (std::nothrow) CPaneCloseControl(widget, owner));
}
