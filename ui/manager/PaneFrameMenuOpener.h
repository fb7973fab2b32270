#pragma once
#include "framework/base/Array.h"

class CTN3Pane;

// Opens a pane's frame menu (description 200015) with the values to show
// disabled, the pane as requester; its choice comes back to the pane as a
// menu choice. The interface kit registers the menu manager's way when the
// program starts, so that the interface manager needs no menu library;
// until then, and after null, no frame menu opens.
using PaneFrameMenuOpener = void (*)(CTN3Pane* pane, tCArray<int>& disabled);

void SetPaneFrameMenuOpener(PaneFrameMenuOpener opener);
void OpenPaneFrameMenu(CTN3Pane* pane, tCArray<int>& disabled);
