#pragma once

// Makes every frame's close button a button of this kit, with its press
// loop, hover and tool tip; the program calls it once when its interface
// starts, before the first pane is framed.
void RegisterPaneCloseButton();
