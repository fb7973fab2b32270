#pragma once

class CImage;

// The picture of a pane's grip, drawn into the grip by nine-slice scaling:
// a rounded panel with a lighter band along the top and a thin border.
// Its corners are a third of the size; null for a size below 6.
CImage* MakePaneGrip(int size);
