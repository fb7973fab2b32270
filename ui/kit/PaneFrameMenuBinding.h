#pragma once

// Makes every pane's frame menu a popup menu of the interface's menu
// manager; the program calls it once when its interface starts.
void RegisterPaneFrameMenu();
