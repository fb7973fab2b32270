#include "script/recorder/ScriptStickerEventText.h"

#include "paint/XFormRecord.h"
#include "script/recorder/ScriptTextFormats.h"

tCString StickerDeleteEventText(int layerIndex, int stickerIndex) {
  return tCString(u"\tCommandID: StickerDelete\tLayerIdx: ") + layerIndex + u"\tStickerIdx: " +
         stickerIndex;
}

tCString StickerXFormEventText(int stickerIndex, const XFormRecord& record) {
  return tCString(u"\tCommandID: StickerXForm\tIdx: ") + stickerIndex +
         FormatTransformFields({record.scaleX, record.scaleY}, record.rotation, record.offset,
                               record.flipX, record.flipY);
}
