#pragma once

class CImage;

// The pictures of the layer pane: the eye, the lock, the menu dots, the
// group arrows, the text and sticker kinds, the four blend badges, the
// full opacity dial and the package rows' empty and ticked boxes, each a dark shape on transparency by its image id
// (see kLayerPaneIconIds). Null for another id or when memory runs out. The
// caller owns the image.
CImage* MakeLayerPaneIcon(int id);

// Every id MakeLayerPaneIcon draws.
inline constexpr int kLayerPaneIconIds[] = {113060, 113061, 113062, 113063, 113064, 113065, 113066,
                                            113067, 113068, 113070, 113071, 113072, 113073, 130079,
                                            129061, 129062};
