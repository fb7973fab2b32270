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
  line += u"\tScale: ";
  line += FormatScriptRealPair(record.scaleX, record.scaleY);
  line += u"\tRot: ";
  line += FormatScriptReal(record.rotation);
  line += u"\tOff: ";
  line += FormatScriptRealPair(record.offset.x, record.offset.y);
  line += u"\tMirH: ";
  line += record.flipX ? u"YES" : u"NO";
  line += u"\tMirV: ";
  line += record.flipY ? u"YES" : u"NO";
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
