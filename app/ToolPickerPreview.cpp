/*
 * Supplies the tool picker with previews painted by a proxy canvas. Registration hands over a
 * maker, which binds a new canvas to the given widget and returns null when allocation or binding
 * fails.
 */
#include "app/ToolPickerPreview.h"

#include <memory>
#include <new>

#include "app/ProxyCanvas.h"
#include "framework/widgets/ImWidget.h"
#include "ui/pods/ToolPreview.h"

namespace {

// A preview canvas bound to the picker's widget, following the current tool.
class CToolPickerPreview : public CToolPreview {
 public:
  int Bind(CImWidget* widget) {
    if (const int result = m_proxy.Init()) return result;
    return m_proxy.InstallDisplayCallbacks(widget);
  }
  int PaintDemo() override {
    // The current tool is looked up again before each demonstration, so a change since the last
    // one shows.
    m_proxy.OnMessage(CProxyCanvas::kMessageFollowTool, nullptr, 0, 1);
    return m_proxy.PaintToolDemo(1);
  }

 private:
  CProxyCanvas m_proxy;
};

std::unique_ptr<CToolPreview> MakeToolPickerPreview(CImWidget* widget) {
  std::unique_ptr<CToolPickerPreview> preview(new (std::nothrow) CToolPickerPreview());
  if (!preview || preview->Bind(widget) != 0) return nullptr;
  return preview;
}

}  // namespace

void RegisterToolPickerPreview() { SetToolPreviewMaker(&MakeToolPickerPreview); }
