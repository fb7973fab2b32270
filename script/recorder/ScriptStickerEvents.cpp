// The placed stickers' command events: a sticker placed, which the sticker
// manager hands the aids' recorder, and a sticker's transform committed on
// the canvas and a sticker deleted from its layer, which the sticker
// layers hand the layer stack's recorder.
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

int CScriptManager::RecordStickerAdded(const StickerPlacement& request, const uint8_t* sheetId) {
  tCString line;
  BeginCommandEvent(line);
  line += StickerAddedEventText(request, sheetId);
  WriteLine(line);
  return 0;
}
