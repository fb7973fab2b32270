// The dispatcher of the layer interface and the queries that only read the
// stack.
#include "paint/layers/LayerMessages.h"

#include <algorithm>
#include <array>

#include "framework/base/ResourceObject.h"
#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerSizeHint.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerKinds.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerScriptRecorder.h"
#include "paint/layers/TextLayerAccess.h"

using namespace layer_kinds;
using namespace layer_message;

namespace layer_blend_ids {
namespace {

// The unsigned literal is past the int32 range, so the stored id is negative: 3000000169 becomes
// -1294967127. The 28 blend ids run up to 3000000196, directly below the first bump id, so
// changing either count or base can make the two ranges overlap.
constexpr int32_t kFirstBlendId = static_cast<int32_t>(3000000169u);
constexpr int kBlendModes = 28;
constexpr int32_t kFirstBumpId = static_cast<int32_t>(3000000197u);
constexpr int kBumpModes = 3;

// Modes 26 and 27 are listed the other way round in the menu.
std::array<int32_t, kBlendModes> BlendIds() {
  std::array<int32_t, kBlendModes> ids{};
  for (int mode = 0; mode < kBlendModes; ++mode) ids[mode] = kFirstBlendId + mode;
  ids[26] = kFirstBlendId + 27;
  ids[27] = kFirstBlendId + 26;
  return ids;
}

}  // namespace

// Clamps rather than refuses: mode 99 is taken as 27, which the swapped table answers with the
// first id plus 26.
int32_t BlendModeId(int mode) { return BlendIds()[std::clamp(mode, 0, kBlendModes - 1)]; }

// Searches the same table that BlendModeId reads, so the swapped pair converts back correctly. An
// id outside the table gives mode 0.
int BlendModeOfId(int32_t id) {
  const auto ids = BlendIds();
  const auto found = std::find(ids.begin(), ids.end(), id);
  return found == ids.end() ? 0 : static_cast<int>(found - ids.begin());
}

// Bump ids have no swapped entries, so plain offsets work in both directions.
int32_t BumpModeId(int mode) { return kFirstBumpId + std::clamp(mode, 0, kBumpModes - 1); }

int BumpModeOfId(int32_t id) {
  const int mode = id - kFirstBumpId;
  return mode >= 0 && mode < kBumpModes ? mode : 0;
}

}  // namespace layer_blend_ids

// Null covers a missing backbone, a missing recorder and one that is not recording, so callers
// need a single test. The answer holds for the moment of the call.
CLayerScriptRecorder* RecordingLayerScript() {
  CLayerBackbone* backbone = GetLayerBackbone();
  CLayerScriptRecorder* script = backbone ? backbone->GetLayerScriptRecorder() : nullptr;
  return script && script->IsRecording() ? script : nullptr;
}

// Offers the code to each group in turn, and the first that knows it ends the search. The flag
// must be set to true again before each call, because a group clears it only for codes it does not
// know.
int CLayerManager::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  bool handled = true;
  int result = QueryMessage(code, sender, payload, set, handled);
  if (handled) return result;
  handled = true;
  // The payload becomes a record pointer before the code is known to be a property code, so it
  // means nothing until the code has been matched.
  result = PropertyMessage(code, PointerOf<SLayerValueArg>(payload), set, handled);
  if (handled) return result;
  handled = true;
  result = StackMessage(code, payload, set, handled);
  if (handled) return result;
  handled = true;
  result = TransferMessage(code, sender, payload, set, handled);
  if (handled) return result;
  handled = true;
  result = RelayMessage(code, sender, payload, set, handled);
  return handled ? result : 0;
}

void CLayerManager::SendModified(tCCmdTarget* object) {
  SendToBackbone(kDocumentModified, object, 0);
}

void CLayerManager::Announce() { SendToBackdrop(kStackChanging, nullptr, 0); }

CTextLayerAccess* CLayerManager::CurrentTextLayer() {
  CLayerBase* current = GetLayer(currentIndex);
  if (KindOf(current) != CLayerBase::kKindText) return nullptr;
  return dynamic_cast<CTextLayerAccess*>(current);
}

// Needs a non-null record unless the stack is empty. The limited index is written back, so the
// sender learns which layer was used.
int CLayerManager::LimitArgIndex(SLayerValueArg* arg) {
  if (layers.GetCount() == 0) return -1;
  arg->index = ClampUnsigned(arg->index, layers.GetCount());
  return arg->index;
}

// A known code with a missing pointer still counts as handled and answers 0, so later groups don't
// see it.
int CLayerManager::QueryMessage(uint32_t code, tCCmdTarget* object, int64_t payload, int set,
                                bool& handled) {
  const int count = layers.GetCount();
  switch (code) {
    case kLayerCount:
    case kFilterLayerCount:
      if (auto* out = PointerOf<int32_t>(payload)) *out = count;
      return 0;
    case kCountLayers:
      if (auto* query = PointerOf<SLayerCountQuery>(payload)) CountLayers(query);
      return 0;
    case kCurrentLayer: {
      auto* index = PointerOf<int32_t>(payload);
      if (!index) return 0;
      if (!set) {
        *index = currentIndex;
        return 0;
      }
      // Setting goes through SelectLayer, whose result is returned, instead of storing the index
      // here.
      return SelectLayer(*index);
    }
    case kLayerState: {
      auto* query = PointerOf<SLayerStateQuery>(payload);
      if (set || !query || count == 0) return 0;
      query->index = ClampUnsigned(query->index, count);
      if (CLayerBase* layer = layers[query->index]) layer->GetGroupState(query->state);
      return 0;
    }
    case kGrainImage: {
      // Here the sender argument carries the address of the caller's image pointer, not a command
      // target. The payload is the layer index, negative for the current layer.
      auto* out = reinterpret_cast<CImageBase**>(object);
      if (set || !out) return 0;
      const int index = payload < 0 ? currentIndex : static_cast<int>(payload);
      CLayerBase* layer = GetLayer(index);
      // Without a paint-holding layer the caller's pointer keeps its old value, so it should be
      // initialised before asking.
      if (auto* paint = layer && layer->HasPaint() ? dynamic_cast<CLayer*>(layer) : nullptr)
        *out = paint->GetGrainImage();
      return 0;
    }
    case kFilterLayerName: {
      auto* record = PointerOf<SLayerNameKindRecord>(payload);
      CLayerBase* layer = record ? GetLayer(record->index) : nullptr;
      if (!layer) return 0;
      record->name = layer->GetName();
      record->kind = layer->GetKind();
      return 0;
    }
    case kTextEditing: {
      auto* value = PointerOf<int32_t>(payload);
      if (!value) return 0;
      CTextLayerAccess* text = CurrentTextLayer();
      if (!set) {
        *value = text && text->IsEditing() ? 1 : 0;
      } else if (text) {
        text->SetEditing(*value != 0 ? 1 : 0);
      }
      return 0;
    }
    case kCanvasColour: {
      auto* colour = PointerOf<uint32_t>(payload);
      if (!colour) return 0;
      if (set) {
        // Forces full alpha: 0x00123456 is stored as 0xFF123456.
        canvasColour = *colour | 0xFF000000u;
      } else {
        *colour = canvasColour;
      }
      return 0;
    }
    case kPoolResource:
      if (auto* resource = PointerOf<tCResourceObject>(payload)) pool.Add(resource);
      return 0;
    case kHoldsResource: {
      auto* out = PointerOf<int32_t>(payload);
      if (!out || !object) return 0;
      // An object that is no resource answers 0, while a null object leaves the output untouched.
      const auto* resource = dynamic_cast<const tCResourceObject*>(object);
      *out = resource && pool.IndexOf(resource) >= 0 ? 1 : 0;
      return 0;
    }
    case kCanPaste:
      if (auto* out = PointerOf<int32_t>(payload)) *out = CanPaste();
      return 0;
    case kThumbnailSize: {
      // When setting, the payload is the size itself, width in the low half and height in the
      // high: 0x0000004000000060 means 96 by 64. When reading, it points to two int32 values.
      if (set) return SetThumbnailSize(static_cast<int32_t>(payload & 0xFFFFFFFF),
                                       static_cast<int32_t>(payload >> 32));
      auto* size = PointerOf<int32_t>(payload);
      if (!size) return 0;
      const tCPoint shared = GetLayerSizeHint();
      size[0] = shared.x;
      size[1] = shared.y;
      return 0;
    }
    case kDrawThumbnail:
      return DrawThumbnail(PointerOf<SLayerThumbnailRequest>(payload));
    case kThumbnailImage: {
      // As with the grain image, the sender argument is an output address, but here a layer
      // without paint writes null and a negative index does not stand for the current layer.
      auto* out = reinterpret_cast<CImage**>(object);
      if (!out) return 0;
      CLayerBase* layer = GetLayer(static_cast<int>(payload));
      auto* paint = layer && layer->HasPaint() ? dynamic_cast<CLayer*>(layer) : nullptr;
      *out = paint ? paint->GetPreviewImage() : nullptr;
      return 0;
    }
    // Claimed without any action, which keeps the code from reaching the later groups.
    case kLayersChanged:
      return 0;
    default:
      handled = false;
      return 0;
  }
}
