#pragma once

struct tCPointF;
struct tCRect;

// What the eraser asks of a sticker layer (kind 5), whose class lives with
// the stickers above the tools: a layer of that kind without it loses
// nothing to the eraser.
class CStickerEraser {
 public:
  // The eraser at a point (canvas coordinates): the topmost sticker there
  // goes, then up to round(50 x pressure) more under the same point; the
  // dirty rectangle receives what changed. 0, or 6 when the layer is not
  // the canvas's current layer (nothing goes).
  virtual int EraseStickersAt(tCPointF point, float radius, float softness, float pressure,
                              tCRect* dirty) = 0;

 protected:
  ~CStickerEraser() = default;
};
