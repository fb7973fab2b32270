#pragma once

class CImage;

// The skin of the push buttons for one size: a rounded bar lit from above
// (light at the top, darker at the bottom) inside a dark outline, with
// soft corners that let the panel show through; the alternative skin is
// a darker bar for dark panels. Buttons of other lengths stretch its
// middle and keep its ends. Null for a side below 4 pixels or when memory
// runs out. The caller owns the image.
CImage* MakePushButtonSkin(int width, int height, bool alternative);
