#pragma once
#include <memory>

class CImage;
class CToolBase;

// A stroke of the tool as it is set, for a new preset; null when it cannot
// be painted.
std::unique_ptr<CImage> MakePresetThumbnail(CToolBase* current);
