#pragma once
#include <cstdint>

#include "framework/base/WideString.h"
#include "paint/LayerBase.h"

struct CCanvasInfo;
class CImage16;
class CLayer;

// The argument of the messages that read or set one layer's property. The
// value the message concerns sits in the field of its type: opacity,
// visibility (-1.0 asks for solo) and the lock in number; blend modes (by
// their string id), group states and yes/no answers in integer; names (a
// tCString*) and layer objects in pointer.
struct SLayerValueArg {
  int32_t index = 0;
  float number = 0.0f;
  union {
    int32_t integer = 0;
    void* pointer;
  };
};

// The layer commands carry their layer and value in the same record.
using LayerPropRecord = SLayerValueArg;

// The payload of moves (from, to), duplicates (source, target) and pair
// merges; the operations write the indexes they used back into it.
struct SLayerIndexPair {
  int32_t first = 0;
  int32_t second = 0;
};

// The layer commands that name two values carry them in the same record.
using LayerTwoOpRecord = SLayerIndexPair;

// 0xFF00100B: the index in, the layer's derived state out.
struct SLayerStateQuery {
  int32_t index = 0;
  SLayerGroupState state;
};

// 0xFF0010C5: the index in, the name and kind out.
struct SLayerNameKindRecord {
  int32_t index = 0;
  int32_t reserved = 0;
  tCString name;
  int32_t kind = 0;
};

// 0xFF001041: the layer whose thumbnail is drawn (-1 the current one); the
// stack fills in the selection mask and its scratch layer when the current
// layer is drawn under a selection.
struct SLayerThumbnailRequest {
  int32_t index = -1;
  CImage16* selectionMask = nullptr;
  CLayer* scratchLayer = nullptr;
};

// The codes of the layer stack's message interface.
namespace layer_message {
inline constexpr uint32_t kToolSelected = 0xFF000032u;
inline constexpr uint32_t kImportImage = 0xFF000035u;
inline constexpr uint32_t kCurrentColour = 0xFF000014u;
inline constexpr uint32_t kDocumentModified = 0xFF00000Du;
inline constexpr uint32_t kLayersChanged = 0xFF001001u;
inline constexpr uint32_t kLayerCount = 0xFF001002u;
inline constexpr uint32_t kCountLayers = 0xFF001003u;
inline constexpr uint32_t kCurrentLayer = 0xFF001004u;
inline constexpr uint32_t kCurrentChanged = 0xFF001005u;
inline constexpr uint32_t kPaperSettings = 0xFF001006u;
inline constexpr uint32_t kClearCellFlags = 0xFF001008u;
inline constexpr uint32_t kMarkPaintedCells = 0xFF001009u;
inline constexpr uint32_t kGrainImage = 0xFF00100Au;
inline constexpr uint32_t kLayerState = 0xFF00100Bu;
inline constexpr uint32_t kOpacity = 0xFF00100Eu;
inline constexpr uint32_t kVisibility = 0xFF00100Fu;
inline constexpr uint32_t kAddLayer = 0xFF001010u;
inline constexpr uint32_t kDeleteLayer = 0xFF001011u;
inline constexpr uint32_t kClearLayer = 0xFF001012u;
inline constexpr uint32_t kMergePair = 0xFF001013u;
inline constexpr uint32_t kMoveLayer = 0xFF001014u;
inline constexpr uint32_t kDuplicateLayer = 0xFF001015u;
inline constexpr uint32_t kMergeAll = 0xFF001016u;
inline constexpr uint32_t kMergeGroup = 0xFF001017u;
inline constexpr uint32_t kLayerImage = 0xFF001018u;
inline constexpr uint32_t kChannelImages = 0xFF001019u;
// An image added as a new layer, offered for moving; the stack takes it.
inline constexpr uint32_t kImportImageLayer = 0xFF00101Au;
inline constexpr uint32_t kBlendMode = 0xFF00101Bu;
inline constexpr uint32_t kBumpBlendMode = 0xFF00101Cu;
inline constexpr uint32_t kLayerName = 0xFF00101Du;
inline constexpr uint32_t kCopy = 0xFF00101Eu;
inline constexpr uint32_t kPaste = 0xFF00101Fu;
inline constexpr uint32_t kBeginTransform = 0xFF001020u;
inline constexpr uint32_t kEndTransform = 0xFF001021u;
inline constexpr uint32_t kGroupState = 0xFF001022u;
inline constexpr uint32_t kCanPaste = 0xFF001023u;
inline constexpr uint32_t kCanDelete = 0xFF001024u;
inline constexpr uint32_t kRevealLayer = 0xFF001025u;
inline constexpr uint32_t kPoolResource = 0xFF001026u;
inline constexpr uint32_t kHoldsResource = 0xFF001027u;
inline constexpr uint32_t kTransparencyLock = 0xFF001028u;
inline constexpr uint32_t kCut = 0xFF00102Au;
inline constexpr uint32_t kClearSelected = 0xFF00102Bu;
inline constexpr uint32_t kConvertToPaint = 0xFF00102Cu;
inline constexpr uint32_t kTextEditing = 0xFF00102Du;
inline constexpr uint32_t kIsEmpty = 0xFF00102Eu;
inline constexpr uint32_t kCanClear = 0xFF00102Fu;
inline constexpr uint32_t kAddLayerForUser = 0xFF001030u;
inline constexpr uint32_t kLayerObject = 0xFF001031u;
inline constexpr uint32_t kThumbnailSize = 0xFF001040u;
inline constexpr uint32_t kDrawThumbnail = 0xFF001041u;
inline constexpr uint32_t kThumbnailImage = 0xFF001042u;
inline constexpr uint32_t kResolution = 0xFF00106Au;
// A layer's paint was replaced in place (payload: its index): its
// thumbnails are drawn again.
inline constexpr uint32_t kPaintReplaced = 0xFF00106Fu;
inline constexpr uint32_t kTextAboutToChange = 0xFF001075u;
inline constexpr uint32_t kStackChanging = 0xFF001099u;
inline constexpr uint32_t kFilterHiddenLayer = 0xFF0010B1u;
inline constexpr uint32_t kFilterPaintBlocked = 0xFF0010B2u;
inline constexpr uint32_t kPrepareFilter = 0xFF0010C1u;
inline constexpr uint32_t kFilterBuffer = 0xFF0010C2u;
inline constexpr uint32_t kFilterResult = 0xFF0010C3u;
inline constexpr uint32_t kFilterLayerCount = 0xFF0010C4u;
inline constexpr uint32_t kFilterLayerName = 0xFF0010C5u;
inline constexpr uint32_t kTextFirst = 0xFF0010C6u;
inline constexpr uint32_t kTextLast = 0xFF0010D0u;
inline constexpr uint32_t kStickerFirst = 0xFF0010DFu;
inline constexpr uint32_t kStickerSecond = 0xFF0010E0u;
inline constexpr uint32_t kRenderStickers = 0xFF0010E5u;
inline constexpr uint32_t kStickerThird = 0xFF0010E6u;
inline constexpr uint32_t kTransformPrompt = 0xFF001123u;
inline constexpr uint32_t kCanvasColour = 0xFF00112Cu;
inline constexpr uint32_t kScriptPausing = 0xFF001149u;
inline constexpr int kTextToolId = 4919;
}  // namespace layer_message

// kPaperSettings has one layout: the paper record in the sender's place and
// the paper's index as the payload, -1 for the painting's canvas, else a
// layer's. These two are its only senders' way in, so the layout cannot
// drift apart again.
inline constexpr int32_t kCanvasPaper = -1;
inline int QueryPaperSettings(tCCmdTarget& asker, CCanvasInfo* paper, int32_t index) {
  return asker.QueryBackbone(layer_message::kPaperSettings, reinterpret_cast<tCCmdTarget*>(paper),
                             index);
}
inline int SendPaperSettings(tCCmdTarget& sender, CCanvasInfo* paper, int32_t index) {
  return sender.SendToBackbone(layer_message::kPaperSettings,
                               reinterpret_cast<tCCmdTarget*>(paper), index);
}

// The string ids by which menus name the blend modes and the bump blend
// modes; an id outside the table names mode 0.
namespace layer_blend_ids {
int32_t BlendModeId(int mode);
int BlendModeOfId(int32_t id);
int32_t BumpModeId(int mode);
int BumpModeOfId(int32_t id);
}  // namespace layer_blend_ids
