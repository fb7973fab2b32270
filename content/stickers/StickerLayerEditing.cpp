// One placed sticker changed on the canvas: a transform record applied, a
// drag of the move, rotate or scale tool, the transform overlay on one
// sticker, and the eraser.
#include <algorithm>
#include <cmath>

#include "content/stickers/Sticker.h"
#include "content/stickers/StickerLayer.h"
#include "content/stickers/StickerSheet.h"
#include "content/stickers/StickerSheetTable.h"
#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/imaging/Region.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/Widget.h"
#include "paint/layers/LayerScriptRecorder.h"
#include "paint/LayerBackbone.h"
#include "paint/ToolIds.h"
#include "paint/layers/CanvasCursor.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerRecorder.h"

namespace {

// Rotations are kept in turns, while atan2 gives radians: the rotate drag divides by this to get
// from one to the other.
constexpr float kTurnRadians = 6.2831855f;
// Scale gained for each cell dragged to the right: 100 cells add 0.1, 100 cells to the left take
// 0.1 away.
constexpr float kScalePerCell = 0.001f;
// Move, rotate, scale and flip.
constexpr uint32_t kStickerTransformFlags = 39;
constexpr int kRemovedStickers = 28;

// Whether the overlay interaction under way has written its undo step.
int gUndoRecorded = 0;

CLayerRecorder* Recorder(CLayerCanvas* canvas) {
  return canvas ? canvas->GetLayerRecorder() : nullptr;
}

// The edges are half-open, so boxes that merely touch do not overlap: with 0..10 and 10..20 the
// test is 10 < 10, which fails.
bool BoxesOverlap(const tCRect& a, const tCRect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

}  // namespace

int CStickerLayer::UndoRecordedSwitch() { return gUndoRecorded; }

// The record turns the opposite way to the sticker, hence the minus. A sticker has one scale for
// both directions, so scaleY is not looked at. The comparison is exact: the smallest change counts
// as one.
bool CStickerLayer::DiffersFrom(const StickerInstance& sticker, const XFormRecord& record) {
  const SStickerParams& p = sticker.params;
  return p.x != record.offset.x || p.y != record.offset.y ||
         p.rotation != NormalisedTurn(-record.rotation) || p.scale != record.scaleX ||
         p.flipHorizontal != record.flipX || p.flipVertical != record.flipY;
}

// Gives the sticker the record's pose and repairs the canvas. With recordOnce the undo step is
// written for the first real change after gUndoRecorded was cleared, so that a whole overlay
// interaction undoes as one step; without it each change writes its own.
int CStickerLayer::ApplyRecord(int index, const XFormRecord& record, bool recordOnce) {
  StickerInstance* sticker = GetSticker(index);
  if (!sticker) return kResultBadParameter;
  // Leaving here, before the recorder is reached, keeps a record that changes nothing from writing
  // an undo step.
  if (!DiffersFrom(*sticker, record)) return kResultSuccess;
  CLayerCanvas* canvas = Canvas();
  if (!recordOnce || !gUndoRecorded) {
    // The params must be recorded before the setters below overwrite them, since undo needs the
    // old ones.
    if (CLayerRecorder* recorder = Recorder(canvas))
      recorder->RecordStickerChanged(OwnIndex(), index, sticker->params);
    if (recordOnce) gUndoRecorded = 1;
  }
  if (canvas) canvas->ResetDirtySpans();
  // A copy, because Render changes the bounds and RepairChange needs the old box as well as the
  // new one.
  const tCRect old = sticker->bounds;
  // The old footprint has to go while the sticker still has the image and pose it was drawn with.
  if (sticker->image) EraseFootprint(index, 0);
  sticker->SetPosition(record.offset.x, record.offset.y, 0);
  sticker->SetRotation(-record.rotation, 0);
  sticker->SetScale(record.scaleX, 0);
  sticker->SetFlipHorizontal(record.flipX ? 1 : 0, 0);
  sticker->SetFlipVertical(record.flipY ? 1 : 0, 0);
  // One render after all five setters makes the image for the finished pose, not for the poses in
  // between.
  if (const int rendered = sticker->Render(1)) return rendered;
  return RepairChange(old, sticker->bounds);
}

// The check made in ApplyRecord is made here first, because its success does not tell a changed
// sticker from an unchanged one, and only a change is to be announced.
int CStickerLayer::TransformSticker(int index, const XFormRecord& record) {
  if (!GetSticker(index)) return kResultBadParameter;
  if (!DiffersFrom(m_stickers[index], record)) return kResultSuccess;
  if (const int applied = ApplyRecord(index, record, false)) return applied;
  AnnounceChange();
  return kResultSuccess;
}

// Opens the transform overlay on one sticker. The sticker's pose is turned into a transform
// record, and what the overlay does comes back through OnStickerTransform. Without a view, or with
// a sticker whose sheet cannot be found, nothing opens and success is returned.
int CStickerLayer::BeginStickerTransform(int index) {
  StickerInstance* sticker = GetSticker(index);
  if (!sticker) return kResultBadParameter;
  CLayerBackbone* backbone = GetLayerBackbone();
  if (!backbone || !Canvas() || !backbone->HasCanvasView()) return kResultSuccess;
  CStickerSheetTable* table = CStickerSheetTable::Installed();
  CStickerSheet* sheet = table ? table->Resolve(sticker->params.sheet) : nullptr;
  CSticker* source = sheet ? sheet->GetSticker(sticker->params.stickerIndex) : nullptr;
  if (!source) return kResultSuccess;
  const SStickerParams& p = sticker->params;
  const tCPoint largest = sheet->GetMaxStickerSize();
  // The params' size is the length given to the longer side of the sheet's largest sticker, so
  // smaller stickers of the sheet stay smaller. With size 100 and a largest sticker of 200 by 150
  // the fit is 0.5, and a sticker of 80 by 60 gets half sides of 20 and 15. The 1 keeps an empty
  // sheet from dividing by zero.
  const float fit = p.size / static_cast<float>(std::max({largest.x, largest.y, 1}));
  const tCPoint pixels = source->GetPixelSize();
  const float halfWidth = static_cast<float>(pixels.x) * fit / 2.0f;
  const float halfHeight = static_cast<float>(pixels.y) * fit / 2.0f;
  XFormRecord record;
  record.flags = kStickerTransformFlags;
  // The box lies about the origin and leaves out the sticker's scale and place, which the record
  // carries in scaleX, scaleY and offset.
  record.bounds = {-halfWidth, -halfHeight, halfWidth, halfHeight};
  record.scaleX = p.scale;
  record.scaleY = p.scale;
  // Negated here and negated back in ApplyRecord; the two signs must change together.
  record.rotation = -p.rotation;
  record.offset = {p.x, p.y};
  record.flipX = p.flipHorizontal;
  record.flipY = p.flipVertical;
  // The index travels as the low user value and the high one is 0; OnStickerTransform refuses
  // anything else.
  return backbone->BeginTransform(&record, &CStickerLayer::OnStickerTransform, this,
                                  static_cast<uint32_t>(index), 0);
}

// Takes the overlay's reports. The index is checked anew on each call, since the sticker it names
// may have gone since the overlay opened.
int CStickerLayer::OnStickerTransform(tCCmdTarget* target, uint32_t userLow, uint32_t userHigh,
                                      XFormRecord* record, int code) {
  auto* layer = dynamic_cast<CStickerLayer*>(target);
  const int index = static_cast<int>(userLow);
  if (!layer || !record || userHigh != 0 || !layer->GetSticker(index)) return kResultBadParameter;
  const int count = layer->GetStickerCount();
  switch (code) {
    case 0:
      // Clearing the switch first lets the first change of this interaction write a new undo step.
      gUndoRecorded = 0;
      return layer->ApplyRecord(index, *record, true);
    case 8:
    case 9: {
      // Steps to the next or previous sticker and wraps at the ends: of 3 stickers, 2 is followed
      // by (2 + 1) % 3 = 0, and 0 is preceded by (0 + 3 - 1) % 3 = 2. The count is at least 1
      // here, because GetSticker found the index. A lone sticker leads back to itself and keeps
      // its overlay.
      const int next = code == 8 ? (index + 1) % count : (index + count - 1) % count;
      return next == index ? kResultSuccess : layer->BeginStickerTransform(next);
    }
    case 10: {
      // The record is applied before the undo step is dropped. The other way round, with the
      // switch already cleared, ApplyRecord would write a new step that nobody takes away.
      const int applied = layer->ApplyRecord(index, *record, true);
      if (gUndoRecorded) {
        if (CLayerRecorder* recorder = Recorder(Canvas())) recorder->DropLastRecord();
        gUndoRecorded = 0;
      }
      return applied;
    }
    case 11: {
      // The undo step stays here, and the layer's change is announced once for the interaction,
      // not for each report on the way.
      const int applied = layer->ApplyRecord(index, *record, true);
      layer->AnnounceChange();
      if (CLayerScriptRecorder* script = RecordingLayerScript()) script->RecordStickerXForm(index, *record);
      return applied;
    }
    default:
      return layer->ApplyRecord(index, *record, true);
  }
}

// Runs a whole drag inside this call: it follows the pointer until the left button comes up.
// Returns kResultHandled once a sticker was taken hold of, even if it did not move, and success
// when the press hit none.
int CStickerLayer::DragSticker(int toolId) {
  CLayerCanvas* canvas = Canvas();
  CAppBase* app = GetApp();
  if (!canvas || !canvas->GetWidget() || !app) return kResultSuccess;
  const tCPointF start = CursorOnCanvas(canvas, {});
  const int index = FindStickerAt(start);
  if (index < 0) return kResultSuccess;
  // The pose at the press. Each step is worked out from it and not from the step before, so
  // rounding does not add up and letting go of Shift gives back the unsnapped turn.
  const tCPointF p0 = m_stickers[index].GetPosition();
  const float s0 = m_stickers[index].params.scale;
  const float r0 = m_stickers[index].params.rotation;
  // The direction from the pointer to the sticker's position at the press; the rotate tool turns
  // by how far this direction has changed.
  const float a0 = std::atan2(p0.y - start.y, p0.x - start.x);
  auto* backdrop = dynamic_cast<CBackdrop*>(canvas->GetWidget()->GetBackdrop());
  if (backdrop) backdrop->PushModalSharedTicks(canvas->GetWidget());
  // The sticker moved, turned or scaled for the pointer at now.
  const auto follow = [&](tCPointF now) {
    StickerInstance& sticker = m_stickers[index];
    canvas->ResetDirtySpans();
    const tCRect old = sticker.bounds;
    if (sticker.image) EraseFootprint(index, 0);
    if (toolId == tool_id::kMove) {
      sticker.SetPosition(p0.x + (now.x - start.x), p0.y + (now.y - start.y), 0);
    } else if (toolId == tool_id::kRotate) {
      const float a = std::atan2(p0.y - now.y, p0.x - now.x);
      // A change of direction by 1.5708 radians is 1.5708 / 6.2831855 = 0.25 turns, taken off the
      // starting rotation.
      float rotation = r0 - (a - a0) / kTurnRadians;
      // Shift snaps the rotation itself, not the change, to 24ths of a turn, which is 15 degrees:
      // 0.26 * 24 = 6.24 rounds to 6 and gives 0.25.
      if (app->IsShiftDown()) rotation = std::nearbyint(rotation * 24.0f) / 24.0f;
      sticker.SetRotation(rotation, 0);
    } else {
      // Only the sideways movement counts for the scale.
      sticker.SetScale(s0 + (now.x - start.x) * kScalePerCell, 0);
    }
    const int rendered = sticker.Render(1);
    return rendered == kResultSuccess ? RepairChange(old, sticker.bounds) : rendered;
  };
  int result = kResultSuccess;
  tCPointF last = start;
  while (app->IsLeftButtonHeld() == 1) {
    const tCPointF now = CursorOnCanvas(canvas, last);
    // A pointer at rest costs no render.
    if (now != last) {
      result = follow(now);
      if (result != kResultSuccess) break;
      last = now;
    }
    app->RunTickNow();
  }
  // The last move and the release can come in one pump: the drag ends where
  // the button came up.
  tCPointF released;
  if (result == kResultSuccess && ReleaseOnCanvas(canvas, &released) && released != last)
    result = follow(released);
  // Reached after a failed step too, so the push above is matched before any return.
  if (backdrop) backdrop->PopModal();
  if (result != kResultSuccess) return result;
  AnnounceChange();
  return kResultHandled;
}

int PressOnStickerLayer(CLayerBase* layer, int toolId) {
  auto* stickers = dynamic_cast<CStickerLayer*>(layer);
  if (!stickers) return kResultSuccess;
  // DragSticker takes every tool that is neither move nor rotate for scale, so other tools must be
  // turned away here. The test relies on the rotate id lying between the other two.
  if (toolId < tool_id::kMove || toolId > tool_id::kScale) return kResultSuccess;
  return stickers->DragSticker(toolId);
}

// Removes whole stickers under the eraser's centre, from the end of the list down. The first one
// hit goes at any pressure; each further one uses up a unit of the budget that the pressure gives.
int CStickerLayer::EraseAt(tCPointF point, float radius, float unused, float pressure,
                           tCRect* dirty) {
  (void)unused;
  // Emptied before the first return, so that a call that removes nothing reports an empty area.
  if (dirty) *dirty = tCRect();
  CLayerBackbone* backbone = GetLayerBackbone();
  if (!backbone) return kResultSuccess;
  if (backbone->GetCurrentLayerTarget() != this) return kResultBadParameter;
  // lround has no defined result for infinities and NaN, so they must not reach the box below.
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(radius))
    return kResultSuccess;
  // One cell wider on each side than the rounded circle: x 10.4 with radius 3 gives 7 - 1 = 6 on
  // the left and 13 + 1 = 14 on the right.
  const tCRect box{static_cast<int>(std::lround(point.x - radius)) - 1,
                   static_cast<int>(std::lround(point.y - radius)) - 1,
                   static_cast<int>(std::lround(point.x + radius)) + 1,
                   static_cast<int>(std::lround(point.y + radius)) + 1};
  int budget = static_cast<int>(std::lround(std::clamp(pressure, 0.0f, 1.0f) *
                                            kEraserBudgetPerPressure));
  const tCPoint at{static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y))};
  CLayerRecorder* recorder = Recorder(Canvas());
  const int layerIndex = OwnIndex();
  CRegion region;
  bool removedAny = false;
  // Going down keeps the indexes still to be visited unchanged when a sticker is taken out.
  for (int i = m_stickers.GetCount() - 1; i >= 0; --i) {
    StickerInstance& sticker = m_stickers[i];
    // The box is a quick first test; the hit is decided at the rounded centre, so a sticker
    // touched only by the eraser's rim stays.
    if (!BoxesOverlap(sticker.bounds, box) || !sticker.HitTest(at)) continue;
    // A budget of 2 removes up to three stickers: the first without charge, then two more.
    if (removedAny) {
      if (budget <= 0) break;
      --budget;
    }
    region.AddRect(sticker.bounds);
    if (recorder) {
      // The record is opened at the first hit, so a stroke that hits nothing leaves no empty one;
      // FlushLayerRecord closes it after the loop.
      if (!removedAny) recorder->BeginLayerRecord(kRemovedStickers, layerIndex);
      recorder->RecordRemovedSticker(i, sticker.params);
    }
    removedAny = true;
    if (const int erased = EraseFootprint(i, 1)) return erased;
  }
  if (!removedAny) return kResultSuccess;
  if (recorder) recorder->FlushLayerRecord();
  // The cells are composited once after the loop, when all the removed stickers are out of the
  // list.
  const tCArray<tCRect>& rects = region.GetRectList();
  if (const int composited = CompositeInto(rects.GetData(), rects.GetCount())) return composited;
  AddDirtyRect(region.GetBounds());
  if (dirty) *dirty = region.GetBounds();
  return kResultSuccess;
}
