/*
 * Shows a colour on the pod's swatch and switches its trace mark, asking the backbone for the
 * state behind each.
 */
#include "framework/base/CmdTarget.h"
#include "framework/widgets/CoWidget.h"
#include "ui/pods/PodKinds.h"
#include "ui/pods/PodMessages.h"

int CTN3ColourPod::Setup(int, int) {
  m_swatch = Child(kSwatchId);
  return SetColour(-1, 0);
}

int CTN3ColourPod::SetColour(int64_t colour, int updateNow) {
  auto* swatch = dynamic_cast<CCoWidget*>(m_swatch);
  if (!swatch) return 0;
  uint32_t argb = static_cast<uint32_t>(colour);
  // The comparison is 64 bits wide, so opaque white passed as unsigned 0xFFFFFFFF is still a
  // colour and not -1. The preset value shows if the query leaves it unchanged.
  if (colour == -1) {
    argb = 0xFF6060FFu;
    QueryBackbone(pod_message::kCurrentColour, this, PayloadOf(&argb));
  }
  return swatch->SetColour(argb, updateNow);
}

int CTN3ColourPod::ShowTraceMark(int on, int updateNow) {
  CWidget* mark = Child(kTraceMarkId);
  if (!mark) return 0;
  // The picture is answered by pointer.
  void* hasImage = nullptr;
  if (on) QueryBackbone(pod_message::kHasTracingImage, this, PayloadOf(&hasImage));
  mark->SetVisible(on && hasImage ? 1 : 0, updateNow);
  return 0;
}
