// The placed stickers' command events the sticker layers hand the layer
// stack's recorder: a sticker's transform committed on the canvas and a
// sticker deleted from its layer.
#include "paint/XFormRecord.h"
#include "script/recorder/ScriptManager.h"
#include "script/recorder/ScriptStickerEventText.h"

void CScriptManager::RecordStickerXForm(int stickerIndex, const XFormRecord& record) {
  tCString line;
  BeginCommandEvent(line);
  line += StickerXFormEventText(stickerIndex, record);
  WriteLine(line);
}

void CScriptManager::RecordStickerDelete(int layerIndex, int stickerIndex) {
  tCString line;
  BeginCommandEvent(line);
  line += StickerDeleteEventText(layerIndex, stickerIndex);
  WriteLine(line);
}
