#pragma once

class CImage8;

// The skin of the text edit controls for one height, an 8-bit mask through
// which the control paints its colour: a rounded field, full inside, with a
// soft edge. Controls of other lengths stretch its middle and keep its
// ends. Null for a side below 4 pixels or when memory runs out. The caller
// owns the image.
CImage8* MakeTextEditSkin(int width, int height);
