#pragma once
#include "paint/LayerBackbone.h"

// Whether the transform overlay shows on something, hidden for a drag of
// the view and shown again after it. UI thread only.
class CTransformOverlayHider {
 public:
  CTransformOverlayHider() : m_backbone(GetLayerBackbone()) {
    m_wasShown = m_backbone && m_backbone->GetTransformTarget();
  }
  bool WasShown() const { return m_wasShown; }
  void Hide() {
    if (m_wasShown) m_backbone->SetTransformShown(0, 0);
  }
  void ShowAgain() {
    if (m_wasShown) m_backbone->SetTransformShown(1, 0);
  }

 private:
  CLayerBackbone* m_backbone;
  bool m_wasShown = false;
};
