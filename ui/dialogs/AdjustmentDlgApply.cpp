// How an adjustment reaches the paint: previews through a clone standing
// in for the layer while the display image renders, the final apply on the
// layer itself, and the undo record of the change.
#include <algorithm>
#include <new>

#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "canvas/SelectionMask.h"
#include "framework/base/MemFile.h"
#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/layers/LayerManager.h"
#include "paint/undo/UndoManager.h"
#include "ui/dialogs/AdjustmentDlgBase.h"
#include "ui/dialogs/RestoreUnselected.h"

namespace {

// The layer in the stack's entry at the index for as long as it lives,
// and the one it replaced back whatever happens.
class CStandIn {
 public:
  CStandIn(CLayerArray& layers, int index, CLayerBase* standIn)
      : m_layers(layers), m_index(index), m_real(layers[index]) {
    m_layers[m_index] = standIn;
  }
  ~CStandIn() { m_layers[m_index] = m_real; }
  CStandIn(const CStandIn&) = delete;
  CStandIn& operator=(const CStandIn&) = delete;

 private:
  CLayerArray& m_layers;
  int m_index;
  CLayerBase* m_real;
};

// The dirty spans into the canvas image alone: the window shows the
// preview only where the canvas preview draws its tiles.
int RenderComposite(CCanvas& canvas) {
  CTN3Renderer* renderer = canvas.GetRenderer();
  if (!renderer) return kResultCreateFailed;
  return renderer->RenderRegion(canvas.GetCompositeImage(), &canvas, 0, 0, -1, nullptr, 0);
}

}  // namespace

CCanvas* CAdjustmentDlgBase::GetCanvas() {
  CCanvas* canvas = nullptr;
  QueryBackbone(CCanvas::kQueryCanvas, this, PayloadOf(&canvas));
  return canvas;
}

CLayer* CAdjustmentDlgBase::GetPaintLayer() {
  CCanvas* canvas = GetCanvas();
  if (!canvas) return nullptr;
  CLayerBase* layer = canvas->GetLayerManager()->GetLayer(m_layerIndex);
  if (!layer || layer->GetKind() != CLayerBase::kKindPaint) return nullptr;
  return dynamic_cast<CLayer*>(layer);
}

void CAdjustmentDlgBase::DropWorkCopies() {
  m_backup.reset();
  m_snapshot.reset();
  m_previewLayer.reset();
}

int CAdjustmentDlgBase::PrepareWorkArea() {
  m_previewState = kPreviewStopped;
  DropWorkCopies();
  CCanvas* canvas = GetCanvas();
  if (!canvas) return kResultSuccess;
  m_workRect = {0, 0, canvas->GetWidth(), canvas->GetHeight()};
  m_backup.reset();
  const tCRect selected = SelectionMaskBounds(canvas);
  if (selected.right >= 0 && selected.right > selected.left && selected.bottom > selected.top) {
    CLayer* layer = GetPaintLayer();
    if (!layer) return kResultSuccess;
    auto backup = std::make_unique<CPaintCellMap>();
    if (const int result = BackUpCells(*layer, selected, *backup)) return result;
    m_workRect = selected;
    m_backup = std::move(backup);
  }
  return UpdateNavigator();
}

// Only while a selection exists: the cells outside it go back.
int CAdjustmentDlgBase::ConfineToSelection(CCanvas& canvas, CLayer& layer, const tCRect& rect) {
  CImage16* mask = canvas.GetSelectionMask();
  if (!m_backup || !mask) return kResultSuccess;
  return RestoreUnselected(layer, *m_backup, m_workRect.TopLeft(), *mask, rect);
}

int CAdjustmentDlgBase::MakeSnapshot(CCanvas& canvas) {
  std::unique_ptr<CImage> snapshot(new (std::nothrow) CImage(0));
  if (!snapshot || snapshot->Resize(canvas.GetWidth(), canvas.GetHeight()))
    return kResultOutOfMemory;
  tCProgress progress(100, tCString(), 1);
  CCanvas::SLayerRenderRequest request;
  request.layerIndex = m_layerIndex;
  request.target = snapshot.get();
  if (const int result =
          canvas.RenderLayerAlone(request, {0, 0, canvas.GetWidth(), canvas.GetHeight()}))
    return result;
  m_snapshot = std::move(snapshot);
  return kResultSuccess;
}

// The clone takes the layer's record through a memory stream, so that it
// renders exactly as the layer does.
int CAdjustmentDlgBase::ClonePreviewLayer(CLayer& layer) {
  std::unique_ptr<CLayer> clone(new (std::nothrow) CLayer());
  if (!clone) return kResultOutOfMemory;
  const tCPoint size = layer.GetSize();
  if (const int result = clone->Resize(size.x, size.y)) return result;
  tCMemFile record;
  tCProgress silent(100, tCString(), 2);
  if (const int result = layer.WriteRecord(&record)) return result;
  const int64_t length = record.GetLength();
  if (const int result = record.SeekToStart()) return result;
  if (const int result = clone->ReadRecord(&record, length, &silent)) return result;
  clone->ResetPaint();
  m_previewLayer = std::move(clone);
  return kResultSuccess;
}

// The real layer is back in the stack before any return.
int CAdjustmentDlgBase::PreviewRegion(CCanvas& canvas, CLayer& layer, const tCRect& rect,
                                      int show) {
  if (!m_previewLayer) {
    if (const int result = ClonePreviewLayer(layer)) return result;
  }
  int result = kResultSuccess;
  {
    CStandIn standIn(canvas.GetLayerManager()->GetLayers(), m_layerIndex, m_previewLayer.get());
    result = AdjustRegion(m_previewLayer.get(), &layer, rect, 1);
    if (!result) result = ConfineToSelection(canvas, *m_previewLayer, rect);
    if (!result) {
      canvas.ResetDirtySpans();
      canvas.MarkDirtyRect(rect.left, rect.top, rect.right, rect.bottom);
      result = show ? canvas.RenderAndInvalidate(rect, 1) : RenderComposite(canvas);
    }
  }
  m_previewLayer->ResetPaint();
  return result;
}

int CAdjustmentDlgBase::ApplyToRegion(tCRect rect, int preview, int show) {
  CCanvas* canvas = GetCanvas();
  CLayer* layer = GetPaintLayer();
  if (!canvas || !layer) return kResultSuccess;
  rect = {std::max(rect.left - 1, m_workRect.left), std::max(rect.top - 1, m_workRect.top),
          std::min(rect.right + 1, m_workRect.right), std::min(rect.bottom + 1, m_workRect.bottom)};
  if (rect.right <= rect.left || rect.bottom <= rect.top) return kResultSuccess;
  if (m_useSnapshot && !m_snapshot) {
    if (const int result = MakeSnapshot(*canvas)) return result;
  }
  if (preview) return PreviewRegion(*canvas, *layer, rect, show);
  m_previewLayer.reset();
  if (const int result = AdjustRegion(layer, layer, rect, 0)) return result;
  if (const int result = ConfineToSelection(*canvas, *layer, rect)) return result;
  SendToBackbone(kMessageRedraw, this, 1);
  // The painting is changed as a stroke changes it: its thumbnails follow,
  // and quitting or opening another painting asks to save it first.
  SendToBackbone(kMessageLayerChanged, this, m_layerIndex);
  return kResultSuccess;
}

int CAdjustmentDlgBase::ApplyToLayer() {
  CCanvas* canvas = GetCanvas();
  if (!canvas) return kResultSuccess;
  tCProgress progress(100, tCString(), 1);
  m_previewState = kPreviewStopped;
  // The dialog stays open beside the painting: strokes, an undo or a new
  // selection since the opening would be undone by the old backup and look.
  if (const int result = PrepareWorkArea()) return result;
  if (const int result = ApplyToRegion({0, 0, canvas->GetWidth(), canvas->GetHeight()}, 0, 0))
    return result;
  return RenderWholePainting(*canvas);
}

// The dialog's picture at once; the canvas after the next pause.
int CAdjustmentDlgBase::UpdatePreview() {
  if (!m_content) return kResultSuccess;
  if (!m_content->FindChildById(kPreviewWidget)) return kResultResourceNotFound;
  if (const int result = ApplyToRegion(m_previewRegion, 1, 0)) return result;
  if (const int result = ShowPreviewRegion()) return result;
  RestartPreviewPause();
  return kResultSuccess;
}

int CAdjustmentDlgBase::RenderWholePainting(CCanvas& canvas) {
  const tCRect whole{0, 0, canvas.GetWidth(), canvas.GetHeight()};
  canvas.ResetDirtySpans();
  canvas.MarkDirtyRect(whole.left, whole.top, whole.right, whole.bottom);
  return canvas.RenderAndInvalidate(whole, 1);
}

int CAdjustmentDlgBase::RecordUndo(int index, uint32_t message, const void* record, int size) {
  CCanvas* canvas = GetCanvas();
  CLayer* layer = GetPaintLayer();
  if (!canvas || !layer || index != m_layerIndex) return kResultSuccess;
  CDWKUndoManager* undo = canvas->GetUndoManager();
  if (!undo) return kResultSuccess;
  undo->RecordLayerAdjustment(index, layer, message, record, size);
  return kResultSuccess;
}
