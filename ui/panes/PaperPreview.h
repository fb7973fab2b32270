#pragma once
#include <cstdint>

class CImageBase;
struct CCanvasInfo;

// The paper of a record as a small picture: its colour shaded by the grain
// tiled at the record's Scale and as deep as its Depth, with a band of the
// colour laid over it from the stroke's start to the right edge, taking
// only on the grain's peaks as a dry stroke would. 0; 6 for a target that
// is no 32-bit image; 5 when an image cannot be locked.
int PaintPaperPreview(CImageBase* target, const CCanvasInfo& paper, int strokeStart,
                      uint32_t strokeColour);
// The target in opaque white; 0 or as above.
int FillPreviewWhite(CImageBase* target);
