/*
 * Connects a text layer's embedded widget, which holds the document and its box, with the layer's
 * cells and the canvas. A text change made here follows one path: note the box's canvas bounds and
 * size, change the widget, then call Reflow with the noted values. The old values must be taken
 * first, because the widget knows only its current layout afterwards. A non-zero result from the
 * widget returns before Reflow. Clipboard operations and the snapshot swap act only while the
 * widget is being edited.
 */
#include "paint/textlayer/TextLayer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/base/MemFile.h"
#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerRecordTags.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerCreators.h"
#include "paint/textlayer/TextBoxGeometry.h"

CLayerCanvas* TextLayerCanvas() {
  CLayerBackbone* backbone = GetLayerBackbone();
  return backbone ? backbone->GetLayerCanvas() : nullptr;
}

CTextLayer::CTextLayer() {
  m_kind = kKindText;
  m_widget.owner = this;
}

CTextLayer::~CTextLayer() {
  m_importedRendering.reset();
  // The overlay must not keep a target that is gone; CLayer's destructor
  // asks the same, but by then this part of the object is no more.
  if (CLayerBackbone* backbone = GetLayerBackbone())
    if (backbone->GetTransformTarget() == this) backbone->EndTransform(this, 1);
  // The widget is a member and is destroyed only after this body, so it must not reach back into a
  // layer that is already being taken apart.
  m_widget.owner = nullptr;
}

uint32_t CTextLayer::GetRecordTag() const { return layer_tags::kTextRecord; }

int CTextLayer::SetPlacement(tCPointF placement, float rotation) {
  if (!std::isfinite(placement.x) || !std::isfinite(placement.y) || !std::isfinite(rotation))
    return kResultBadParameter;
  m_widget.placement = placement;
  m_widget.rotation = rotation;
  return kResultSuccess;
}

int CTextLayer::SetText(const CRichText& text) {
  // Taken before the text changes and widened by one cell on each side, so Reflow still knows the
  // area the old text covered.
  const tCRectF oldBounds = InflatedRect(GetCanvasBounds(), 1.0f);
  const tCPoint oldSize(m_widget.GetWidth(), m_widget.GetHeight());
  if (const int result = m_widget.SetRichText(text, 0)) return result;
  return Reflow(oldSize, oldBounds, 1);
}

int CTextLayer::SetTextAndPlacement(const CRichText& text, tCPointF placement, float rotation) {
  const tCRectF oldBounds = InflatedRect(GetCanvasBounds(), 1.0f);
  if (const int result = SetPlacement(placement, rotation)) return result;
  m_firstBaselineOffset = 0.0f;
  if (const int result = m_widget.SetRichText(text, 1)) return result;
  // The size after the text: the box is not moved for the new size.
  return Reflow(tCPoint(m_widget.GetWidth(), m_widget.GetHeight()), oldBounds, 0);
}

void CTextLayer::SetEditing(int editing) {
  m_widget.SetEditing(editing);
  RedrawSelectedLines(1);
}

void CTextLayer::EndEditing() { SetEditing(0); }

// Exchanges the edited text with the snapshot, so a second call brings the first text back.
// Placement and rotation are not swapped. If the widget refuses the snapshot, the snapshot stays
// as it was.
void CTextLayer::SwapWithSnapshot() {
  if (!m_widget.editing) return;
  const tCRectF oldBounds = InflatedRect(GetCanvasBounds(), 1.0f);
  const tCPoint oldSize(m_widget.GetWidth(), m_widget.GetHeight());
  CRichText current;
  current = m_widget.GetRichText();
  if (m_widget.SetRichText(m_widget.snapshot, 0)) return;
  m_widget.snapshot = current;
  // Typing goes on after the swapped-in text, not before its first letter.
  m_widget.SetCaretIndex(m_widget.GetRichText().text.GetLength(), 0);
  Reflow(oldSize, oldBounds, 1);
}

void CTextLayer::RedrawSelectedLines(int withCaret) {
  const SRichCaret caret = m_widget.GetCaret();
  const SRichCaret anchor = m_widget.GetAnchor();
  const int first = std::min(caret.line, anchor.line);
  const int last = std::max(caret.line, anchor.line);
  const tCRectF box(0.0f, static_cast<float>(m_widget.GetLineTop(first)),
                    static_cast<float>(m_widget.GetWidth()),
                    static_cast<float>(m_widget.GetLineBottom(last) + 1));
  // The band is in box coordinates and the box may be turned, so it is mapped to the canvas before
  // being widened and rounded.
  RedrawCanvasRect(RoundedRect(InflatedRect(MapBoxRectToCanvas(box), 1.0f)), withCaret);
}

namespace {

// The widget's batch flag set for the span of one clipboard operation.
class CBatch {
 public:
  explicit CBatch(int& flag) : m_flag(flag) { m_flag = 1; }
  // Clears the flag instead of restoring its earlier value, so two batches on one widget must not
  // be nested.
  ~CBatch() { m_flag = 0; }
  CBatch(const CBatch&) = delete;
  CBatch& operator=(const CBatch&) = delete;

 private:
  int& m_flag;
};

// Paste, cut or copy while the text is edited, the caret hidden meanwhile
// and the text reflowed after.
template <class Operation>
int RunClipboardOperation(CTextLayer& layer, Operation operation) {
  auto& widget = layer.GetWidget();
  if (!widget.editing) return kResultSuccess;
  const tCRectF oldBounds = InflatedRect(layer.GetCanvasBounds(), 1.0f);
  const tCPoint oldSize(widget.GetWidth(), widget.GetHeight());
  // Lives until the function returns, so the flag also covers both caret calls and Reflow, and is
  // cleared on the failure path too.
  CBatch batch(widget.batchFlag);
  widget.RestartCaretBlink(0, 0);
  if (const int result = operation(widget)) return result;
  widget.RestartCaretBlink(1, 0);
  return layer.Reflow(oldSize, oldBounds, 1);
}

}  // namespace

int CTextLayer::PasteText() {
  return RunClipboardOperation(*this, [](CRichTextWidget& widget) { return widget.Paste(); });
}

int CTextLayer::CopyText() {
  return RunClipboardOperation(*this, [](CRichTextWidget& widget) { return widget.Copy(); });
}

int CTextLayer::CutText() {
  return RunClipboardOperation(*this, [](CRichTextWidget& widget) { return widget.Cut(); });
}

int CTextLayer::ResetPaint() {
  m_widget.SetPlainText(tCString(), 0);
  m_widget.rotation = 0.0f;
  m_widget.placement = {};
  if (CPaintCellMap* cells = GetPaintCellMap()) cells->ClearTiles();
  return CLayer::ResetPaint();
}

// Copies by writing the source as a record into memory and reading that back here, so the text
// arrives as text and not just as cells. A failed write returns before this layer is touched.
int CTextLayer::CopyFrom(const CLayerBase& other) {
  if (m_kind != kKindText || other.GetKind() != m_kind) return kResultBadParameter;
  auto& source = const_cast<CLayerBase&>(other);
  tCMemFile stream;
  tCProgress progress(100, tCString(), 1);
  if (const int result = source.Write(&stream, 1, 0, nullptr, &progress)) return result;
  // Reading has to start at the first byte of the record just written.
  stream.SetPosition(0);
  if (const int result = Resize(other.GetWidth(), other.GetHeight())) return result;
  if (const int result = ReadRecord(&stream, stream.GetLength(), &progress)) return result;
  return RefreshPreview(static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
}

int CTextLayer::CopyTo(CLayer& target) {
  if (m_widget.editing) SetEditing(0);
  return CLayer::CopyTo(target);
}

void RegisterTextLayerCreator() {
  // With nothrow, the creator returns null when the layer cannot be allocated.
  RegisterLayerCreator(CLayerBase::kKindText,
                       []() -> CLayerBase* { return new (std::nothrow) CTextLayer(); });
}
