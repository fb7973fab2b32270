/*
 * Edits the ordered list of stickers on one paint layer: inserting, removing, restacking, changing
 * parameters, picking by point and swapping sheets. Requests arrive as direct calls or through
 * OnMessage, whose payload is a pointer to a record. Edits to an existing sticker that write undo
 * do so from its old parameters before changing them; insertion records the finished sticker.
 * ExchangeStickerRef and DeleteByRef rebuild the affected cells themselves, whereas RemoveSticker
 * and ReplaceStickerParams leave that to the caller.
 */
#include "content/stickers/StickerLayer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "content/stickers/Sticker.h"
#include "content/stickers/StickerManager.h"
#include "content/stickers/StickerSheet.h"
#include "content/stickers/StickerSheetTable.h"
#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "framework/imaging/Region.h"
#include "paint/layers/LayerScriptRecorder.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerRecordTags.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerCreators.h"
#include "paint/layers/LayerRecorder.h"

namespace {

CStickerSheet* SheetOf(const SStickerParams& params) {
  CStickerSheetTable* table = CStickerSheetTable::Installed();
  return table ? table->Resolve(params.sheet) : nullptr;
}

// The placement a sticker reference shows and changes: the same fields
// under the same names in both records.
template <class From, class To>
void CopyPlacement(const From& from, To& to) {
  // The sheet and sticker index are not copied, so applying a reference can move or recolour a
  // sticker but cannot change which picture it shows.
  to.x = from.x;
  to.y = from.y;
  to.scale = from.scale;
  to.rotation = from.rotation;
  to.hueShift = from.hueShift;
  to.lightnessShift = from.lightnessShift;
  to.saturationShift = from.saturationShift;
  to.opacity = from.opacity;
  to.shadowColour = from.shadowColour;
  to.shadowBlur = from.shadowBlur;
  to.shadowOffsetX = from.shadowOffsetX;
  to.shadowOffsetY = from.shadowOffsetY;
}

CLayerRecorder* Recorder() {
  CLayerBackbone* backbone = GetLayerBackbone();
  CLayerCanvas* canvas = backbone ? backbone->GetLayerCanvas() : nullptr;
  return canvas ? canvas->GetLayerRecorder() : nullptr;
}

}  // namespace

CStickerLayer::CStickerLayer() { m_kind = kKindSticker; }

CStickerLayer::~CStickerLayer() = default;

uint32_t CStickerLayer::GetRecordTag() const { return layer_tags::kStickerRecord; }

CLayerCanvas* CStickerLayer::Canvas() {
  CLayerBackbone* backbone = GetLayerBackbone();
  return backbone ? backbone->GetLayerCanvas() : nullptr;
}

int CStickerLayer::OwnIndex() const {
  CLayerBackbone* backbone = GetLayerBackbone();
  return backbone ? backbone->IndexOfLayer(this) : -1;
}

void CStickerLayer::AnnounceChange() {
  SendToBackbone(kMessageLayerChanged, this, OwnIndex());
}

// The pointer aims into m_stickers, so it must not be used after an insert, a removal or a move,
// which can put another sticker in that slot.
StickerInstance* CStickerLayer::GetSticker(int index) {
  if (index < 0 || index >= m_stickers.GetCount()) return nullptr;
  return &m_stickers[index];
}

const SStickerParams* CStickerLayer::GetStickerParams(int index) const {
  if (index < 0 || index >= m_stickers.GetCount()) return nullptr;
  return &m_stickers[index].params;
}

int CStickerLayer::GetStickerPosition(int index, tCPointF* position) const {
  if (index < 0 || index >= m_stickers.GetCount() || !position) return kResultBadParameter;
  *position = m_stickers[index].GetPosition();
  return kResultSuccess;
}

int CStickerLayer::FindStickerAt(tCPointF point) const {
  // Rounding a NaN or an infinity to an integer has no defined value, so such points count as a
  // miss. Finite halves round away from zero: 10.5 tests pixel 11.
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return -1;
  const tCPoint at{static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y))};
  for (int i = m_stickers.GetCount() - 1; i >= 0; --i)
    if (m_stickers[i].HitTest(at)) return i;
  return -1;
}

int CStickerLayer::HitTest(tCPointF point) {
  const int index = FindStickerAt(point);
  return index < 0 ? kNothingHit : BeginStickerTransform(index);
}

int CStickerLayer::AppendSticker(const SStickerParams& params) {
  StickerInstance sticker;
  sticker.params = params;
  return m_stickers.Add(sticker);
}

int CStickerLayer::AddSticker(const SStickerParams& params, tCRect* dirty, int record) {
  return InsertSticker(params, m_stickers.GetCount(), dirty, record);
}

int CStickerLayer::InsertSticker(const SStickerParams& params, int index, tCRect* dirty,
                                 int record) {
  if (dirty) *dirty = tCRect();
  if (index < 0 || index > m_stickers.GetCount()) return kResultSuccess;
  CStickerSheet* sheet = SheetOf(params);
  CSticker* source = sheet ? sheet->GetSticker(params.stickerIndex) : nullptr;
  if (!source) return kResultSuccess;
  // Done before the list is touched, so a failure here leaves the stickers as they were.
  if (const int built = source->BuildPyramids()) return built;
  const StickerInstance blank;
  if (m_stickers.InsertAt(index, blank) != kResultSuccess) return kResultOutOfMemory;
  StickerInstance& sticker = m_stickers[index];
  if (const int rendered = sticker.SetParams(params, 1, 1)) return rendered;
  tCRect changed;
  if (const int composited = CompositeSticker(index, LayerRect(), &changed)) return composited;
  AddDirtyRect(changed);
  if (dirty) *dirty = changed;
  // A layer that holds stickers is in use: no tool may take it for another kind.
  SetFresh(0);
  // Recorded last, so a failed render or composite writes no undo step, and from sticker.params,
  // the parameters as the sticker now holds them.
  if (record == 1) {
    if (CLayerRecorder* recorder = Recorder()) recorder->RecordStickerAdded(OwnIndex(), index, sticker.params);
  }
  return kResultSuccess;
}

int CStickerLayer::RemoveSticker(int index, tCRect* bounds, int record) {
  if (bounds) *bounds = tCRect();
  StickerInstance* sticker = GetSticker(index);
  if (!sticker) return kResultSuccess;
  if (record == 1) {
    if (CLayerRecorder* recorder = Recorder()) {
      recorder->BeginLayerRecord(28, OwnIndex());
      recorder->RecordRemovedSticker(index, sticker->params);
      recorder->FlushLayerRecord();
    }
  }
  if (bounds) *bounds = sticker->bounds;
  // The transform overlay knows its sticker by index; it is closed before the removal shifts the
  // later stickers down by one.
  if (CLayerBackbone* backbone = GetLayerBackbone()) backbone->EndTransform(this, 1);
  // A sticker never drawn has no footprint to clear; it goes all the same.
  if (!sticker->image) {
    m_stickers.RemoveAt(index, 1);
    return kResultSuccess;
  }
  return EraseFootprint(index, 1);
}

// The order matters: the old parameters go to undo, the old rectangle joins the region and is
// cleared, and only then does SetParams change the bounds. Clearing afterwards would wipe the new
// rectangle and leave old pixels behind. Overlapping stickers lose their cells in the cleared area
// too, hence the rebuild.
int CStickerLayer::ReplaceStickerParams(const SStickerParams& params, int index, CRegion* region,
                                        int record) {
  StickerInstance* sticker = GetSticker(index);
  if (!sticker) return kResultSuccess;
  if (record == 1) {
    if (CLayerRecorder* recorder = Recorder())
      recorder->RecordStickerChanged(OwnIndex(), index, sticker->params);
  }
  if (region) region->AddRect(sticker->bounds);
  if (sticker->image) EraseFootprint(index, 0);
  const int rendered = sticker->SetParams(params, 1, 1);
  if (region) region->AddRect(sticker->bounds);
  return rendered;
}

int CStickerLayer::SetStickerParams(const SStickerParams& params, int index, CRegion* changed,
                                    int flags) {
  if (!GetSticker(index)) return kResultBadParameter;
  return ReplaceStickerParams(params, index, changed, flags);
}

int CStickerLayer::MoveSticker(int from, int to) {
  const int count = m_stickers.GetCount();
  // Must come before the clamps: with no stickers the upper bound would be -1, below the lower
  // one, which std::clamp does not allow.
  if (count == 0) return kResultBadParameter;
  from = std::clamp(from, 0, count - 1);
  // With 5 stickers, a target of 9 becomes 4. Only the list changes; the cells keep the old
  // stacking until composited again.
  to = std::clamp(to, 0, count - 1);
  if (from != to) m_stickers.Move(from, to);
  return kResultSuccess;
}

int CStickerLayer::ShowStickerMenu(int layerIndex, int stickerIndex) {
  if (!GetSticker(stickerIndex)) return kResultBadParameter;
  SStickerRef ref;
  ref.Reset();
  ref.layerIndex = layerIndex;
  ref.stickerIndex = stickerIndex;
  ExchangeStickerRef(&ref, 0);
  // The payload is the address of a local, so the receiver must not hold on to it after the call.
  return SendToBackbone(CStickerManager::kMessageStickerMenu, this, PayloadOf(&ref));
}

int CStickerLayer::ExchangeStickerRef(SStickerRef* ref, int set) {
  if (!ref || ref->layerIndex != OwnIndex()) return kResultSuccess;
  StickerInstance* sticker = GetSticker(ref->stickerIndex);
  if (!sticker) return kResultSuccess;
  SStickerParams& params = sticker->params;
  if (!set) {
    ref->sheet = SheetOf(params);
    ref->bounds = sticker->bounds;
    ref->sheetStickerIndex = params.stickerIndex;
    CopyPlacement(params, *ref);
    // Starting newIndex at the present place means a reference sent back unchanged does not
    // restack the sticker.
    ref->newIndex = ref->stickerIndex;
    return kResultSuccess;
  }
  const int count = m_stickers.GetCount();
  const int wanted = std::clamp(ref->newIndex, 0, count - 1);
  CLayerRecorder* recorder = Recorder();
  const int layerIndex = OwnIndex();
  bool moved = false;
  if (wanted != ref->stickerIndex) {
    // The reorder record also takes the parameters from before the change, so a combined move and
    // edit writes no second record below.
    if (recorder) recorder->RecordStickerReorder(layerIndex, ref->stickerIndex, wanted, params);
    m_stickers.Move(ref->stickerIndex, wanted);
    ref->stickerIndex = wanted;
    moved = true;
  }
  // Fetched anew: after a move, sticker and params refer to the old slot, which now holds a
  // different sticker.
  StickerInstance& placed = m_stickers[ref->stickerIndex];
  CRegion region;
  region.AddRect(placed.bounds);
  if (!moved && recorder) recorder->RecordStickerChanged(layerIndex, ref->stickerIndex, placed.params);
  SStickerParams next = placed.params;
  CopyPlacement(*ref, next);
  if (const int rendered = placed.SetParams(next, 1, 1)) return rendered;
  region.AddRect(placed.bounds);
  tCProgress progress(100, tCString(), kProgressBusy);
  return RecompositeRegion(region, &progress);
}

int CStickerLayer::DeleteByRef(const SStickerRef& ref) {
  if (ref.layerIndex != OwnIndex() || !GetSticker(ref.stickerIndex)) return kResultSuccess;
  StickerInstance& sticker = m_stickers[ref.stickerIndex];
  if (CLayerRecorder* recorder = Recorder()) {
    recorder->BeginLayerRecord(28, ref.layerIndex);
    recorder->RecordRemovedSticker(ref.stickerIndex, sticker.params);
    recorder->FlushLayerRecord();
  }
  // The rectangle is copied out now because the removal below ends the life of the element that
  // sticker refers to.
  CRegion region;
  region.AddRect(sticker.bounds);
  if (CLayerBackbone* backbone = GetLayerBackbone()) backbone->EndTransform(this, 1);
  if (sticker.image) {
    if (const int erased = EraseFootprint(ref.stickerIndex, 1)) return erased;
  } else {
    m_stickers.RemoveAt(ref.stickerIndex, 1);
  }
  if (CLayerScriptRecorder* script = RecordingLayerScript())
    script->RecordStickerDelete(ref.layerIndex, ref.stickerIndex);
  if (region.GetRectList().GetCount() == 0) return kResultSuccess;
  tCProgress progress(100, tCString(), kProgressBusy);
  return RecompositeRegion(region, &progress);
}

// Moves stickers of swap.from over to swap.to where the new sheet has the same index and drops the
// rest: with 5 stickers in the new sheet, index 4 stays and index 7 goes. Images are rendered
// again here, but the cells are not composited.
void CStickerLayer::ReplaceSheet(const SStickerSheetSwap& swap) {
  CStickerSheetTable* table = CStickerSheetTable::Installed();
  if (!table) return;
  const uint32_t to = table->Add(swap.to);
  // Backwards, since RemoveAt shifts the later elements down and a forward walk would skip one.
  for (int i = m_stickers.GetCount() - 1; i >= 0; --i) {
    StickerInstance& sticker = m_stickers[i];
    if (table->Resolve(sticker.params.sheet) != swap.from && sticker.params.sheet != to) continue;
    if (to != 0 && sticker.params.stickerIndex >= 0 &&
        sticker.params.stickerIndex < swap.to->GetStickerCount()) {
      sticker.params.sheet = to;
      sticker.Render(1);
    } else {
      m_stickers.RemoveAt(i, 1);
    }
  }
}

// Payload pointers are tested for null before use. Deleting and sheet swapping act only when set
// is non-zero, while a sticker reference uses set to choose between reading and applying.
// References naming another layer are ignored with 0.
int CStickerLayer::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  switch (code) {
    case kMessageStickerRef:
      if (auto* ref = PointerOf<SStickerRef>(payload); ref && ref->layerIndex == OwnIndex())
        return ExchangeStickerRef(ref, set);
      return 0;
    case kMessageDeleteSticker:
      if (auto* ref = PointerOf<SStickerRef>(payload); ref && set) return DeleteByRef(*ref);
      return 0;
    case kMessageReplaceSheet:
      if (auto* swap = PointerOf<SStickerSheetSwap>(payload); swap && swap->from && swap->to && set)
        ReplaceSheet(*swap);
      return 0;
    default:
      return CLayer::OnMessage(code, sender, payload, set);
  }
}

void RegisterStickerLayerCreator() {
  RegisterLayerCreator(CLayerBase::kKindSticker,
                       []() -> CLayerBase* { return new (std::nothrow) CStickerLayer(); });
}
