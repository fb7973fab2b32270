/*
 * Carries out the script functions that test for, delete, rename, move and copy files.
 * CallFileBuiltin has ReadPaths take the bracketed arguments, then Operate resolves them against
 * the script file roots and acts, and its 1 or 0 becomes the flag the script receives. A malformed
 * call comes back as a result code, while a file operation that fails is just a 0 to the script.
 */
#include "framework/base/Result.h"
#include "platform/ConfinedPath.h"
#include "script/interpreter/ScriptBuiltinArguments.h"
#include "script/interpreter/ScriptBuiltinFunctions.h"
#include "script/interpreter/ScriptFileRoots.h"
#include "script/interpreter/ScriptTypedEvaluation.h"
#include "script/recorder/ScriptManager.h"
#include "script/values/ScalarOperands.h"

using platform::ConfinedOutcome;
using platform::ConfinedPath;

namespace {

// The order matters: ReadPaths expects a second path for every id from kRename on.
enum FileId { kExists, kDelete, kRename, kMove, kCopy };

// The whole call is read and checked before anything is done, so that a
// malformed call touches no file.
int ReadPaths(int id, tCString& text, const ScriptEvalContext& context, tCString* source,
              tCString* target) {
  if (!TakeBuiltinOpening(text)) return kResultBadParameter;
  if (const int read = EvaluateToString(source, text, context)) return read;
  if (id >= kRename) {
    if (!TakeBuiltinSeparator(text)) return kResultBadParameter;
    if (const int read = EvaluateToString(target, text, context)) return read;
  }
  return TakeBuiltinClosing(text) ? kResultSuccess : kResultBadParameter;
}

// A path outside the roots fails as a missing file does; the author hears
// of it once a run.
bool Refused(ConfinedOutcome outcome, const tCString& path) {
  if (outcome != ConfinedOutcome::kOutside) return false;
  if (CScriptManager* manager = GetApplicationScriptManager()) manager->ReportRefusedPath(path);
  return true;
}

int Operate(int id, const tCString& source, const tCString& target) {
  const std::vector<std::u16string> roots = GetScriptFileRoots();
  const ConfinedPath from = ConfinedPath::Resolve(source.View(), roots);
  if (id == kExists) {
    const ConfinedOutcome outcome = from.Exists();
    // Called for its report alone, since an outside path gives 0 below just as a missing file
    // does.
    Refused(outcome, source);
    return outcome == ConfinedOutcome::kDone ? 1 : 0;
  }
  if (id == kDelete) {
    const ConfinedOutcome outcome = from.Delete();
    if (Refused(outcome, source)) return 0;
    // Deleting a file that is not there counts as done, so the script gets 1.
    return outcome == ConfinedOutcome::kDone || outcome == ConfinedOutcome::kMissing ? 1 : 0;
  }
  const ConfinedPath to = ConfinedPath::Resolve(target.View(), roots);
  // Both ends are checked before anything is moved or copied. If both lie outside, the test stops
  // at the first and only the source is reported.
  if (Refused(from.IsOutside() ? ConfinedOutcome::kOutside : ConfinedOutcome::kDone, source) ||
      Refused(to.IsOutside() ? ConfinedOutcome::kOutside : ConfinedOutcome::kDone, target))
    return 0;
  // kRename and kMove are one and the same operation here.
  const ConfinedOutcome outcome = id == kCopy ? from.CopyTo(to) : from.MoveTo(to);
  // A link on either side may have led out.
  Refused(outcome, source + u", " + target);
  return outcome == ConfinedOutcome::kDone ? 1 : 0;
}

}  // namespace

int CallFileBuiltin(int id, CScriptVarDef::CVariable** result, tCString& text,
                    const ScriptEvalContext& context) {
  tCString source;
  tCString target;
  if (const int read = ReadPaths(id, text, context, &source, &target)) return read;
  *result = CScriptVarDef::NewFlagResult(Operate(id, source, target));
  return *result ? kResultSuccess : kResultCreateFailed;
}
