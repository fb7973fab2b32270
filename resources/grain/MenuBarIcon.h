#pragma once

class CImage;

// The menu bar's pictures, each a dark shape on transparency by its image
// id (see kMenuBarIconIds): undo and redo arrows, the canvas mover's cross,
// hide window, window size, close, zoom out and zoom in. Null for another
// id or when memory runs out. The caller owns the image.
CImage* MakeMenuBarIcon(int id);

// Every id MakeMenuBarIcon draws.
inline constexpr int kMenuBarIconIds[] = {109140, 109141, 109142, 109143,
                                          109144, 109145, 109146, 109147};
