/*
 * Runs a statement that begins with a built-in procedure's name. CallBuiltinProcedure looks the
 * word up in three name tables and, once it is found, cuts it from the front of the text and
 * passes its table position on as the id. CallGlobalBuiltin reads the "(" and, for some ids, a
 * string, then acts here or hands on to the note, wait and file procedures. The text is shared all
 * the way down: each step takes what it has read off the front, so the order of the reads matters.
 */
#include "script/interpreter/ScriptBuiltinProcedures.h"

#include <array>
#include <string_view>

#include "framework/app/AppBase.h"
#include "framework/base/ModalGuards.h"
#include "framework/base/Result.h"
#include "framework/base/ShowMessage.h"
#include "platform/Clock.h"
#include "script/interpreter/ScriptBuiltinArguments.h"
#include "script/interpreter/ScriptBuiltinFunctions.h"
#include "script/interpreter/ScriptExpression.h"
#include "script/interpreter/ScriptRandomSource.h"
#include "script/interpreter/ScriptValueHolder.h"
#include "script/recorder/ScriptManager.h"
#include "script/values/ScriptFlagVariable.h"
#include "script/values/ScriptStringVariable.h"

namespace {

constexpr int kMessageBoxCaptionString = static_cast<int>(3000000635u);
constexpr int kAssignOperator = 18;

template <size_t N>
constexpr std::array<std::u16string_view, N> ViewsOf(const tChar* const (&names)[N]) {
  std::array<std::u16string_view, N> views;
  for (size_t id = 0; id < N; ++id) views[id] = names[id];
  return views;
}

// Every statement's first word is looked up here: the names' lengths are
// known ahead, so most names are passed over on their length alone.
template <const auto& kNames>
int FindName(const tCString& word) {
  // Built once per table at compile time, so a lookup measures no name again.
  static constexpr auto kViews = ViewsOf(kNames);
  const std::u16string_view view = word.View();
  if (view.empty()) return -1;
  // The index is the answer, so a table and its ids must keep one order: "PushState" stands at
  // index 10, the value of kProcPushState.
  for (size_t id = 0; id < kViews.size(); ++id)
    if (view == kViews[id]) return static_cast<int>(id);
  return -1;
}

// Ids listed here get their string read before the switch; any other handler finds the text just
// after the "(" and an empty argument.
bool TakesString(int id) {
  return id == kProcMessageBox || id == kProcMessageTip || id == kProcNoteBox ||
         id == kProcScriptFile || id == kProcPlaySoundFile || id == kProcInputBox;
}

// The first argument of the procedures that take a text: any expression
// whose value is a string.
int ReadStringArgument(tCString* out, tCString& text, const ScriptEvalContext& context) {
  ScriptValueHolder value;
  if (const int evaluated = EvaluateExpression(value.Slot(), text, context)) return evaluated;
  // The type test is what makes the cast below valid; on a refusal the caller's string stays as it
  // was.
  if (!value || value.Get()->GetType() != kScriptVarString) return kResultBadParameter;
  *out = static_cast<const CScriptVarDef::CStringVariable&>(*value.Get()).GetValue();
  return kResultSuccess;
}

void ShowScriptMessage(const tCString& message) {
  tCString caption;
  // Without an application the caption stays empty and the message is still shown.
  if (CAppBase* app = GetApp()) app->GetString(caption, kMessageBoxCaptionString);
  CursorShowGuard cursor;
  cursor.Begin();
  ShowMessage(message, caption);
  cursor.End();
}

void ReseedFromClock() {
  tCRandom& source = ScriptRandomSource();
  const int64_t micros = platform::MonotonicMicroseconds();
  source.s0 = static_cast<uint32_t>(micros) ^ static_cast<uint32_t>(platform::CalendarSeconds());
  // The high half changes only about every 71 minutes (2^32 microseconds); while it is 0, the
  // constant keeps s1 from being 0.
  source.s1 = static_cast<uint32_t>(static_cast<uint64_t>(micros) >> 32) ^ 0x9E3779B9u;
}

// A value a flag cannot take counts as false. An expression that does not
// evaluate is the line's error, not a failed assertion.
int RunAssert(tCString& text, const ScriptEvalContext& context, CScriptManager* manager) {
  ScriptValueHolder value;
  if (const int evaluated = EvaluateExpression(value.Slot(), text, context)) return evaluated;
  if (!value) return kResultBadParameter;
  // Starts as false, and the operator's answer is not looked at: a value it refuses leaves the
  // flag down.
  CScriptVarDef::CFlagVariable holds(0);
  holds.ApplyOperator(kAssignOperator, *value.Get());
  // A failed assertion is only reported; the statement itself still counts as run.
  if (!holds.GetValue() && manager) manager->ReportAssertFailure();
  return kResultSuccess;
}

int RunStateProcedure(int id, CScriptManager* manager) {
  if (!manager) return kResultNotImplemented;
  return id == kProcPushState ? manager->PushDrawState() : manager->PopDrawState();
}

}  // namespace

int CallBuiltinProcedure(const tCString& word, int wordLength, tCString& text,
                         const ScriptEvalContext& context) {
  // A negative length is answered like a word that names no procedure.
  if (wordLength < 0) return kResultSuccess;
  int result = kResultSuccess;
  if (const int setter = FindName<ScriptDrawStateSetterNames>(word); setter >= 0) {
    ConsumeScriptText(text, wordLength);
    result = CallDrawStateSetter(setter, text, context);
  } else if (const int procedure = FindName<ScriptProcedureNames>(word); procedure >= 0) {
    ConsumeScriptText(text, wordLength);
    result = CallGlobalBuiltin(procedure, text, context);
  } else if (const int file = FindName<ScriptFileFunctionNames>(word); file >= 0) {
    ConsumeScriptText(text, wordLength);
    // Takes the value the file function yields, which a statement has no use for.
    ScriptValueHolder dropped;
    result = CallFileBuiltin(file, dropped.Slot(), text, context);
  } else {
    return kResultSuccess;
  }
  // A handler's 0 means success, but 0 from here means that no name matched, so success is turned
  // into 2.
  return result ? result : kResultHandled;
}

int CallGlobalBuiltin(int id, tCString& text, const ScriptEvalContext& context) {
  if (!TakeBuiltinOpening(text)) return kResultBadParameter;
  tCString argument;
  if (TakesString(id))
    if (const int read = ReadStringArgument(&argument, text, context)) return read;
  // May be null, which the code using it has to test.
  CScriptManager* manager = GetApplicationScriptManager();
  int acted = kResultSuccess;
  switch (id) {
    case kProcMessageBox: ShowScriptMessage(argument); break;
    case kProcRandomize: ReseedFromClock(); break;
    case kProcPushState:
    case kProcPopState: acted = RunStateProcedure(id, manager); break;
    case kProcAssert: acted = RunAssert(text, context, manager); break;
    case kProcScriptFile:
    // Returns at once, with the ")" still in the text handed on, so the closing check below does
    // not apply to these two.
    case kProcPlaySoundFile: return CallFileProcedure(id, argument, text);
    case kProcInputBox:
    case kProcWaitResumeAtMouse:
    case kProcWaitSampleMouse:
    case kProcSampleMouse: acted = CallWaitProcedure(id, argument, text, context); break;
    // Takes the tips, note boxes and canvas highlights, and would also take a new id that has no
    // case of its own.
    default: acted = CallNoteProcedure(id, argument, text, context); break;
  }
  if (acted) return acted;
  // Read after the action: MessageBox("a" without its ")" shows the box and then fails with 6.
  return TakeBuiltinClosing(text) ? kResultSuccess : kResultBadParameter;
}
