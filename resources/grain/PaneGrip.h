#pragma once

class CImage;

// The picture of a pane's grip, drawn into the grip by nine-slice scaling:
// a rounded panel, lighter along its top edge, with a thin border. Its
// corners are a third of the size; null for a size below 6.
CImage* MakePaneGrip(int size);
