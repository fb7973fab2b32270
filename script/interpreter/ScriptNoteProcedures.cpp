// The notes a script shows on the painting: speech bubbles and the canvas
// highlight, both placed through the drawing state's transform.
#include <algorithm>
#include <cmath>

#include "framework/base/Result.h"
#include "script/interpreter/ScriptBuiltinArguments.h"
#include "script/interpreter/ScriptBuiltinProcedures.h"
#include "script/interpreter/ScriptTypedEvaluation.h"
#include "script/recorder/ScriptManager.h"
#include "tools/base/ApplicationHighlight.h"
#include "tools/base/CanvasHighlight.h"
#include "ui/manager/UIManager.h"

namespace {

// The bubble as a script places it; the pane that shows it comes later.
struct SNoteArguments {
  float width = 0.0f;
  float height = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  int32_t side = 1;
  float sidePosition = 0.0f;
  int32_t id = -1;
};

int ReadReal(float* out, tCString& text, const ScriptEvalContext& context) {
  if (!TakeBuiltinSeparator(text)) return kResultBadParameter;
  if (const int read = EvaluateToReal(out, text, context)) return read;
  return std::isfinite(*out) ? kResultSuccess : kResultBadParameter;
}

int ReadInt(int32_t* out, tCString& text, const ScriptEvalContext& context) {
  if (!TakeBuiltinSeparator(text)) return kResultBadParameter;
  return EvaluateToInt(out, text, context);
}

int ReadNote(SNoteArguments* note, tCString& text, const ScriptEvalContext& context) {
  for (float* value : {&note->width, &note->height, &note->x, &note->y})
    if (const int read = ReadReal(value, text, context)) return read;
  if (const int read = ReadInt(&note->side, text, context)) return read;
  if (const int read = ReadReal(&note->sidePosition, text, context)) return read;
  if (const int read = ReadInt(&note->id, text, context)) return read;
  note->side = std::clamp(note->side, 0, 3);
  note->sidePosition = std::clamp(note->sidePosition, 0.0f, 1.0f);
  return kResultSuccess;
}

// The speech-bubble pane is not part of the program yet: a note is told
// once and skipped, and one that would wait for the user does not.
void SkipNote(CScriptManager* manager) {
  if (manager) manager->ReportSkippedNote();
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
  (void)argument;
  CScriptManager* manager = GetApplicationScriptManager();
  switch (id) {
    case kProcMessageTip: SkipNote(manager); return kResultSuccess;
    case kProcNoteBox: {
      SNoteArguments note;
      if (const int read = ReadNote(&note, text, context)) return read;
      SkipNote(manager);
      return kResultSuccess;
    }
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
