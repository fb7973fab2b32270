/*
 * Shows a layer's preview on the pod. FitThumbnail first tells the backbone what size previews
 * should have, then sizes the pod's own thumbnail from the painting's dimensions and fills it.
 * UpdateThumbnail asks for the preview to be drawn, fetches it and resamples it into the
 * thumbnail's image, so the draw request has to come before the fetch.
 */
#include "document/project/ProjectInfo.h"
#include "framework/base/CmdTarget.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/imaging/Resampling.h"
#include "framework/widgets/ImWidget.h"
#include "paint/layers/LayerMessages.h"
#include "ui/pods/PodKinds.h"
#include "ui/pods/PodMessages.h"

namespace {

tCPoint FittedSize(const CProjectInfo& info, int width, int height) {
  tCRect fitted;
  FitRectCentred(&fitted, tCRect(0, 0, info.width, info.height), tCRect(0, 0, width, height));
  return {fitted.right - fitted.left, fitted.bottom - fitted.top};
}

}  // namespace

int CTN3LayerPod::Setup(int, int) {
  m_thumbnail = Child(kThumbnailId);
  return FitThumbnail(nullptr);
}

int CTN3LayerPod::Refresh(int) { return UpdateThumbnail(-1, 0); }

int CTN3LayerPod::FitThumbnail(const CProjectInfo* info) {
  // The backbone answers with the address of its painting's description.
  if (!info) QueryBackbone(pod_message::kProjectInfo, this, PayloadOf(&info));
  if (!info) return 0;
  const tCPoint shared = FittedSize(*info, kManagerWidth, kManagerHeight);
  // Width in the low word, height in the high one: 200 by 100 packs to 0x64000000C8.
  const int64_t sizePayload = static_cast<int64_t>(static_cast<uint32_t>(shared.x)) |
                              (static_cast<int64_t>(shared.y) << 32);
  if (const int result = SendToBackbone(layer_message::kThumbnailSize, this, sizePayload))
    return result;
  auto* thumbnail = dynamic_cast<CImWidget*>(m_thumbnail);
  if (!thumbnail) return 0;
  const tCPoint own = FittedSize(*info, kPodWidth, kPodHeight);
  thumbnail->SetSize(static_cast<float>(own.x), static_cast<float>(own.y), 0);
  thumbnail->SetY(static_cast<float>(kThumbnailCentreY - own.y / 2), 0);
  thumbnail->RefreshEffects(0);
  return UpdateThumbnail(-1, 1);
}

// The layer manager draws the layer's preview; the pod shows it scaled to
// its thumbnail.
int CTN3LayerPod::UpdateThumbnail(int layer, int repaint) {
  auto* thumbnail = dynamic_cast<CImWidget*>(m_thumbnail);
  if (!thumbnail || !m_widget->IsVisible()) return 0;
  SLayerThumbnailRequest request;
  request.index = layer;
  SendToBackbone(layer_message::kDrawThumbnail, this, PayloadOf(&request));
  // A negative layer means the current one. The draw request passes it on as it is, but the fetch
  // below uses the index looked up here.
  int32_t index = layer;
  if (index < 0) QueryBackbone(pod_message::kCurrentLayer, this, PayloadOf(&index));
  CImage* preview = nullptr;
  // The sender argument carries the address of the pointer to fill in, because the payload is
  // taken by the layer index.
  QueryBackbone(layer_message::kThumbnailImage, reinterpret_cast<tCCmdTarget*>(&preview), index);
  if (preview && thumbnail->GetImage()) {
    if (thumbnail->IsImageCompressed()) thumbnail->DecompressImage();
    ResampleImage(thumbnail->GetImage(), preview, 1);
  }
  thumbnail->RefreshEffects(repaint);
  return 0;
}
