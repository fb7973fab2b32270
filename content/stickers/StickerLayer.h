#pragma once
#include <cstdint>

#include "content/stickers/StickerInstance.h"
#include "framework/base/Array.h"
#include "paint/Layer.h"
#include "paint/layers/StickerLayerAccess.h"
#include "paint/layers/StickerParams.h"

// A layer of placed stickers, rendered into its paint cells. So far the
// kind, its record tag and the sticker array the layer stack reads.
class CStickerLayer : public CLayer, public CStickerLayerAccess {
 public:
  CStickerLayer();
  ~CStickerLayer() override;

  uint32_t GetRecordTag() const override;

  int GetStickerCount() const override { return m_stickers.GetCount(); }
  const SStickerParams* GetStickerParams(int index) const override;
  // Null for an index outside the array.
  StickerInstance* GetSticker(int index);
  int BeginStickerTransform(int index) override;
  // Places a sticker on top: 0, or 5 when the array cannot grow.
  int AppendSticker(const SStickerParams& params);

 private:
  tCArray<StickerInstance> m_stickers;
};

// Lets the layer stack make sticker layers.
void RegisterStickerLayerCreator();
