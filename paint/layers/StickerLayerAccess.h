#pragma once

class tCProgress;
struct SStickerParams;

// What the layer stack asks of a sticker layer (kind 5), whose class lives
// with the stickers above the stack.
class CStickerLayerAccess {
 public:
  virtual int GetStickerCount() const = 0;
  // Null for an index outside the sticker array.
  virtual const SStickerParams* GetStickerParams(int index) const = 0;
  // Starts the transform overlay on one placed sticker: 6 for an index
  // outside the sticker array, else the overlay's result.
  virtual int BeginStickerTransform(int index) = 0;
  // Clears the layer's paint and draws every sticker again: 0. A layer
  // that cannot draw its stickers keeps its paint.
  virtual int RenderAllStickers(tCProgress* progress) {
    (void)progress;
    return 0;
  }

 protected:
  ~CStickerLayerAccess() = default;
};
