#pragma once

class CImWidget;
class CImage;
struct tCRect;

// The drawing of the widgets that render into their own image: the image's
// pixels over the target within the rectangle (own coordinates), weighted
// by the opacity, through the current plot operation where not opaque.
int DrawImageInto(CImage* image, const tCRect& rect, CImage* target, int opacity);

// Keeps the widget's image at its frame's size, cleared; makes one when it
// has none. 5 when pixels cannot be had.
int ResizeImageToFrame(CImWidget& widget);
