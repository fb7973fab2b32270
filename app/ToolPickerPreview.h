#pragma once

// Lets the tool picker paint its preview with a preview canvas.
void RegisterToolPickerPreview();
