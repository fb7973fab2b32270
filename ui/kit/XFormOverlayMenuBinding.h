#pragma once

// Makes the transform overlay's context menu a popup menu of the
// interface's menu manager; the program calls it once when its interface
// starts.
void RegisterXFormOverlayMenu();
