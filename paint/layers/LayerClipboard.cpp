// Copying a layer to the clipboard and pasting one from it: the program's
// own record first, pictures of the layer for other programs beside it.
#include "paint/layers/LayerClipboard.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "framework/app/AppBase.h"
#include "framework/app/ClipboardPicture.h"
#include "framework/app/WinWindow.h"
#include "framework/base/MemFile.h"
#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerSizeHint.h"
#include "paint/LayerXFormState.h"
#include "paint/SelectionBox.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerKinds.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerMessages.h"
#include "paint/layers/LayerPicture.h"
#include "paint/layers/LayerRecorder.h"
#include "paint/layers/TextLayerAccess.h"
#include "platform/Clipboard.h"

using namespace layer_kinds;
using namespace layer_message;

namespace {

// To the backdrop: there was nothing to copy or to paste.
constexpr uint32_t kNothingTransferred = 0xFF0010B4u;
// Begins the on-canvas transform of the layer its parameter names.
constexpr uint32_t kTransformSpecificLayerCommand = 0xB2DFA13Eu;
constexpr int kCopySteps = 12;
// Layer blocks this short hold no record.
constexpr size_t kSmallestLayerBlock = 16;

platform::WindowHandle MainWindowHandle() {
  CWinWindow* main = GetMainWindow();
  return main ? main->GetHandle() : 0;
}

bool PlaceEncoded(CImage& picture, const tChar* encoder, const char* format) {
  tCMemFile encoded;
  if (SaveImageToStream(&encoded, &picture, encoder, ImageSaveOptions())) return false;
  return platform::SetClipboardData(format, encoded.GetData(),
                                    static_cast<size_t>(encoded.GetDataSize()));
}

// The offset that puts a pasted layer's centre where its record says, half
// a cell off where the layer's side is odd against the canvas's.
tCPointF PastedOffset(tCPointF offset, tCPoint layerSize, tCPoint canvasSize) {
  const auto Correction = [](int side, float at, int canvasSide) {
    const double value = std::nearbyint(side * 128.0 + (at + canvasSide / 2.0f) * 256.0);
    return std::fmod(value, 256.0) != 0.0 ? 0.5f : 0.0f;
  };
  const tCPointF correction(Correction(layerSize.x, offset.x, canvasSize.x),
                            Correction(layerSize.y, offset.y, canvasSize.y));
  tCPointF moved(offset.x + correction.x, offset.y + correction.y);
  if (moved.x == 0.0f && moved.y == 0.0f) return moved;
  // An offset beyond the canvas comes from elsewhere: the layer is centred.
  if (std::fabs(moved.x) > canvasSize.x / 2 || std::fabs(moved.y) > canvasSize.y / 2)
    return correction;
  return moved;
}

}  // namespace

int CLayerManager::CopyLayerToClipboard(int index) {
  const int count = layers.GetCount();
  if (count == 0) return kResultSuccess;
  CLayerBase* layer = layers[ClampUnsigned(index, count)];
  auto* paint = layer && layer->HasPaint() ? dynamic_cast<CLayer*>(layer) : nullptr;
  if (!paint) return kResultSuccess;
  CImage16* mask = canvas && canvas->GetSelectionMode() ? canvas->GetSelectionMask() : nullptr;
  if (paint->GetContentBounds(mask).left < 0) {
    SendToBackdrop(kNothingTransferred, nullptr, 0);
    return kResultSuccess;
  }
  tCProgress progress(kCopySteps, tCString(), kProgressBar);
  Announce();
  platform::ClipboardSession clipboard(MainWindowHandle());
  if (!clipboard.IsOpen() || !platform::EmptyClipboard()) return kResultCreateFailed;
  // Each format that cannot be made is left out; the others stay.
  if (std::unique_ptr<CImage> picture = LayerPicture(*paint, mask)) {
    progress.Advance(1);
    if (PlaceEncoded(*picture, u"PNG", platform::kClipboardPng)) progress.Advance(1);
    if (PlaceEncoded(*picture, u"TIFF", platform::kClipboardTiff)) progress.Advance(1);
  }
  tCMemFile record;
  if (paint->Write(&record, 0, 0, mask, &progress) == kResultSuccess) {
    platform::SetClipboardData(kLayerClipboardFormat, record.GetData(),
                               static_cast<size_t>(record.GetDataSize()));
    progress.Advance(1);
  }
  return kResultSuccess;
}

int CLayerManager::PasteFromClipboard() {
  Announce();
  if (CTextLayerAccess* text = CurrentTextLayer()) text->RedrawSelectedLines(0);
  int result = PasteLayerRecord();
  if (result == kResultCreateFailed) return result;
  // A record without paint comes from a layer whose record cannot carry
  // what it shows: its picture stands in.
  if (result != kResultSuccess) result = PasteClipboardImage();
  if (result == kResultSuccess) return SendToBackdrop(kLayersChanged, this, 1);
  if (result == kResultHandled) {
    SendToBackdrop(kNothingTransferred, nullptr, 0);
    return kResultSuccess;
  }
  return result;
}

int CLayerManager::PasteLayerRecord() {
  std::vector<uint8_t> bytes;
  {
    platform::ClipboardSession clipboard(MainWindowHandle());
    if (!clipboard.IsOpen()) return kResultCreateFailed;
    if (!platform::IsClipboardFormatAvailable(kLayerClipboardFormat) ||
        !platform::GetClipboardData(kLayerClipboardFormat, bytes) ||
        bytes.size() <= kSmallestLayerBlock)
      return kResultOutOfMemory;
  }
  CLayerBase* read = nullptr;
  // A record that does not read sound is passed over for the pictures.
  if (ReadClipboardLayer(bytes.data(), bytes.size(), tCPoint(CanvasWidth(), CanvasHeight()),
                         &read))
    return kResultOutOfMemory;
  std::unique_ptr<CLayerBase> layer(read);
  auto* paint = dynamic_cast<CLayer*>(read);
  if (paint->GetContentBounds(nullptr).left < 0) return kResultHandled;
  SendModified(nullptr);
  if (const int placed = CommitPendingTransform()) return placed;
  const int count = layers.GetCount();
  const int at = count == 0 ? 0 : ClampUnsigned(currentIndex, count) + 1;
  if (layers.InsertAt(at, read) != kResultSuccess) return kResultOutOfMemory;
  layer.release();
  const tCString stored = read->GetName();
  read->SetName(tCString());
  tCString name;
  read->SetName(MakeLayerName(name, stored, 0));
  const tCPoint thumbnail = GetLayerSizeHint();
  if (thumbnail.x > 0 && thumbnail.y > 0) paint->ResizePreview(thumbnail.x, thumbnail.y);
  paint->RefreshPreview(static_cast<float>(paint->GetWidth()),
                        static_cast<float>(paint->GetHeight()));
  return OfferPastedLayer(at);
}

int CLayerManager::PasteClipboardImage() {
  auto* image = new (std::nothrow) CImage();
  if (!image) return kResultOutOfMemory;
  if (const int result = ReadClipboardImage(image)) {
    delete image;
    return result;
  }
  SendModified(nullptr);
  // The stack takes the image over.
  if (const int result = AddImageLayer(image)) return result;
  return OfferPastedLayer(currentIndex);
}

int CLayerManager::OfferPastedLayer(int index) {
  RefreshLayerStates();
  currentIndex = index;
  auto* layer = dynamic_cast<CLayer*>(GetLayer(index));
  if (!layer) return kResultSuccess;
  CLayerBackbone* backbone = GetLayerBackbone();
  if (layer->GetKind() == CLayerBase::kKindText) {
    // A text layer keeps its own box, which the transform moves; it is
    // kept for undo as it was pasted.
    if (CLayerRecorder* recorder = Recorder()) recorder->RecordLayerInserted(layer, index);
  } else if (SLayerXFormState* live = backbone ? backbone->GetLiveLayerXForm() : nullptr) {
    // Until the transform is applied, and recorded, the layer is drawn
    // through it; cancelling takes the layer away again.
    live->Reset();
    live->targetLayer = index;
    live->relative = 1;
    const tCPoint canvasSize(CanvasWidth(), CanvasHeight());
    const tCPointF offset = PastedOffset(layer->GetContentOffset(), layer->GetSize(), canvasSize);
    live->offsetX = offset.x;
    live->offsetY = offset.y;
    tCRect whole(0, 0, canvasSize.x, canvasSize.y);
    if (const int result = backbone->RenderToImage(whole, index, 1)) return result;
    backbone->RedrawRect(whole.Scaled(backbone->GetDisplayScale()), 0);
  }
  if (backbone) backbone->ExecuteCommand(kTransformSpecificLayerCommand, index, this);
  return kResultSuccess;
}
