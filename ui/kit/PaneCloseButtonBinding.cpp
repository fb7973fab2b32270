#include "ui/kit/PaneCloseButtonBinding.h"

#include <memory>
#include <new>

#include "ui/kit/Button.h"
#include "ui/manager/Pane.h"
#include "ui/manager/PaneCloseButton.h"

namespace {

// Without a command the button's click goes to its owner, the pane, as the
// close control's click.
std::unique_ptr<tCCmdTarget> BindCloseButton(CWidget* widget, CTN3Pane* owner) {
  std::unique_ptr<CTN2Button> button(new (std::nothrow) CTN2Button());
  if (!button || button->Create(widget, owner, 0, -1)) return nullptr;
  return button;
}

}  // namespace

void RegisterPaneCloseButton() { SetPaneCloseButtonBinder(BindCloseButton); }
