#pragma once
#include <memory>

#include "framework/base/CmdTarget.h"

class CTN3Pane;
class CWidget;

// Binds the control of a frame's close button to its widget, the pane as
// its owner: a click sends the pane kMessageControlClick with the control
// as sender. Null when the control cannot be made.
using PaneCloseButtonBinder = std::unique_ptr<tCCmdTarget> (*)(CWidget* widget, CTN3Pane* owner);

// The interface kit registers its button when the program starts, so that
// the interface manager needs no control library; until then, and after
// null, a release over the widget is the click.
void SetPaneCloseButtonBinder(PaneCloseButtonBinder binder);
std::unique_ptr<tCCmdTarget> BindPaneCloseButton(CWidget* widget, CTN3Pane* owner);
