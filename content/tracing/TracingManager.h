#pragma once
#include "paint/CanvasTracing.h"

class CImage;

// Where the tracing view shows its image in the window: the window point
// of the image's top-left pixel and the window pixels per image pixel.
struct STracingView {
  tCPointF origin;
  float scale = 1.0f;
};

// The tracing image laid under the paint of one canvas. So far it keeps
// its canvas, its scale mode and its automatic tracing flag, whose message
// is the only one it takes; loading, showing and drawing the image come
// with its pane, which hands it the image and the view.
class CTracingManager : public CCanvasTracing {
 public:
  void SetCanvas(tCCmdTarget* canvas) override { m_canvas = canvas; }
  tCCmdTarget* GetCanvas() const { return m_canvas; }
  void SetScaleMode(int mode) override { m_scaleMode = mode; }
  int GetScaleMode() const { return m_scaleMode; }
  void SetAutoTrace(int on) { m_autoTrace = on != 0; }
  int GetAutoTrace() const { return m_autoTrace; }
  // Not owned; null for none. It must outlive its use here.
  void SetTracingImage(const CImage* image, const STracingView& view) {
    m_image = image;
    m_view = view;
  }

  // The automatic tracing flag's message; every other passes on.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int TracesColour() const override { return m_image && m_autoTrace; }
  // The view's scale is held to 0.1..10; the four pixels around the point
  // are blended in 16.16 fixed point.
  PixelARGB GetTraceColour(int x, int y) const override;

 private:
  tCCmdTarget* m_canvas = nullptr;
  int m_scaleMode = kScaleInsideFit;
  int m_autoTrace = 1;
  const CImage* m_image = nullptr;
  STracingView m_view;
};

// Every canvas made after this gets a tracing manager.
void RegisterTracingManagerCreator();
