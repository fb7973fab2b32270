#pragma once

// Gives the pane factory the package installer, the installed-packages pane
// and the package creator; the program calls it once when its interface starts.
void RegisterPackagePanes();
