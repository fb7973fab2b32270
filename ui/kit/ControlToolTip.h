#pragma once

class CTN2Control;

// The tool-tip state of the whole program: the control under the pointer
// whose tip is being timed, and the control whose tip is shown. Neither is
// owned; a control's destructor clears what names it.
CTN2Control* GetPendingToolTipControl();
CTN2Control* GetShownToolTipControl();
// Closes the shown tip at once and forgets both controls, so that the
// timing starts again from rest.
void HideControlToolTip();
// Forgets both controls, the tip left as it is.
void ForgetToolTipControls();
// The control leaves the tool-tip state.
void ForgetToolTipControl(const CTN2Control* control);
