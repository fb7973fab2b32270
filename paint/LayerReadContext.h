#pragma once

// What the painting reader tells the layers it reads: the stack index of
// the layer being read (0 the bottom, -1 when no painting file is being
// read: undo and the clipboard) and the file's format version. Set on the
// UI thread around each layer record.
struct SLayerReadContext {
  static constexpr int kCurrentFormat = 0x00030000;

  int layerIndex = -1;
  int formatVersion = kCurrentFormat;
  // The largest paint a record may claim, in cells; 0 leaves the record
  // format's own limit. Records from other programs must fit the canvas.
  int maxWidth = 0;
  int maxHeight = 0;

  // From format 3.0 on, the bottom layer's plain grain chunk is the canvas's.
  bool GrainIsCanvasGrain() const { return layerIndex == 0 && formatVersion >= kCurrentFormat; }
};

void SetLayerReadContext(const SLayerReadContext& context);
const SLayerReadContext& GetLayerReadContext();

// 1.0 unless the painting reader reads a painting at another size: then the
// factor from the file's size to the one read, which readers of size-like
// values multiply by. UI thread only.
extern float ReadScaleFactor;
