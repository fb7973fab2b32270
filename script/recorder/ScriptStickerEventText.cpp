#include "script/recorder/ScriptStickerEventText.h"

#include "paint/XFormRecord.h"
#include "script/recorder/ScriptTextFormats.h"

namespace {

tCString PairText(float x, float y) {
  return u"(" + FormatScriptReal(x) + u", " + FormatScriptReal(y) + u")";
}

const tChar* FlagText(int flag) { return flag ? u"YES" : u"NO"; }

}  // namespace

tCString StickerDeleteEventText(int layerIndex, int stickerIndex) {
  return tCString(u"\tCommandID: StickerDelete\tLayerIdx: ") + layerIndex + u"\tStickerIdx: " +
         stickerIndex;
}

tCString StickerXFormEventText(int stickerIndex, const XFormRecord& record) {
  tCString text = tCString(u"\tCommandID: StickerXForm\tIdx: ") + stickerIndex;
  text += u"\tScale: " + PairText(record.scaleX, record.scaleY);
  text += u"\tRot: " + FormatScriptReal(record.rotation);
  text += u"\tOff: " + PairText(record.offset.x, record.offset.y);
  text += u"\tMirH: ";
  text += FlagText(record.flipX);
  text += u"\tMirV: ";
  text += FlagText(record.flipY);
  return text;
}
