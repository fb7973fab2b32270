/*
 * Builds the part of a sticker event's line that follows the command-event header, as one
 * tab-separated string with no line end; the recorder methods of CScriptManager append it to the
 * line they have begun and then write it.
 */
#include "script/recorder/ScriptStickerEventText.h"

#include "content/stickers/StickerManager.h"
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

tCString StickerAddedEventText(const StickerPlacement& request, const uint8_t* sheetId) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  tCString id;
  for (int i = 0; i < 16; ++i) {
    // The high half of the byte goes first, so 0x3A gives "3A". The loop reads exactly 16 bytes,
    // so sheetId must point at no fewer.
    const tChar pair[] = {kDigits[sheetId[i] >> 4], kDigits[sheetId[i] & 0xF], 0};
    id += pair;
  }
  // A placement has one scale, written twice to make the x and y pair that a StickerXForm line
  // also carries.
  tCString text = tCString(u"\tCommandID: StickerAdded\tSheet ID: { ") + id + u" }\tIdx: " +
                  request.stickerIndex + u"\tLoc: " + FormatScriptRealPair(request.x, request.y) +
                  u"\tScale: " + FormatScriptRealPair(request.scale, request.scale) + u"\tRot: ";
  return text + FormatScriptReal(request.rotation) + u"\tShadow: " +
         (request.shadow ? u"YES" : u"NO");
}
