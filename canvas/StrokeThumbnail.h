#pragma once
#include <functional>
#include <memory>

class CImage;
class CToolBase;

// The picture of a preset: one stroke of the tool as it is set, laid on a
// small white painting through the painting canvas and its renderer, as
// the painter would see it. A tool that takes paint away is given a band
// of paint to work on, laid by the ground tool first. Null when a tool
// cannot paint here. Between two samples of a stroke the caller may let
// time pass, as a pen's packets come 8 ms apart. The layer backbone and
// the paint source are the picture's own meanwhile and given back after.
std::unique_ptr<CImage> RenderStrokeThumbnail(CToolBase& tool, CToolBase* ground = nullptr,
                                              const std::function<void()>& betweenSamples = {});
