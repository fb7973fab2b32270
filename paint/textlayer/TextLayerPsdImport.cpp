// A text layer made from the text a layered file carried.
#include <cmath>
#include <utility>

#include "framework/base/Result.h"
#include "paint/LayerBackbone.h"
#include "paint/textlayer/TextBoxGeometry.h"
#include "paint/textlayer/TextLayer.h"

// Places imported text so that its first baseline meets the record's anchor, and can later give
// back that anchor and the original type block. Text and rotation must be set first, because the
// anchor offset is measured on the turned box with its final width, alignment and baseline. The
// import then keeps the block beside a copy of the state it belongs to, and the block is handed
// out only while the layer still equals that copy.
int CTextLayer::ImportPsdText(SPsdTextRecord* record) {
  if (!record) return kResultBadParameter;
  m_importedRendering = std::move(record->rendering);
  CLayerBackbone* backbone = GetLayerBackbone();
  record->text.ResolveFonts(backbone ? backbone->GetInstalledFonts() : nullptr);
  if (const int result = SetRichText(&record->text)) return result;
  m_widget.rotation = record->rotation;
  m_widget.placement = record->anchor - Centre(false) - PsdAnchorOffset();
  m_firstBaselineOffset = std::fabs(m_widget.GetFirstBaseline());
  m_widget.ForgetPendingStyles();
  m_keptPsdBlock.block = std::move(record->typeBlock);
  m_keptPsdBlock.text = m_widget.GetRichText();
  m_keptPsdBlock.placement = m_widget.placement;
  m_keptPsdBlock.rotation = m_widget.rotation;
  // Placement counts from the layer's centre, so the same placement in a layer of another size is
  // another anchor.
  m_keptPsdBlock.layerSize = tCPoint(GetWidth(), GetHeight());
  SendStyleToTool();
  return kResultSuccess;
}

// The anchor relative to the box centre, for the document's alignment.
tCPointF CTextLayer::PsdAnchorOffset() {
  const float w = static_cast<float>(m_widget.GetWidth());
  const float h = static_cast<float>(m_widget.GetHeight());
  // A 200 by 80 box with its baseline at 20 and alignment 1 starts at (-100, -40) and ends at (0,
  // -20) before the turn.
  tCPointF v(-w / 2.0f, -h / 2.0f);
  int alignment = 0;
  m_widget.GetAlignmentAll(alignment);
  if (alignment == 2) v.x += w;
  if (alignment == 1) v.x += w / 2.0f;
  v.y += m_widget.GetFirstBaseline();
  return RotateBy(v, -kTurnToRadians * m_widget.rotation);
}

tCPointF CTextLayer::GetPsdAnchor() {
  return Centre(false) + m_widget.placement + PsdAnchorOffset();
}

namespace {

bool SameText(const CRichText& a, const CRichText& b) {
  // Equal counts let the loops below index both texts with one i.
  if (a.text.View() != b.text.View() || a.styles.GetCount() != b.styles.GetCount() ||
      a.runs.GetCount() != b.runs.GetCount() || a.fonts.GetCount() != b.fonts.GetCount())
    return false;
  for (int i = 0; i < a.styles.GetCount(); ++i)
    if (!a.styles[i].SameAttributes(b.styles[i]) || a.styles[i].start != b.styles[i].start)
      return false;
  for (int i = 0; i < a.runs.GetCount(); ++i)
    if (!a.runs[i].SameAttributes(b.runs[i]) || a.runs[i].start != b.runs[i].start) return false;
  for (int i = 0; i < a.fonts.GetCount(); ++i)
    if (!a.fonts[i].SameFont(b.fonts[i])) return false;
  return true;
}

}  // namespace

tCMemFile* CTextLayer::GetKeptPsdBlock() {
  SKeptPsdBlock& kept = m_keptPsdBlock;
  if (!kept.block) return nullptr;
  const bool same = SameText(kept.text, m_widget.GetRichText()) &&
                    kept.placement == m_widget.placement && kept.rotation == m_widget.rotation &&
                    kept.layerSize == tCPoint(GetWidth(), GetHeight());
  // One difference drops the block for good, so undoing the edit afterwards does not bring it
  // back. The layer keeps ownership of what it returns.
  if (!same) kept = SKeptPsdBlock();
  return kept.block.get();
}
