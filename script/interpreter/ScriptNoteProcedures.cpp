// The notes a script shows on the painting: speech bubbles and the canvas
// highlight, both placed through the drawing state's transform.
#include <algorithm>
#include <cmath>

#include "canvas/Canvas.h"
#include "framework/base/Result.h"
#include "script/interpreter/ScriptBuiltinArguments.h"
#include "script/interpreter/ScriptBuiltinProcedures.h"
#include "script/interpreter/ScriptTypedEvaluation.h"
#include "script/recorder/ScriptManager.h"
#include "tools/base/ApplicationHighlight.h"
#include "tools/base/CanvasHighlight.h"
#include "ui/manager/BubbleAnnotationData.h"
#include "ui/manager/UIManager.h"

namespace {

// Script text sizes the bubble and places it: what cannot be used falls
// back to the note editor's own defaults, and a text too long is cut.
constexpr int kLongestNoteText = 64 * 1024;
constexpr tCPointF kDefaultNoteSize{200.0f, 100.0f};

int ReadAnyReal(float* out, tCString& text, const ScriptEvalContext& context) {
  if (!TakeBuiltinSeparator(text)) return kResultBadParameter;
  return EvaluateToReal(out, text, context);
}

int ReadReal(float* out, tCString& text, const ScriptEvalContext& context) {
  if (const int read = ReadAnyReal(out, text, context)) return read;
  return std::isfinite(*out) ? kResultSuccess : kResultBadParameter;
}

int ReadInt(int32_t* out, tCString& text, const ScriptEvalContext& context) {
  if (!TakeBuiltinSeparator(text)) return kResultBadParameter;
  return EvaluateToInt(out, text, context);
}

float UsableSize(float value, float fallback) {
  return std::isfinite(value) && value > 0.0f ? value : fallback;
}

// The arguments after the text: width, height, x, y, side, position, id.
int ReadNote(CTN3BubbleAnnotationData* note, tCString& text, const ScriptEvalContext& context) {
  float values[4] = {};
  for (float& value : values)
    if (const int read = ReadAnyReal(&value, text, context)) return read;
  if (const int read = ReadInt(&note->tailSide, text, context)) return read;
  if (const int read = ReadAnyReal(&note->tailPosition, text, context)) return read;
  if (const int read = ReadInt(&note->id, text, context)) return read;
  note->size = {UsableSize(values[0], kDefaultNoteSize.x), UsableSize(values[1], kDefaultNoteSize.y)};
  note->anchor = {values[2], values[3]};
  note->tailSide = std::clamp(note->tailSide, 0, 3);
  if (!std::isfinite(note->tailPosition)) note->tailPosition = 0.0f;
  note->tailPosition = std::clamp(note->tailPosition, 0.0f, 1.0f);
  note->pausesPlayback = note->id == -1;
  return kResultSuccess;
}

// The recorded spot on the painting played now; one that is no number
// points at the middle of the painting.
tCPointF PlaybackAnchor(tCPointF recorded, CScriptManager& manager) {
  if (!std::isfinite(recorded.x) || !std::isfinite(recorded.y)) {
    CCanvas* canvas = nullptr;
    manager.QueryBackbone(CScriptManager::kQueryCanvas, &manager, PayloadOf(&canvas));
    if (!canvas) return {0.0f, 0.0f};
    return {static_cast<float>(canvas->GetWidth()) / 2.0f,
            static_cast<float>(canvas->GetHeight()) / 2.0f};
  }
  manager.GetDrawState().MapPoint(recorded, manager.GetPlaybackScale());
  return recorded;
}

// A pausing note holds the run in the waiting mode until it is closed; a
// note that cannot be shown was reported and holds nothing.
int ShowNote(tCString& text, const tCString& noteText, const ScriptEvalContext& context,
             CScriptManager* manager) {
  CTN3BubbleAnnotationData note(-1, 0, noteText.Left(kLongestNoteText));
  if (const int read = ReadNote(&note, text, context)) return read;
  CTN3UIManager* ui = GetUIManager();
  if (!manager || !ui) {
    if (manager) manager->ReportSkippedNote();
    return kResultSuccess;
  }
  note.anchor = PlaybackAnchor(note.anchor, *manager);
  if (note.pausesPlayback) {
    manager->SetSavedMode(manager->GetMode());
    manager->SetMode(kScriptWaitingForPane);
  }
  if (ui->ShowBubbleAnnotation(&note) && note.pausesPlayback &&
      manager->GetMode() == kScriptWaitingForPane)
    manager->EndRun(1);
  return kResultSuccess;
}

// A tip holds nothing up: it takes the note's default size, points at the
// painting's corner, and the bubble reports its own failure.
int ShowTip(const tCString& tipText, CScriptManager* manager) {
  CTN3UIManager* ui = GetUIManager();
  if (!ui) {
    if (manager) manager->ReportSkippedNote();
    return kResultSuccess;
  }
  CTN3BubbleAnnotationData tip(-1, 0, tipText.Left(kLongestNoteText));
  tip.size = kDefaultNoteSize;
  ui->ShowBubbleAnnotation(&tip);
  return kResultSuccess;
}

int ShowHighlight(tCString& text, const ScriptEvalContext& context, CScriptManager* manager) {
  tCPointF centre;
  float radius = 0.0f;
  uint32_t colour = 0;
  if (const int read = EvaluateToReal(&centre.x, text, context)) return read;
  if (const int read = ReadReal(&centre.y, text, context)) return read;
  if (const int read = ReadReal(&radius, text, context)) return read;
  if (!TakeBuiltinSeparator(text)) return kResultBadParameter;
  if (const int read = EvaluateToIntCopy(&colour, text, context)) return read;
  if (!std::isfinite(centre.x)) return kResultBadParameter;
  if (!manager) return kResultNotImplemented;
  const ScriptDrawState& state = manager->GetDrawState();
  state.MapPoint(centre, manager->GetPlaybackScale());
  radius *= state.PlaybackScale(manager->GetPlaybackScale());
  if (CCanvasHighlightOverlayManager* highlight = GetApplicationCanvasHighlight())
    return highlight->SetHighlight(centre, radius, colour, 1);
  return kResultSuccess;
}

}  // namespace

int CallNoteProcedure(int id, const tCString& argument, tCString& text,
                      const ScriptEvalContext& context) {
  CScriptManager* manager = GetApplicationScriptManager();
  switch (id) {
    case kProcMessageTip: return ShowTip(argument, manager);
    case kProcNoteBox: return ShowNote(text, argument, context, manager);
    case kProcDismissNoteBox: {
      int32_t note = -1;
      if (const int read = EvaluateToInt(&note, text, context)) return read;
      if (CTN3UIManager* ui = GetUIManager()) ui->CloseBubbleAnnotations(note);
      return kResultSuccess;
    }
    case kProcCanvasHighlight: return ShowHighlight(text, context, manager);
    default:
      if (CCanvasHighlightOverlayManager* highlight = GetApplicationCanvasHighlight())
        return highlight->FadeOut();
      return kResultSuccess;
  }
}
