#include "paint/textlayer/TextLayer.h"

#include <new>

#include "framework/text/RichText.h"
#include "paint/LayerRecordTags.h"
#include "paint/layers/LayerCreators.h"

CTextLayer::CTextLayer() { m_kind = kKindText; }

uint32_t CTextLayer::GetRecordTag() const { return layer_tags::kTextRecord; }

int CTextLayer::CanPasteText() { return m_editing ? CRichText::CanPaste() : 0; }

void CTextLayer::RedrawSelectedLines(int) {}
int CTextLayer::PasteText() { return 0; }
int CTextLayer::CopyText() { return 0; }
int CTextLayer::CutText() { return 0; }

void RegisterTextLayerCreator() {
  RegisterLayerCreator(CLayerBase::kKindText,
                       []() -> CLayerBase* { return new (std::nothrow) CTextLayer(); });
}
