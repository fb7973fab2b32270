#pragma once
#include "paint/CanvasTracing.h"

// The tracing image laid under the paint of one canvas. So far it keeps
// its canvas and its scale mode and takes none of its messages; loading,
// showing and drawing the image come with its pane.
class CTracingManager : public CCanvasTracing {
 public:
  void SetCanvas(tCCmdTarget* canvas) override { m_canvas = canvas; }
  tCCmdTarget* GetCanvas() const { return m_canvas; }
  void SetScaleMode(int mode) override { m_scaleMode = mode; }
  int GetScaleMode() const { return m_scaleMode; }

 private:
  tCCmdTarget* m_canvas = nullptr;
  int m_scaleMode = kScaleInsideFit;
};

// Every canvas made after this gets a tracing manager.
void RegisterTracingManagerCreator();
