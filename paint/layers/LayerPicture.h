#pragma once
#include <cstdint>
#include <memory>

class CImage;
class CImage16;
class CLayer;

// The layer's colours over the box (the selection's box with a selection,
// else the whole layer), each cell's alpha scaled by how strongly it is
// selected. Null when memory runs out or nothing is selected.
std::unique_ptr<CImage> LayerPicture(CLayer& layer, CImage16* mask);

// The picture laid over an opaque paper of that colour, for formats that
// keep no transparency.
void FlattenOntoPaper(CImage& picture, uint32_t paperColour);
