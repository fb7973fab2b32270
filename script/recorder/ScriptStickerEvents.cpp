// The placed stickers' command events the sticker layers hand the layer
// stack's recorder: a sticker's transform committed on the canvas and a
// sticker deleted from its layer.
#include "paint/XFormRecord.h"
#include "script/recorder/ScriptManager.h"
#include "script/recorder/ScriptTextFormats.h"

void CScriptManager::RecordStickerXForm(int stickerIndex, const XFormRecord& record) {
  tCString line;
  BeginCommandEvent(line);
  line += u"\tCommandID: StickerXForm\tIdx: ";
  line = line + stickerIndex;
  line += FormatTransformFields({record.scaleX, record.scaleY}, record.rotation, record.offset,
                                record.flipX, record.flipY);
  WriteLine(line);
}

void CScriptManager::RecordStickerDelete(int layerIndex, int stickerIndex) {
  tCString line;
  BeginCommandEvent(line);
  line += u"\tCommandID: StickerDelete\tLayerIdx: ";
  line = line + layerIndex;
  line += u"\tStickerIdx: ";
  line = line + stickerIndex;
  WriteLine(line);
}
