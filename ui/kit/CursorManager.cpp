// The cursor manager's settings, messages and its answer to the cursor
// query over the canvas.
#include "ui/kit/CursorManager.h"

#include <algorithm>
#include <utility>

#include "canvas/Canvas.h"
#include "framework/app/AppBase.h"
#include "framework/app/TabletManager.h"
#include "framework/base/Chunks.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "settings/PersistencyManager.h"
#include "tools/base/ToolBase.h"
#include "ui/manager/UIManager.h"

namespace {

// The backdrop whose cursor list and cursor widget are the main window's.
CBackdrop* MainCursorBackdrop() {
  // The UI manager's own backdrop comes first; the main backdrop stands in when there is no UI
  // manager or it has none. The result can still be null, so callers test it.
  CTN3UIManager* ui = GetUIManager();
  CBackdrop* backdrop = ui ? ui->GetBackdrop() : nullptr;
  return backdrop ? backdrop : GetMainBackdrop();
}

}  // namespace

CTN2CursorManager::CTN2CursorManager() {
  if (CTN3UIManager* ui = GetOwningUIManager()) ui->SetCursorUpdater(this);
}

CTN2CursorManager::~CTN2CursorManager() {
  // Neither the canvas nor a pane may reach a manager that is gone.
  SetCanvas(nullptr);
  // The updater is cleared only while it is still this manager, so that one registered later by
  // another manager stays in place.
  CTN3UIManager* ui = GetOwningUIManager();
  if (ui && ui->GetCursorUpdater() == this) ui->SetCursorUpdater(nullptr);
}

// Detaches from the old canvas before attaching to the new one. Each registration is withdrawn
// only if it still points here, so an overlay or lasso path that someone else has set since is
// kept. Null only detaches, and passing the same canvas again simply registers anew.
void CTN2CursorManager::SetCanvas(CCanvas* shown) {
  if (canvas && canvas->GetViewOverlay() == this) canvas->SetViewOverlay(nullptr);
  if (canvas && canvas->GetLassoPath() == &canvasLassoPath) canvas->SetLassoPath(nullptr);
  canvas = shown;
  if (!canvas) return;
  canvas->SetViewOverlay(this);
  canvas->SetLassoPath(&canvasLassoPath);
}

CWidget* CTN2CursorManager::HostWidget() const { return canvas ? canvas->GetWidget() : nullptr; }

CursorCode CTN2CursorManager::PreciseCode() const {
  return magnifyPreciseCursors ? cursor_code::kPreciseMagnified : cursor_code::kPrecise;
}

// Answers 0, the pen being up, when there is no application or tablet manager.
int CTN2CursorManager::PenDown() const {
  CAppBase* app = GetApp();
  CTabletManager* tablet = app ? app->GetTabletManager() : nullptr;
  return tablet ? tablet->IsPenDown() : 0;
}

// The settings are read first, then the cursor widgets are created, and the opacity is applied
// last, because it reaches only widgets already in the backdrop's list.
int CTN2CursorManager::LoadSettings() {
  CTN3UIManager* ui = GetUIManager();
  if (ui && ui->GetPersistencyManager()) ReadSettings(*ui->GetPersistencyManager());
  if (CBackdrop* backdrop = MainCursorBackdrop()) {
    for (const cursor_code::SCursorRange& range : cursor_code::kCustomCursorRanges) {
      for (CursorCode id = range.first; id <= range.last; ++id) {
        CImWidget* widget = CImWidget::CreateFromResource(id, nullptr, nullptr);
        // A cursor the resources lack is simply not offered.
        if (!widget) continue;
        // The position stored with the widget in the resources serves as its hotspot, cut to whole
        // pixels.
        const tCPointF position = widget->GetFloatPosition();
        const tCPoint hotspot(TruncateToInt(position.x), TruncateToInt(position.y));
        // The backdrop has the widget once AddCursor succeeds; after a failure it still belongs to
        // this loop and is deleted here.
        if (backdrop->AddCursor(widget, hotspot) != kResultSuccess) delete widget;
      }
    }
  }
  SetPreciseCursorOpacity(preciseCursorOpacity);
  return kResultSuccess;
}

// Only the members change here. The precise cursor widgets get a newly read opacity when
// SetPreciseCursorOpacity runs, as LoadSettings does afterwards.
int CTN2CursorManager::ReadSettings(const CTN3PersistencyManager& settings) {
  // Each lookup writes its value only for a chunk of exactly an int32.
  settings.ReadChunk(kChunkMagnifyPreciseCursors, &magnifyPreciseCursors);
  settings.ReadChunk(kChunkFadeToolCursors, &fadeToolCursors);
  // A style none of the three would show no choice in the menu or pane.
  int32_t style = cursorStyle;
  // The value goes through a local so that a bad one never reaches cursorStyle: a stored 5 keeps
  // the present style, while 0, 1 or 2 replaces it.
  if (settings.ReadChunk(kChunkCursorStyle, &style) == kResultSuccess && style >= kPreciseStyle &&
      style <= kToolStyle)
    cursorStyle = style;
  // Unlike the style, an opacity out of range is pulled to the nearest bound, so a stored 300
  // becomes 255.
  int32_t opacity = preciseCursorOpacity;
  if (settings.ReadChunk(kChunkPreciseCursorOpacity, &opacity) == kResultSuccess)
    preciseCursorOpacity = std::clamp(opacity, 0, 255);
  return kResultSuccess;
}

int CTN2CursorManager::SaveSettings(tCStream* stream) {
  if (!stream) return kResultSuccess;
  const std::pair<int, int32_t> chunks[] = {{kChunkCursorStyle, cursorStyle},
                                            {kChunkFadeToolCursors, fadeToolCursors},
                                            {kChunkMagnifyPreciseCursors, magnifyPreciseCursors},
                                            {kChunkPreciseCursorOpacity, preciseCursorOpacity}};
  for (const auto& [tag, value] : chunks) {
    // A nonzero result is a failure and ends the save, so the chunks before it are already in the
    // stream and the later ones are not written.
    if (const int written = WriteChunkInt32(stream, tag, value)) return written;
  }
  return kResultSuccess;
}

int CTN2CursorManager::SetPreciseCursorOpacity(int opacity) {
  CBackdrop* backdrop = MainCursorBackdrop();
  // Leaves before the member is stored, so without a backdrop the old opacity stays in force.
  if (!backdrop) return kResultSuccess;
  preciseCursorOpacity = std::clamp(opacity, 0, 255);
  for (int i = 0; i < backdrop->GetCursorCount(); ++i) {
    CWidget* widget = backdrop->GetCursorAt(i);
    if (widget->GetId() != cursor_code::kPrecise &&
        widget->GetId() != cursor_code::kPreciseMagnified)
      continue;
    // The second argument is 1 only for the widget now serving as the pointer; the other precise
    // cursor is not on the screen.
    widget->SetOpacity(preciseCursorOpacity, widget == backdrop->GetCursorWidget() ? 1 : 0);
  }
  return kResultSuccess;
}

// Returns 0 even when a save fails or a payload is refused, so a sender learns nothing of either
// from the result.
int CTN2CursorManager::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int) {
  switch (code) {
    case kMessageCanvasChanged:
      // A null payload is passed on as well, which makes the manager let go of the old canvas.
      SetCanvas(PointerOf<CCanvas>(payload));
      break;
    case CTN3UIManager::kMessageSaveSettings:
      SaveSettings(PointerOf<tCStream>(payload));
      break;
    case kSetCursorStyle:
      // A style the manager does not know leaves the one it has.
      if (payload >= kPreciseStyle && payload <= kToolStyle) SetCursorStyle(static_cast<int>(payload));
      break;
    case kSetMagnifyPreciseCursor:
      if (const int32_t* magnify = PointerOf<const int32_t>(payload))
        SetMagnifyPreciseCursors(*magnify);
      break;
    case kSetPreciseCursorOpacity:
      // Clamped while still 64 bits wide: narrowing first would turn 4294967306 into 10 instead of
      // 255.
      SetPreciseCursorOpacity(static_cast<int>(std::clamp<int64_t>(payload, 0, 255)));
      break;
    case kQueryCursor:
      if (CursorCode* building = PointerOf<CursorCode>(payload))
        AnswerCursorQuery(sender, building);
      break;
    default:
      break;
  }
  return kResultSuccess;
}

// Fills in the code for the canvas's host widget, or for another widget whose answer so far is
// kNoWish. The tests run in order of precedence: modal pane, Alt, Shift, then the chosen style. A
// return without writing leaves the code as the sender passed it.
void CTN2CursorManager::AnswerCursorQuery(tCCmdTarget* sender, CursorCode* code) {
  CWidget* host = HostWidget();
  if (!canvas) return;
  const bool fromCanvas = host && sender == static_cast<tCCmdTarget*>(host);
  if (!fromCanvas && *code != cursor_code::kNoWish) return;
  // A modal pane holds the input: no outline under it.
  CWidget* top = GetTopModalWidget();
  // Only an outline is replaced here; any other code stands. A query that starts at kPlainPointer
  // therefore keeps the plain pointer while a modal pane is open.
  if (top && top != host) {
    if (*code == cursor_code::kOutline) *code = cursor_code::kPrecise;
    return;
  }
  CAppBase* app = GetApp();
  CToolBase* tool = canvas->GetCurrentTool();
  // A pen held upside down is answered as the eraser, provided the canvas has one, whatever tool
  // is selected.
  if (GetPenInverted() && canvas->GetEraserTool()) tool = canvas->GetEraserTool();
  const int penDown = PenDown();
  const int right = app ? app->IsRightButtonDown() : 0;
  const int shift = app ? app->IsShiftDown() : 0;
  // Alt wins over Shift, the tool and the style. With the right button also down the answer is 37,
  // the magnified rotate image, even when magnifying is off.
  if (app && app->IsAltDown()) {
    *code = right ? cursor_code::kRotateMagnified : PreciseCode();
    return;
  }
  // Shift borrows the outline style for this one answer; the stored style is unchanged. With tool
  // cursors chosen, an airbrush thus shows its outline while Shift is held.
  const int style = shift ? kOutlineStyle : cursorStyle;
  switch (style) {
    case kPreciseStyle:
      *code = PreciseCode();
      break;
    case kOutlineStyle:
      *code = tool ? OutlineStyleAnswer(tool, penDown, right, shift) : cursor_code::kOutline;
      break;
    case kToolStyle:
      *code = tool ? ToolStyleAnswer(tool, penDown, right) : cursor_code::kOutline;
      break;
    default:
      *code = cursor_code::kOutline;
      break;
  }
}

namespace {

// The move, rotate and scale tools' cursors, which both styles share; -1
// for any other tool.
CursorCode TransformToolAnswer(int toolId, int penDown, int right, int magnify) {
  // kPlainPointer can mean "not one of these tools" because none of the three ever answers it. The
  // move tool's image is hidden while the pen or right button is down; the other two ignore both.
  switch (toolId) {
    case tool_id::kMove:
      if (penDown || right) return cursor_code::kHidden;
      return magnify ? cursor_code::kMoveMagnified : cursor_code::kMove;
    case tool_id::kRotate:
      return magnify ? cursor_code::kRotateMagnified : cursor_code::kRotate;
    case tool_id::kScale:
      return magnify ? cursor_code::kScaleMagnified : cursor_code::kScale;
    default:
      return cursor_code::kPlainPointer;
  }
}

struct SToolCursor {
  int toolId;
  CursorCode up;
  // Resolved in ToolStyleAnswer when the row is read, since the table is constant and the magnify
  // setting is not. The same holds for the pen-up column.
  CursorCode down;  // kPrecise stands for the precise code of the moment
};

// The tool cursors by tool, with the pen up and down.
constexpr SToolCursor kToolCursors[] = {
    {tool_id::kOilBrush, 125010, 125027},
    {tool_id::kPencil, 125017, 125017},
    {tool_id::kCrayon, 125012, 125012},
    {tool_id::kChalk, 125011, 125011},
    {tool_id::kPen, 125013, 125013},
    // The knife's modes come with the knife: the cursor of its first mode.
    {tool_id::kPaletteKnife, 125016, 125016},
    {tool_id::kEraser, 125021, 125021},
    {tool_id::kTube, 125018, 125018},
    {tool_id::kSampler, 125025, 125025},
    {tool_id::kGlitter, 125020, cursor_code::kPrecise},
    {tool_id::kAirbrush, 125014, cursor_code::kPrecise},
    {tool_id::kWaterColour, 125019, 125026},
    {tool_id::kInkPen, 125015, 125015},
    {tool_id::kGloopPen, 125022, 125022},
    {tool_id::kStickerSpray, 125023, cursor_code::kPrecise},
    {tool_id::kFill, 125024, 125024},
    {tool_id::kSelection, cursor_code::kPrecise, cursor_code::kPrecise},
};

}  // namespace

CursorCode CTN2CursorManager::OutlineStyleAnswer(const CToolBase* tool, int penDown, int right,
                                                 int shift) const {
  const int id = tool->GetToolId();
  // The transform tools are settled first, so the switch below sees only the remaining ones.
  const CursorCode transform = TransformToolAnswer(id, penDown, right, magnifyPreciseCursors);
  if (transform != cursor_code::kPlainPointer) return transform;
  switch (id) {
    case tool_id::kPencil:
    case tool_id::kSampler:
    case tool_id::kFill:
      return PreciseCode();
    case tool_id::kGlitter:
    case tool_id::kAirbrush:
    case tool_id::kStickerSpray:
      // A spray tool loses its outline while it paints, unless Shift is held: pen down gives 34 or
      // 41, pen down with Shift gives the outline.
      return penDown && !shift ? PreciseCode() : cursor_code::kOutline;
    case tool_id::kText:
      return cursor_code::kDocument;
    default:
      // The palette knife's modes come with the knife; its outline is kept.
      return cursor_code::kOutline;
  }
}

// Looks the tool up in kToolCursors after the transform and text tools are dealt with. The oil
// brush gives 125010 with the pen up and 125027 with it down; glitter with the pen down gives 34,
// or 41 when magnified.
CursorCode CTN2CursorManager::ToolStyleAnswer(const CToolBase* tool, int penDown, int right) const {
  const int id = tool->GetToolId();
  const CursorCode transform = TransformToolAnswer(id, penDown, right, magnifyPreciseCursors);
  if (transform != cursor_code::kPlainPointer) return transform;
  if (id == tool_id::kText) return cursor_code::kDocument;
  for (const SToolCursor& row : kToolCursors) {
    if (row.toolId != id) continue;
    const CursorCode code = penDown ? row.down : row.up;
    return code == cursor_code::kPrecise ? PreciseCode() : code;
  }
  // A tool without a row falls back to its outline, so a new tool needs a row only if it has an
  // image of its own.
  return cursor_code::kOutline;
}
