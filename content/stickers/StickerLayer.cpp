#include "content/stickers/StickerLayer.h"

#include <new>

#include "paint/LayerRecordTags.h"
#include "paint/layers/LayerCreators.h"

CStickerLayer::CStickerLayer() { m_kind = kKindSticker; }

CStickerLayer::~CStickerLayer() = default;

uint32_t CStickerLayer::GetRecordTag() const { return layer_tags::kStickerRecord; }

StickerInstance* CStickerLayer::GetSticker(int index) {
  if (index < 0 || index >= m_stickers.GetCount()) return nullptr;
  return &m_stickers[index];
}

const SStickerParams* CStickerLayer::GetStickerParams(int index) const {
  if (index < 0 || index >= m_stickers.GetCount()) return nullptr;
  return &m_stickers[index].params;
}

int CStickerLayer::BeginStickerTransform(int index) {
  if (!GetSticker(index)) return kResultBadParameter;
  // The overlay joins with the transform tools; until then nothing starts.
  return kResultSuccess;
}

int CStickerLayer::AppendSticker(const SStickerParams& params) {
  StickerInstance sticker;
  sticker.params = params;
  return m_stickers.Add(sticker);
}

void RegisterStickerLayerCreator() {
  RegisterLayerCreator(CLayerBase::kKindSticker,
                       []() -> CLayerBase* { return new (std::nothrow) CStickerLayer(); });
}
