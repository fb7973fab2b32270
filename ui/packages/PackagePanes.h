#pragma once

// Gives the pane factory the package installer and the installed-packages
// pane; the program calls it once when its interface starts.
void RegisterPackagePanes();
