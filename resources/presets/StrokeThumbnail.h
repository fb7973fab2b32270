#pragma once
#include <memory>

class CImage;
class CToolBase;

// The picture of a preset: one stroke of the tool as it is set, laid on a
// small white painting through the painting canvas and its renderer, as
// the painter would see it. A tool that takes paint away is given a band
// of paint to work on, laid by the ground tool first. Null when a tool
// cannot paint here.
std::unique_ptr<CImage> RenderStrokeThumbnail(CToolBase& tool, CToolBase* ground = nullptr);
