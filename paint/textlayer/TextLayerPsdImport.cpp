// A text layer made from the text a layered file carried.
#include <cmath>
#include <utility>

#include "framework/base/Result.h"
#include "paint/LayerBackbone.h"
#include "paint/textlayer/TextBoxGeometry.h"
#include "paint/textlayer/TextLayer.h"

int CTextLayer::ImportPsdText(SPsdTextRecord* record) {
  if (!record) return kResultBadParameter;
  m_importedRendering = std::move(record->rendering);
  CLayerBackbone* backbone = GetLayerBackbone();
  record->text.ResolveFonts(backbone ? backbone->GetInstalledFonts() : nullptr);
  if (const int result = SetRichText(&record->text)) return result;
  m_widget.rotation = record->rotation;
  // The anchor relative to the box centre, for the document's alignment.
  const float w = static_cast<float>(m_widget.GetWidth());
  const float h = static_cast<float>(m_widget.GetHeight());
  tCPointF v(-w / 2.0f, -h / 2.0f);
  int alignment = 0;
  m_widget.GetAlignmentAll(alignment);
  if (alignment == 2) v.x += w;
  if (alignment == 1) v.x += w / 2.0f;
  v.y += m_widget.GetFirstBaseline();
  v = RotateBy(v, -kTurnToRadians * m_widget.rotation);
  m_widget.placement = record->anchor - Centre(false) - v;
  m_firstBaselineOffset = std::fabs(m_widget.GetFirstBaseline());
  m_widget.ForgetPendingStyles();
  SendStyleToTool();
  return kResultSuccess;
}
