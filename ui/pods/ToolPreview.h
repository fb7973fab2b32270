#pragma once
#include <memory>

class CImWidget;

// The live preview of the current tool in the tool picker, painted with the
// real tool and renderer by the application core, which registers the
// maker. Without one the preview stays as its layout draws it.
class CToolPreview {
 public:
  virtual ~CToolPreview() = default;
  // One demonstration stroke of the backbone's current tool: 0 or a
  // result code.
  virtual int PaintDemo() = 0;
};

// Null when the preview cannot be bound to the widget.
using ToolPreviewMaker = std::unique_ptr<CToolPreview> (*)(CImWidget* widget);
void SetToolPreviewMaker(ToolPreviewMaker maker);
ToolPreviewMaker GetToolPreviewMaker();
