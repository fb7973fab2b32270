// The selection tool's settings, properties and messages, and the frame in
// which a shape is applied or played: the scratch image, the undo step,
// the mode in force, the merge into the mask and the outline.
#include "tools/base/SelectionTool.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <optional>

#include "canvas/CanvasLassoPath.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/imaging/Blur.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "framework/widgets/Widget.h"
#include "tools/base/CombineModeScope.h"
#include "tools/base/SelectionCanvas.h"
#include "tools/base/SelectionRecorder.h"
#include "tools/base/ToolProperty.h"
#include "tools/base/ToolPropertyTable.h"

namespace {

constexpr uint32_t kMessageMaskChanging = 0xFF001099u;
constexpr uint32_t kMessageToolSize = 0xFF000025u;
// Feathering below this is none; the blur's radius is feather x 100.
constexpr float kLeastFeather = 0.01f;
constexpr float kFeatherRadius = 100.0f;
constexpr int kKindNames = 105000;
constexpr int kKindPictures = 105005;
constexpr int kModeNames = 105015;
constexpr int kModePictures = 105016;

constexpr float kDefaultTolerance = 0.1f;
constexpr float kDefaultHardness = 0.5f;

// A value from a record or a script: within 0..1, and the default for one
// that is no number.
float UnitOr(float value, float fallback) {
  // NaN needs its own test because it fails both comparisons in std::clamp and would come back
  // unchanged. An infinity is clamped like any large number, to 0 or 1.
  if (std::isnan(value)) return fallback;
  return std::clamp(value, 0.0f, 1.0f);
}

// Turns a property's float into a list index. With a count of 5, a value of 9 becomes 4 and -2
// becomes 0, while NaN and the infinities give 0. The count must be at least 1, or the clamp's
// upper bound falls below its lower one.
int ChoiceOf(float value, int count) {
  if (!std::isfinite(value)) return 0;
  return std::clamp(RoundToInt(value), 0, count - 1);
}

// The cast is unchecked, so these helpers must be handed a CSelectionTool. The rows of
// PropertyTable rely on this when they pass on the CToolBase they receive.
CSelectionTool& Selection(CToolBase& tool) { return static_cast<CSelectionTool&>(tool); }
const CSelectionTool& Selection(const CToolBase& tool) {
  return static_cast<const CSelectionTool&>(tool);
}

bool BrushKind(const CToolBase& tool) {
  return Selection(tool).GetShapeKind() == CSelectionTool::kPaintedShape;
}
bool NotBrushKind(const CToolBase& tool) { return !BrushKind(tool); }
bool WandKind(const CToolBase& tool) {
  return Selection(tool).GetShapeKind() == CSelectionTool::kMagicWand;
}

void DescribeKinds(CToolProperty* property) {
  // Must agree with the setter of the kind row, which accepts 0 to kPaintedShape. A new kind needs
  // both changed.
  property->count = 6;
  property->listId = kKindNames;
  property->imageListId = kKindPictures;
}

void DescribeModes(CToolProperty* property) {
  property->count = CSelectionTool::kCombineModes;
  property->listId = kModeNames;
  property->imageListId = kModePictures;
}

// Closes the canvas's undo step on every way out.
class MaskUndoScope {
 public:
  // Has to be open before the first cell changes, so that the areas passed to RecordMaskUndoArea
  // fall inside the step. The canvas is held by plain pointer and must outlive the scope.
  explicit MaskUndoScope(CSelectionCanvas* canvas) : m_canvas(canvas) {
    canvas->BeginUndoRecord(CSelectionTool::kUndoSelection);
  }
  ~MaskUndoScope() { m_canvas->EndUndoRecord(); }
  // A copy would end the same undo step twice.
  MaskUndoScope(const MaskUndoScope&) = delete;
  MaskUndoScope& operator=(const MaskUndoScope&) = delete;

 private:
  CSelectionCanvas* m_canvas;
};

// A closed path with fewer than three distinct points, or one whose fan of
// triangles from its first point covers less than one cell, selects
// nothing: applying it would only clear the mask. The fan's unsigned area
// is at least the path's, also where the path crosses itself.
bool IsDegeneratePath(const std::vector<tCPointF>& points) {
  // Collecting stops at the third distinct point, so each search looks through two entries at
  // most, however long the path is.
  std::vector<tCPointF> distinct;
  for (const tCPointF& point : points) {
    if (std::find(distinct.begin(), distinct.end(), point) == distinct.end())
      distinct.push_back(point);
    if (distinct.size() >= 3) break;
  }
  if (distinct.size() < 3) return true;
  double twiceFan = 0.0;
  const tCPointF origin = points.front();
  // Adds up the cross products of neighbouring spokes, each twice a triangle's area. The closed
  // unit square (0,0) (1,0) (1,1) (0,1) (0,0) gives 1 + 1 + 0 = 2, an area of 1, which just
  // passes. Taking each product's absolute value keeps the two halves of a figure of eight from
  // cancelling out.
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    const tCPointF a = points[i] - origin;
    const tCPointF b = points[i + 1] - origin;
    twiceFan += std::fabs(static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y);
  }
  return twiceFan / 2.0 < 1.0;
}

}  // namespace

CSelectionTool::CSelectionTool() : CToolBase(kToolId) { ResetToDefaults(); }

CSelectionTool::~CSelectionTool() = default;

// Both arguments are coverages from 0 to 255, where 255 is fully selected: a is the new shape, b
// the selection so far. The mask stores the inverse in its high byte, so callers flip the value on
// the way in and again on the way out. The mode comes from m_combineMode, which ApplyWith sets for
// the length of one shape.
uint16_t CSelectionTool::CombineCoverage(uint16_t a, uint16_t b) const {
  const int shape = a;
  const int selection = b;
  int combined = 0;
  switch (m_combineMode) {
    case 0:
      combined = shape;
      break;
    case 1:
      // Adds the shape's share of what is still unselected, so the sum cannot pass 255. Selection
      // 100 and shape 128 give 100 + 155 * 128 / 255 = 177.
      combined = selection + (255 - selection) * shape / 255;
      break;
    case 2:
      combined = selection > shape ? selection - shape : 0;
      break;
    case 3:
      // The absolute difference: a full shape over selection 100 leaves 155, and zero coverage
      // leaves the selection as it was.
      combined = shape > selection ? shape - selection : selection - shape;
      break;
    case 4:
      // The product scaled back to 0..255, so soft edges multiply: 100 and 128 give 50.
      combined = shape * selection / 255;
      break;
    default:
      break;
  }
  return static_cast<uint16_t>(combined);
}

// Assigns the kind directly instead of through ChangeKind, so no lasso is ended and no message is
// sent from here. The base class resets its own part last and supplies the result.
int CSelectionTool::ResetToDefaults() {
  m_shapeKind = kRectangle;
  m_combineMode = 0;
  feather = 0.0f;
  tolerance = kDefaultTolerance;
  antiAlias = 1;
  currentLayerOnly = 0;
  timedStepsOff = 0;
  hardness = kDefaultHardness;
  brushDiameter = 0.0f;
  return CToolBase::ResetToDefaults();
}

float CSelectionTool::GetNibSize(float) {
  if (m_shapeKind != kPaintedShape) return 0.1f;
  const float least = GetMinNibSize();
  brushDiameter = least + (GetMaxNibSize() - least) * size;
  return std::max(brushDiameter, 3.0f);
}

// The order of the fields is the record's format and must match ReadSettings line for line. The
// first call to return nonzero ends the writing and its code is passed on. brushDiameter is left
// out because GetNibSize derives it from size.
int CSelectionTool::WriteSettings(tCStream* stream) {
  if (const int written = stream->WriteInt32(m_shapeKind)) return written;
  if (const int written = stream->WriteInt32(m_combineMode)) return written;
  if (const int written = stream->WriteFloat(feather)) return written;
  if (const int written = stream->WriteFloat(tolerance)) return written;
  if (const int written = stream->WriteInt32(antiAlias)) return written;
  if (const int written = stream->WriteInt32(currentLayerOnly)) return written;
  if (const int written = stream->WriteInt32(timedStepsOff)) return written;
  if (const int written = stream->WriteFloat(strength)) return written;
  return stream->WriteFloat(hardness);
}

// An empty record keeps the current settings. Each value is brought into range before it is
// stored, so a damaged record cannot select a kind or mode that does not exist. If a read fails
// midway, the fields before it already hold their new values and the later ones keep their old
// ones.
int CSelectionTool::ReadSettings(tCStream* stream, int length) {
  if (length <= 0) return 0;
  int32_t number = 0;
  float value = 0.0f;
  if (const int read = stream->ReadInt32(&number)) return read;
  m_shapeKind = std::clamp(number, 0, kPaintedShape);
  if (const int read = stream->ReadInt32(&number)) return read;
  m_combineMode = std::clamp(number, 0, kCombineModes - 1);
  if (const int read = stream->ReadFloat(&value)) return read;
  feather = UnitOr(value, 0.0f);
  if (const int read = stream->ReadFloat(&value)) return read;
  tolerance = UnitOr(value, kDefaultTolerance);
  if (const int read = stream->ReadInt32(&number)) return read;
  antiAlias = number != 0;
  if (const int read = stream->ReadInt32(&number)) return read;
  currentLayerOnly = number != 0;
  if (const int read = stream->ReadInt32(&number)) return read;
  timedStepsOff = number != 0;
  if (const int read = stream->ReadFloat(&value)) return read;
  strength = UnitOr(value, 1.0f);
  if (const int read = stream->ReadFloat(&value)) return read;
  hardness = UnitOr(value, kDefaultHardness);
  return 0;
}

ToolPropertyTable CSelectionTool::PropertyTable() const {
  // The rows are static because the returned table has to stay valid after the call. Their lambdas
  // capture nothing, and reach the settings through the tool passed in.
  static constexpr SToolPropertyRow kRows[] = {
      {kKindId, CToolProperty::kChoice,
       [](const CToolBase& tool) { return static_cast<float>(Selection(tool).m_shapeKind); },
       [](CToolBase& tool, float value) {
         // Goes through ChangeKind, not a plain assignment, so that an unfinished lasso is ended
         // and the backdrop is told.
         Selection(tool).ChangeKind(ChoiceOf(value, kPaintedShape + 1));
       },
       nullptr, nullptr, DescribeKinds},
      {kCombineModeId, CToolProperty::kChoice,
       [](const CToolBase& tool) { return static_cast<float>(Selection(tool).m_combineMode); },
       [](CToolBase& tool, float value) {
         Selection(tool).m_combineMode = ChoiceOf(value, kCombineModes);
       },
       nullptr, nullptr, DescribeModes},
      {kFeatherId, CToolProperty::kDial, ReadSetting<&CSelectionTool::feather>,
       [](CToolBase& tool, float value) { Selection(tool).feather = UnitOr(value, 0.0f); },
       nullptr, NotBrushKind},
      {kToleranceId, CToolProperty::kDial, ReadSetting<&CSelectionTool::tolerance>,
       [](CToolBase& tool, float value) {
         Selection(tool).tolerance = UnitOr(value, kDefaultTolerance);
       },
       nullptr, WandKind},
      {kAntiAliasId, CToolProperty::kToggle, ReadSetting<&CSelectionTool::antiAlias>,
       WriteSetting<&CSelectionTool::antiAlias>, nullptr, WandKind},
      {kCurrentLayerOnlyId, CToolProperty::kToggle, ReadSetting<&CSelectionTool::currentLayerOnly>,
       WriteSetting<&CSelectionTool::currentLayerOnly>, nullptr, WandKind},
      {CToolProperty::kMousePressureId, CToolProperty::kDial,
       [](const CToolBase& tool) { return tool.GetMousePressure(); },
       [](CToolBase& tool, float value) { tool.SetMousePressure(value); }, nullptr, BrushKind},
      {kStrengthId, CToolProperty::kDial, ReadSetting<&CSelectionTool::strength>,
       [](CToolBase& tool, float value) { Selection(tool).strength = UnitOr(value, 1.0f); },
       nullptr, BrushKind},
      {kHardnessId, CToolProperty::kDial, ReadSetting<&CSelectionTool::hardness>,
       [](CToolBase& tool, float value) {
         Selection(tool).hardness = UnitOr(value, kDefaultHardness);
       },
       nullptr, BrushKind},
      // Listed as "timed steps on".
      {kTimedStepsId, CToolProperty::kToggle,
       [](const CToolBase& tool) { return Selection(tool).timedStepsOff ? 0.0f : 1.0f; },
       [](CToolBase& tool, float value) { Selection(tool).timedStepsOff = value != 1.0f; },
       nullptr, BrushKind},
      {kClearId, CToolProperty::kAction, [](const CToolBase&) { return 0.0f; },
       [](CToolBase& tool, float) {
         // Clearing, like inverting below, does nothing while the tool has no canvas.
         if (CSelectionCanvas* canvas = Selection(tool).selectionCanvas) canvas->ClearSelection();
       },
       nullptr},
      {kInvertId, CToolProperty::kAction, [](const CToolBase&) { return 0.0f; },
       [](CToolBase& tool, float) {
         if (CSelectionCanvas* canvas = Selection(tool).selectionCanvas) canvas->InvertSelection();
       },
       nullptr},
      ActionRow(nullptr),
      {CToolProperty::kSizeId, CToolProperty::kSizeDial,
       [](const CToolBase& tool) { return tool.GetSize(); },
       [](CToolBase& tool, float value) { tool.SetSize(value); }, nullptr, BrushKind},
  };
  return kRows;
}

// Choosing the current kind again returns at once, so it does not end a lasso that is being drawn.
void CSelectionTool::ChangeKind(int kind) {
  if (kind == m_shapeKind) return;
  const int old = m_shapeKind;
  // Must come before m_shapeKind changes, because EndLassoInProgress looks at the current kind to
  // decide whether there is a path to end.
  if (old == kPolygon || old == kLasso) EndLassoInProgress(1);
  m_shapeKind = kind;
  // Sent after the assignment, so that a listener reading the property back sees the new kind.
  SendToBackdrop(kMessagePropertiesChanged, this, kKindId);
  // The outline gives way to the brush's tint and back.
  if (old == kPaintedShape || kind == kPaintedShape)
    if (selectionCanvas && selectionCanvas->GetWidget()) selectionCanvas->GetWidget()->Invalidate(0);
}

// A polygon in progress is ended in either case, a lasso only when lassoToo is nonzero. With
// another kind, no canvas or an empty path, nothing happens.
void CSelectionTool::EndLassoInProgress(int lassoToo) {
  if (!selectionCanvas) return;
  if (m_shapeKind != kPolygon && !(m_shapeKind == kLasso && lassoToo)) return;
  CCanvasLassoPath* path = selectionCanvas->GetLassoPath();
  if (path && path->GetLassoCount() > 0) path->EndLasso(1);
}

int CSelectionTool::OnToolMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) {
  if (code == kMessageCancelShape) {
    // The message's set value serves as lassoToo: a cancel sent with 0 ends a polygon but lets a
    // lasso go on.
    EndLassoInProgress(set);
    if (auto* answer = PointerOf<int>(payload)) *answer = 1;
    return kResultSuccess;
  }
  if (code == kMessageNudge && set) {
    // The payload is two floats, x then y. A missing payload or a value that is not finite is
    // dropped and still counts as success, which keeps NaN out of the brush settings and the
    // mask's position.
    const auto* offset = PointerOf<float>(payload);
    if (!offset || !std::isfinite(offset[0]) || !std::isfinite(offset[1])) return kResultSuccess;
    return Nudge(offset[0], offset[1]);
  }
  return kResultSuccess;
}

int CSelectionTool::Nudge(float dx, float dy) {
  if (m_shapeKind == kPaintedShape) {
    // The arrows steer the brush: up and down its pressure, left and right
    // its size.
    if (dy != 0.0f) {
      SPropertyValue pressure{CToolProperty::kMousePressureId, 0.0f};
      QueryBackbone(kMessageProperty, this, PayloadOf(&pressure));
      // A hundredth per unit, with upward (negative) dy raising the pressure: from 0.5, a dy of
      // -10 gives 0.6. The value is queried first, so that the step starts from the current
      // pressure.
      pressure.value = std::clamp(pressure.value - dy / 100.0f, 0.0f, 1.0f);
      SendToBackbone(kMessageProperty, this, PayloadOf(&pressure));
      if (const int answer = SendToBackbone(kMessageSettingsChanged, this, 0)) return answer;
    }
    if (dx != 0.0f) {
      float brushSize = 1.0f;
      QueryBackbone(kMessageToolSize, this, PayloadOf(&brushSize));
      brushSize = std::clamp(brushSize + dx / 100.0f, 0.0f, 1.0f);
      SendToBackbone(kMessageToolSize, this, PayloadOf(&brushSize));
    }
    return kResultSuccess;
  }
  if (!selectionCanvas) return kResultSuccess;
  // An unfinished path is ended before the selection moves.
  EndLassoInProgress(1);
  SendToBackdrop(kMessageMaskChanging, this, 0);
  const int moved = selectionCanvas->MoveSelection(dx, dy, 1);
  // A failed move returns here, so the recorder receives only pans that took place.
  if (moved != kResultSuccess) return moved;
  RecordPan(selectionCanvas, dx, dy);
  return kResultSuccess;
}

void CSelectionTool::RecordPan(CSelectionCanvas* canvas, float dx, float dy) {
  CSelectionRecorder* recorder = GetSelectionRecorder();
  // Proxy canvases are left out of the recording.
  if (!recorder || !recorder->IsRecordingSelections() || canvas->IsProxy()) return;
  // In cells, so that a replay does not depend on the recording's view.
  const tCPointF from = canvas->WindowToCanvas({0.0f, 0.0f});
  // Subtracting the mapped origin removes the view's scroll position from the result, leaving the
  // offset alone.
  const tCPointF to = canvas->WindowToCanvas({dx, dy});
  recorder->RecordSelectionPan(to - from);
}

// Receives one row of coverage, with the value in the high byte and at least as many entries as
// the image is wide. In a scratch image the row is stored as it is. Otherwise it is combined into
// the mask at once, which needs selectionCanvas set for the undo areas. In mode 0 a cell outside
// the shape is cleared by its zero coverage, so a row that is not passed in keeps its old
// selection.
void CSelectionTool::PutShapeRow(const SShapeTarget& target, int y, const uint16_t* values,
                                 int* outFlag) {
  uint16_t* cells = target.pixels->GetRow(y);
  const int width = target.pixels->GetWidth();
  if (target.scratch) {
    std::copy(values, values + width, cells);
    return;
  }
  for (int x = 0; x < width; ++x) {
    const uint16_t old = cells[x];
    const int combined = CombineCoverage(static_cast<uint16_t>(values[x] >> 8),
                                         static_cast<uint16_t>(255 - (old >> 8)));
    // The high byte takes the inverted result and the low byte is kept. On an unselected cell
    // (high byte 255), coverage 0x8000 in mode 0 combines to 128 and is stored as 127.
    const auto next = static_cast<uint16_t>((old & 0xFF) | ((255 - combined) & 0xFF) << 8);
    if (next != old) {
      // The area is reported before the cell is overwritten, while the old value is still there.
      // Unchanged cells are skipped and add nothing to the undo step.
      selectionCanvas->RecordMaskUndoArea(tCRect(x, y, x + 1, y + 1));
      cells[x] = next;
    }
    // Above 255 means that the high byte is not zero, so at least this cell is not fully selected.
    if (next > 255) *outFlag = 1;
  }
}

int CSelectionTool::MergeShapeIntoMask(CSelectionCanvas* canvas, CImage16* scratch,
                                       int* outFlag) {
  // Without a scratch image the shape was already combined into the mask by PutShapeRow.
  if (!scratch) return kResultSuccess;
  // The blur works on the new shape alone and before the combining, so the edges of the existing
  // selection stay as they are. A feather of 0.25 blurs with radius 25.
  if (feather > kLeastFeather && !BlurImage16(scratch, feather * kFeatherRadius))
    return kResultOutOfMemory;
  CImNav16 mask(canvas->GetSelectionMask());
  CImNav16 shape(scratch);
  if (!mask.IsValid() || !shape.IsValid()) return kResultOutOfMemory;
  const int width = std::min(mask.GetWidth(), shape.GetWidth());
  const int height = std::min(mask.GetHeight(), shape.GetHeight());
  for (int y = 0; y < height; ++y) {
    uint16_t* cells = mask.GetRow(y);
    const uint16_t* coverage = shape.GetRow(y);
    for (int x = 0; x < width; ++x) {
      const uint16_t old = cells[x];
      // The same combining as in PutShapeRow, here over the whole mask, so in mode 0 everything
      // outside the shape is deselected.
      const int combined = CombineCoverage(static_cast<uint16_t>(coverage[x] >> 8),
                                           static_cast<uint16_t>(255 - (old >> 8)));
      const auto next = static_cast<uint16_t>((old & 0xFF) | ((255 - combined) & 0xFF) << 8);
      if (next != old) {
        canvas->RecordMaskUndoArea(tCRect(x, y, x + 1, y + 1));
        cells[x] = next;
      }
      if (next > 255) *outFlag = 1;
    }
  }
  return kResultSuccess;
}

// The frame shared by applied and played shapes. The rasteriser draws into the target it is given,
// and may raise the flag for cells left short of full selection. It returns kResultSuccess to go
// on, kResultHandled to leave the selection alone, or an error, which is passed to the caller.
template <class Rasterise>
int CSelectionTool::ApplyWith(CSelectionCanvas* canvas, int mode, int scratchUse,
                              Rasterise rasterise) {
  // Set before drawing because PutShapeRow reports its undo areas through this member, not through
  // the canvas argument.
  selectionCanvas = canvas;
  SendToBackdrop(kMessageMaskChanging, this, 0);
  CImage16* mask = canvas->GetSelectionMask();
  if (!mask) return kResultOutOfMemory;
  std::unique_ptr<CImage16> scratch;
  if (scratchUse != kDrawIntoMask) {
    // An image whose pixels could not be allocated is treated like one that was not created. Where
    // scratch is merely preferred, the shape is then drawn straight into the mask and stays
    // unfeathered, since the blur belongs to the merge.
    scratch.reset(new (std::nothrow) CImage16(mask->GetWidth(), mask->GetHeight()));
    if (scratch && !scratch->HasPixels()) scratch.reset();
  }
  // The wand's fill writes plain coverage: without a scratch image it has
  // nowhere to go. The other shapes combine into the mask as they draw.
  if (!scratch && scratchUse == kScratchRequired) return kResultOutOfMemory;
  int outFlag = 0;
  // Opened after the early returns above, so a failed allocation leaves no undo step. From here
  // on, each return closes it.
  MaskUndoScope undo(canvas);
  // Selection mode 0 means that no cell was left outside the selection, so there is no boundary to
  // combine with. The shape then replaces the selection whatever mode was asked for: subtracting
  // from an unrestricted canvas selects the shape itself.
  CombineModeScope modeInForce(*this, canvas->GetSelectionMode() == 1 ? mode : 0);
  {
    // The cast gives both arms of the conditional the same pointer type. The inner block ends this
    // navigator before the merge opens its own on the same images.
    CImNav16 pixels(scratch ? static_cast<CImageBase*>(scratch.get()) : mask);
    if (!pixels.IsValid()) return kResultOutOfMemory;
    const int drawn = rasterise(SShapeTarget{&pixels, scratch ? 1 : 0}, &outFlag);
    // Nothing to draw from: the selection stays as it is.
    if (drawn == kResultHandled) return kResultSuccess;
    if (drawn != kResultSuccess) return drawn;
  }
  const int merged = MergeShapeIntoMask(canvas, scratch.get(), &outFlag);
  if (merged != kResultSuccess) return merged;
  // Reached only when drawing and merging both succeeded. A raised flag means that some cell is
  // not fully selected; without one the whole canvas counts as selected, and the next shape starts
  // afresh in mode 0.
  canvas->SetSelectionMode(outFlag ? 1 : 0);
  return canvas->RebuildOutline();
}

int CSelectionTool::ApplyShape(CSelectionCanvas* canvas, const tCRectF& rect) {
  if (!canvas) return kResultSuccess;
  // Without feathering a shape is combined as it is drawn.
  const int scratchUse = feather > kLeastFeather ? kScratchPreferred : kDrawIntoMask;
  switch (m_shapeKind) {
    case kRectangle: {
      // Each corner is mapped on its own, because a rotated view turns the window's rectangle into
      // a tilted one. They run row by row, top pair then bottom pair, not around the outline.
      const tCPointF corners[4] = {
          canvas->WindowToCanvas({rect.left, rect.top}),
          canvas->WindowToCanvas({rect.right, rect.top}),
          canvas->WindowToCanvas({rect.left, rect.bottom}),
          canvas->WindowToCanvas({rect.right, rect.bottom}),
      };
      return ApplyWith(canvas, m_combineMode, scratchUse,
                       [&](const SShapeTarget& target, int* outFlag) {
                         *outFlag |= FillQuad(corners, target);
                         return kResultSuccess;
                       });
    }
    case kEllipse: {
      const tCPointF centre = canvas->WindowToCanvas(
          {rect.left + (rect.right - rect.left) / 2.0f, rect.top + (rect.bottom - rect.top) / 2.0f});
      constexpr float kPi = 3.14159265f;
      // The rotation is in whole turns. The angle starts out belonging to the vertical radius,
      // which is held in first.
      float angle = canvas->GetRotation() * 2.0f * kPi - kPi / 2.0f;
      float first = std::fabs(rect.top - rect.bottom) / canvas->GetZoom() / 2.0f;
      float second = std::fabs(rect.left - rect.right) / canvas->GetZoom() / 2.0f;
      // FillEllipse takes the longer radius first, so a wide rectangle swaps the two and turns by
      // a quarter. With 200 by 100 at zoom 2 and no rotation, 25 and 50 become 50 and 25, and the
      // angle goes from -pi/2 to 0.
      if (second > first) {
        std::swap(first, second);
        angle += kPi / 2.0f;
      }
      // Takes off or adds a single turn, which is enough for rotations of up to one turn either
      // way.
      if (angle >= 2.0f * kPi) angle -= 2.0f * kPi;
      if (angle <= -2.0f * kPi) angle += 2.0f * kPi;
      return ApplyWith(canvas, m_combineMode, scratchUse,
                       [&](const SShapeTarget& target, int* outFlag) {
                         *outFlag |= FillEllipse(centre, first, second, angle, target);
                         return kResultSuccess;
                       });
    }
    case kMagicWand: {
      // The wand has no extent: the rectangle's top left corner is the point it starts from.
      const tCPointF point = canvas->WindowToCanvas({rect.left, rect.top});
      return ApplyWith(canvas, m_combineMode, kScratchRequired,
                       [&](const SShapeTarget& target, int*) {
                         return MagicWand(point, target.pixels);
                       });
    }
    case kPolygon:
    case kLasso: {
      CCanvasLassoPath* path = canvas->GetLassoPath();
      const int count = path ? path->GetLassoCount() : 0;
      if (count == 0) return kResultSuccess;
      std::vector<tCPointF> points;
      points.reserve(static_cast<size_t>(count));
      // The path is held in window coordinates and is mapped here, so the area test below measures
      // cells, not screen pixels.
      for (int i = 0; i < count; ++i) points.push_back(canvas->WindowToCanvas(path->GetLassoPoint(i)));
      // A point repeated right after itself adds no edge.
      for (size_t i = points.size() - 1; i-- > 0;)
        if (points[i + 1] == points[i]) points.erase(points.begin() + static_cast<long>(i) + 1);
      // Returns before ApplyWith, so a stray click neither clears the mask nor opens an undo step.
      if (IsDegeneratePath(points)) return kResultSuccess;
      return ApplyWith(canvas, m_combineMode, scratchUse,
                       [&](const SShapeTarget& target, int* outFlag) {
                         *outFlag |= FillPolygon(points, target);
                         return kResultSuccess;
                       });
    }
    default:
      return kResultSuccess;
  }
}

int CSelectionTool::PlayQuad(CSelectionCanvas* canvas, const tCPointF corners[4], int mode) {
  if (!canvas) return kResultBadParameter;
  // Played shapes use the recorded mode, not the tool's own, and prefer a scratch image even
  // without feathering. The feather applied in the merge is the tool's current one.
  return ApplyWith(canvas, mode, kScratchPreferred, [&](const SShapeTarget& target, int* outFlag) {
    *outFlag |= FillQuad(corners, target);
    return kResultSuccess;
  });
}

int CSelectionTool::PlayEllipse(CSelectionCanvas* canvas, tCPointF centre, float longRadius,
                                float shortRadius, float angle, int mode) {
  if (!canvas) return kResultBadParameter;
  // The radii and angle go to FillEllipse as given, so the caller must supply them already ordered
  // and in cells, as ApplyShape works them out.
  return ApplyWith(canvas, mode, kScratchPreferred, [&](const SShapeTarget& target, int* outFlag) {
    *outFlag |= FillEllipse(centre, longRadius, shortRadius, angle, target);
    return kResultSuccess;
  });
}

int CSelectionTool::PlayPolygon(CSelectionCanvas* canvas, const std::vector<tCPointF>& points,
                                int mode) {
  if (!canvas) return kResultBadParameter;
  // A recorded outline comes open.
  std::vector<tCPointF> closed = points;
  // The first point is repeated at the end unless it is already there. An empty outline stays
  // empty, and the test below turns it away as success.
  if (!closed.empty() && closed.front() != closed.back()) closed.push_back(closed.front());
  if (IsDegeneratePath(closed)) return kResultSuccess;
  return ApplyWith(canvas, mode, kScratchPreferred, [&](const SShapeTarget& target, int* outFlag) {
    *outFlag |= FillPolygon(closed, target);
    return kResultSuccess;
  });
}

int CSelectionTool::PlayMagicWand(CSelectionCanvas* canvas, tCPointF point, int mode) {
  if (!canvas) return kResultBadParameter;
  // The flag goes unused here because the fill lands in the scratch image, and the merge sets it
  // from the finished mask.
  return ApplyWith(canvas, mode, kScratchRequired, [&](const SShapeTarget& target, int*) {
    return MagicWand(point, target.pixels);
  });
}
