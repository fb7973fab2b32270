#pragma once

class CImage;

// The default picture of the overlay that panes lay over a widget: a soft
// white sheen, strongest along the top and fading out below the middle,
// with rounded corners, which the overlay scales keeping them. Null for a
// side below 4 pixels or when memory runs out. The caller owns the image.
CImage* MakeWidgetOverlay(int size);
