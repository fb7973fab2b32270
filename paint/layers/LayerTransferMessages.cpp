// The messages that move content in and out of the stack: the clipboard,
// image import, filter plug-ins, channel images, paper settings and
// thumbnails.
#include <memory>

#include "framework/base/Progress.h"
#include "framework/imaging/Image.h"
#include "framework/text/RichText.h"
#include "paint/CanvasInfo.h"
#include "paint/Layer.h"
#include "paint/LayerSizeHint.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerChannelImages.h"
#include "paint/layers/LayerKinds.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerMessages.h"
#include "paint/layers/LayerPicture.h"
#include "paint/layers/LayerRecorder.h"
#include "paint/layers/LayerScriptRecorder.h"
#include "paint/layers/TextLayerAccess.h"
#include "plugins/ChannelRequest.h"
#include "plugins/FilterRunRecord.h"

using namespace layer_kinds;
using namespace layer_message;

namespace {

// The text layer at the index while its text is being edited, else null.
CTextLayerAccess* EditedText(CLayerBase* layer) {
  if (KindOf(layer) != CLayerBase::kKindText) return nullptr;
  // The cast can fail even when the kind matches, so both are checked before the text is asked.
  auto* text = dynamic_cast<CTextLayerAccess*>(layer);
  return text && text->IsEditing() ? text : nullptr;
}

// Keeps the layer's pending-kind mark across a thumbnail rebuild.
class SKindPendingKept {
 public:
  // The mark is read at construction and written back by the destructor, so early returns restore
  // it too. The layer must outlive this object.
  explicit SKindPendingKept(CLayerBase* layer) : m_layer(layer), m_fresh(layer->IsFresh()) {}
  ~SKindPendingKept() { m_layer->SetFresh(m_fresh); }
  SKindPendingKept(const SKindPendingKept&) = delete;
  SKindPendingKept& operator=(const SKindPendingKept&) = delete;

 private:
  CLayerBase* m_layer;
  int m_fresh;
};

}  // namespace

// The payload is a layer index for the clipboard codes and a pointer for most others. As in the
// other message handlers, handled comes in as true and is cleared only for an unknown code.
int CLayerManager::TransferMessage(uint32_t code, tCCmdTarget* object, int64_t payload, int set,
                                   bool& handled) {
  const int count = layers.GetCount();
  const int index = static_cast<int>(payload);
  // The range is checked on the full 64-bit payload before the narrowed index is used, so a large
  // value cannot wrap into a valid layer.
  CLayerBase* layer = payload < 0 || payload >= count ? nullptr : layers[index];
  switch (code) {
    case kCopy:
      if (CTextLayerAccess* text = EditedText(layer)) return text->CopyText();
      return CopyLayerToClipboard(index);
    case kCut: {
      if (CTextLayerAccess* text = EditedText(layer)) return text->CutText();
      // The area is cleared only after the copy succeeded; otherwise a failed cut would lose the
      // content.
      if (const int result = CopyLayerToClipboard(index)) return result;
      return ClearSelectedArea(index);
    }
    case kClearSelected:
      if (!layer || layer->GetKind() == CLayerBase::kKindText || !canvas ||
          canvas->GetSelectionMode() == 0)
        return 0;
      return ClearSelectedArea(index);
    case kPaste:
      return PasteMessage();
    case kImportImage: {
      auto* image = PointerOf<CImageBase>(payload);
      if (!set || !image) return 0;
      SendModified(this);
      return ImportImage(image, 0, 1);
    }
    case kPrepareFilter:
      return PrepareFilterMessage(PointerOf<SFilterRunRecord>(payload));
    case kFilterBuffer: {
      auto* request = PointerOf<SChannelRequest>(payload);
      return request ? ExchangeFilterBuffer(request, set) : 0;
    }
    case kFilterResult: {
      auto* record = PointerOf<SFilterRunRecord>(payload);
      if (!record) return 0;
      // A record smaller than 1 by 1 brings no result to apply. A progress is opened and closed at
      // once, and the backbone is told as after a real result.
      if (record->width < 1 || record->height < 1) {
        { tCProgress shown(100, tCString(), kProgressBusy); }
        SendToBackbone(kLayersChanged, this, 0);
        return 0;
      }
      ApplyFilterResult(*record);
      SendToBackbone(kLayersChanged, this, 0);
      return 0;
    }
    case kChannelImages: {
      auto* request = PointerOf<SChannelImageRequest>(payload);
      return set && request ? MakeChannelImages(request) : 0;
    }
    case kLayerImage: {
      auto* request = PointerOf<SLayerImageRequest>(payload);
      return set && request ? MakeLayerImage(request) : 0;
    }
    case kImportImageLayer: {
      auto* image = PointerOf<CImageBase>(payload);
      if (!set || !image) return kResultBadParameter;
      SendModified(this);
      // currentIndex is read only after the layer was added, so the offer concerns whichever layer
      // is current by then.
      if (const int result = AddImageLayer(image)) return result;
      return OfferPastedLayer(currentIndex);
    }
    case kPaperSettings:
      // For this code the object argument carries the canvas info, not a command target, and the
      // payload is a layer index or -1 for the painting's paper.
      return PaperMessage(reinterpret_cast<CCanvasInfo*>(object), payload, set);
    default:
      handled = false;
      return 0;
  }
}

int CLayerManager::MakeLayerImage(SLayerImageRequest* request) {
  // Success is also returned when no picture could be made, so callers have to test image for
  // null.
  request->image = nullptr;
  const int count = layers.GetCount();
  if (count == 0) return kResultSuccess;
  request->layer = ClampUnsigned(request->layer, count);
  auto* paint = dynamic_cast<CLayer*>(layers[request->layer]);
  if (!paint || !paint->HasPaint()) return kResultSuccess;
  CImage16* mask = canvas && canvas->GetSelectionMode() ? canvas->GetSelectionMask() : nullptr;
  std::unique_ptr<CImage> picture = LayerPicture(*paint, mask);
  if (!picture) return kResultSuccess;
  if (request->flatten) FlattenOntoPaper(*picture, paperColour);
  // Ownership passes to the caller with the released pointer.
  request->image = picture.release();
  return kResultSuccess;
}

int CLayerManager::PasteMessage() {
  // Without rich text to paste, the clipboard goes the general way. Rich text goes into a text
  // being edited, or turns a fresh current layer into a text layer; on any other layer it too
  // takes the general way.
  if (!CRichText::CanPaste()) return PasteFromClipboard();
  if (CTextLayerAccess* text = EditedText(GetLayer(currentIndex))) return text->PasteText();
  CLayerBase* blank = GetLayer(currentIndex);
  if (!blank || !blank->IsFresh()) return PasteFromClipboard();
  const int index = ClampCurrentIndex();
  CLayerRecorder* recorder = Recorder();
  // Recorded while the blank layer is still in place; the failure path below drops this record
  // again.
  if (recorder) recorder->RecordLayerConversion(index, CLayerBase::kKindText);
  // The text layer is made before the blank one goes, so that a failure
  // leaves the stack, and the history, as they were.
  const int made = AddLayer(1, 0, CLayerBase::kKindText, index, 0);
  CLayerBase* fresh = made == 0 ? GetLayer(index) : nullptr;
  auto* text = KindOf(fresh) == CLayerBase::kKindText ? dynamic_cast<CTextLayerAccess*>(fresh)
                                                       : nullptr;
  if (!text) {
    // The new layer went in at index and pushed the blank one to index + 1, so removing index
    // alone restores the stack. On success the blank one goes instead: with index 2, the text
    // layer stays at 2 and layer 3 is destroyed.
    if (fresh) DestroyLayers(index, index);
    currentIndex = index;
    if (recorder) recorder->DropLastRecord();
    return made ? made : kResultOutOfMemory;
  }
  DestroyLayers(index + 1, index + 1);
  currentIndex = index;
  RefreshLayerStates();
  fresh->SetFresh(0);
  // Editing is switched on before the paste, as with the text layers PasteMessage pastes into
  // directly.
  text->SetEditing(1);
  if (const int result = text->PasteText()) return result;
  SendToBackdrop(kLayersChanged, this, 1);
  return SendToBackbone(kToolSelected, this, kTextToolId);
}

int CLayerManager::PrepareFilterMessage(SFilterRunRecord* record) {
  if (!record) return 0;
  // A picture or paste still being placed is filtered where it is shown.
  if (const int placed = CommitPendingTransform()) return placed;
  // The index is looked at only after the pending placement was committed, and checked in 64 bits
  // before it is narrowed.
  const int64_t wanted = record->layerIndex;
  if (wanted < 0 || wanted >= layers.GetCount()) return 0;
  const int index = static_cast<int>(wanted);
  auto* paint = KindOf(layers[index]) == CLayerBase::kKindPaint
                    ? dynamic_cast<CLayer*>(layers[index])
                    : nullptr;
  if (!paint) return 0;
  if (!paint->IsEffectivelyVisible()) return SendToBackdrop(kFilterHiddenLayer, nullptr, 0);
  if (canvas && canvas->IsPaintBlocked()) return SendToBackdrop(kFilterPaintBlocked, nullptr, 0);
  if (const int result = PrepareFilterImages(index, record->handling, record->opaqueOutput,
                                             record->fillPlanes))
    return result;
  record->width = paint->GetWidth();
  record->height = paint->GetHeight();
  record->bitsPerPixel = 32;
  record->bitsPerChannel = 8;
  record->selection = canvas && canvas->GetSelectionMode() ? 1 : 0;
  // The query gets a local preset with the record's own value, so that value survives if nothing
  // is written to it. The colour below is handled alike.
  float resolution = record->resolution;
  QueryBackbone(kResolution, this, PayloadOf(&resolution));
  record->resolution = resolution;
  uint32_t colour = record->foregroundColour;
  QueryBackbone(kCurrentColour, this, PayloadOf(&colour));
  record->foregroundColour = colour;
  record->backgroundColour = paperColour;
  // The record gets the manager's own image pointers, so they are read only after
  // PrepareFilterImages has succeeded.
  record->sourceImage = filterSourceImage;
  record->destinationImage = filterWorkImage;
  if (canvas) canvas->RenderLayers(-2);
  // Set last, so that a refused or failed preparation leaves the former index in place.
  filterLayerIndex = index;
  return 0;
}

int CLayerManager::PaperMessage(CCanvasInfo* info, int64_t value, int set) {
  if (!info) return kResultBadParameter;
  CLayerBase* layer = value < 0 || value >= layers.GetCount() ? nullptr : layers[value];
  const int index = static_cast<int>(value);
  // The script event is written before the settings are exchanged, because grainChanged compares
  // the new grain with the one still in use. Reading the settings, or working in a proxy canvas,
  // records nothing.
  if (set && !(canvas && canvas->IsProxy())) {
    if (CLayerScriptRecorder* script = RecordingLayerScript()) {
      int grainChanged = 0;
      auto* paint = layer && layer->HasPaint() ? dynamic_cast<CLayer*>(layer) : nullptr;
      if (value == -1) grainChanged = info->grainImage != grainImage ? 1 : 0;
      if (paint) grainChanged = paint->GetGrainImage() != info->grainImage ? 1 : 0;
      script->RecordPaperChange(index, info, grainChanged);
    }
  }
  if (value == -1) {
    if (const int result = ExchangeCanvasInfo(info, set)) return result;
    if (set)
      if (const int result = SendToBackbone(kLayersChanged, this, 0)) return result;
  } else if (layer) {
    // The snapshot must come before the layer takes the new settings, or undo would have nothing
    // older to return to.
    if (set) RecordLayerSnapshot(index);
    if (const int result = layer->OnMessage(kPaperSettings, this, PayloadOf(info), set))
      return result;
  }
  if (set) SendModified(nullptr);
  return 0;
}

int CLayerManager::SetThumbnailSize(int width, int height) {
  // The size hint is updated even when the stack holds no paint layers.
  SetLayerSizeHint(tCPoint(width, height));
  for (int i = 0; i < layers.GetCount(); ++i) {
    auto* paint = layers[i] && layers[i]->HasPaint() ? dynamic_cast<CLayer*>(layers[i]) : nullptr;
    if (!paint) continue;
    SKindPendingKept kept(paint);
    // A failure ends the loop: layers below this index already have the new size, those above keep
    // the old one.
    if (const int result = paint->ResizePreview(width, height)) return result;
    paint->RefreshPreview(static_cast<float>(paint->GetWidth()),
                          static_cast<float>(paint->GetHeight()));
  }
  return 0;
}

int CLayerManager::DrawThumbnail(SLayerThumbnailRequest* request) {
  if (!request) return 0;
  // Index -1 stands for the current layer and is resolved first, so the selection check below
  // treats both forms alike.
  const int index = request->index == -1 ? currentIndex : request->index;
  CLayerBase* layer = GetLayer(index);
  auto* paint = layer && layer->HasPaint() ? dynamic_cast<CLayer*>(layer) : nullptr;
  if (!paint) return 0;
  // Only the current layer is drawn with the canvas selection and the scratch layer; for others
  // the request's own values are passed on.
  if (index == currentIndex && canvas && canvas->GetSelectionMode()) {
    request->selectionMask = canvas->GetSelectionMask();
    request->scratchLayer = scratchLayer;
  }
  CImage* preview = paint->GetPreviewImage();
  if (!preview) return 0;
  SKindPendingKept kept(paint);
  return paint->RenderPreview(tCRect(0, 0, preview->GetWidth(), preview->GetHeight()),
                              static_cast<float>(paint->GetWidth()),
                              static_cast<float>(paint->GetHeight()), request->selectionMask,
                              request->scratchLayer);
}
