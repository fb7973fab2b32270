/*
 * Shows the current tool on its pod: the icon drawn into the body's image and the size as a
 * percentage. Setup finds the label before ShowTool runs, which asks the backbone for whatever it
 * was not given and passes the size on to ShowSize.
 */
#include <cmath>

#include "framework/base/CmdTarget.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/imaging/Resampling.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "ui/manager/UIManager.h"
#include "ui/pods/PodKinds.h"
#include "ui/pods/PodMessages.h"

// The body shows the tool's icon in place of a skin.
CTN3ToolPod::CTN3ToolPod() { SetAutoSkin(0); }

int CTN3ToolPod::Setup(int, int) {
  m_sizeLabel = Child(kSizeLabelId);
  return ShowTool(-1, 0);
}

tCString CTN3ToolPod::SizeText(float size) {
  // Halves go to the even neighbour, as the default rounding mode does.
  const double rounded = std::nearbyint(static_cast<double>(size) * 100.0);
  // 0.125 gives 12.5 and shows as 12%, 0.375 gives 37.5 and shows as 38%; 0.004 is raised to 1%.
  tCString text(rounded <= 1.0 ? 1 : static_cast<int>(rounded));
  text.Append(u"%");
  return text;
}

int CTN3ToolPod::ShowTool(int command, int repaint) {
  int32_t hasSize = 1;
  QueryBackbone(pod_message::kCurrentToolHasSize, this, PayloadOf(&hasSize));
  // The label's parent is hidden, so whatever else it holds goes with the text.
  if (m_sizeLabel && m_sizeLabel->GetParent()) m_sizeLabel->GetParent()->SetVisible(hasSize, 0);
  if (hasSize) ShowSize(-1.0f, 0);
  if (command == -1) {
    int32_t toolId = 0;
    QueryBackbone(pod_message::kCurrentToolId, this, PayloadOf(&toolId));
    command = CTN3UIManager::CommandFromToolId(toolId);
  }
  CTN3UIManager* manager = GetUIManager();
  auto* body = dynamic_cast<CImWidget*>(m_widget);
  if (!manager || !body) return 0;
  CImage* icon = GetImageResource(manager->GetCommandIconId(command), nullptr, nullptr);
  if (!icon || !body->GetImage()) return 0;
  // The icon is resampled into the body's own pixels, so a compressed image has to be unpacked
  // first.
  if (body->IsImageCompressed()) body->DecompressImage();
  ResampleImage(body->GetImage(), icon, 1);
  body->RefreshEffects(repaint);
  return 0;
}

int CTN3ToolPod::ShowSize(float size, int repaint) {
  auto* label = dynamic_cast<CTxWidget*>(m_sizeLabel);
  if (!label) return 0;
  if (size == -1.0f) {
    if (const int result = QueryBackbone(pod_message::kToolSize, this, PayloadOf(&size)))
      return result;
  }
  // The text is set even on a hidden pod; only the repaint is left out.
  label->SetText(SizeText(size), 1, m_widget->IsVisible() && repaint ? 1 : 0);
  return 0;
}
