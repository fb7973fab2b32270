#pragma once

class CImage;

// The pictures of the custom cursors, drawn as white strokes with a black
// rim on a clear ground: the resize arrows (30 to 33), the precise cross
// (34, and 41 larger), move (35, 36 larger), rotate (40, 37 larger), scale
// (42, 38 larger), a ring for 39, and a small cross with a dot of the
// tool's own colour for the tool cursors 125010 to 125027. The hot spot is
// the picture's centre. Null for any other id.
CImage* MakeCursorImage(int cursorId);
