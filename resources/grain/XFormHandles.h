#pragma once

class CImage;

// The transform overlay's handle pictures: a light square with a dark
// border and a soft shadow below it, turned with the frame as it is drawn;
// the corner handles are larger than the side ones. Null for a size below 4.
CImage* MakeXFormHandle(int size);
