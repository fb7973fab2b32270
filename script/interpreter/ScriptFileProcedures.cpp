// The procedures that open a file a script names: another script to run
// nested, and a sound to play. Both open only what the script file rule
// allows, and a nested script may also lie beside the playing one.
#include <string>
#include <vector>

#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "platform/ConfinedPath.h"
#include "script/interpreter/ScriptBuiltinArguments.h"
#include "script/interpreter/ScriptBuiltinProcedures.h"
#include "script/interpreter/ScriptFileRoots.h"
#include "script/recorder/ScriptManager.h"

using platform::ConfinedOutcome;
using platform::ConfinedPath;

namespace {

std::u16string PlayingScriptFolder(CScriptManager& manager) {
  const tCFRef* playing = manager.GetContext().reference;
  if (!playing) return {};
  const std::u16string path(playing->GetPath().View());
  const size_t slash = path.find_last_of(u'/');
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

std::u16string Under(const std::u16string& root, const std::string& relative) {
  std::u16string joined = root;
  if (!joined.empty() && joined.back() != u'/') joined += u'/';
  for (const char c : relative) joined += static_cast<char16_t>(static_cast<unsigned char>(c));
  return joined;
}

// The disk path of a file that exists beneath one of the roots, a relative
// one tried under each root in turn; empty with the outcome otherwise.
std::u16string FindAllowed(const tCString& written, std::vector<std::u16string> roots,
                           ConfinedOutcome* outcome) {
  *outcome = ConfinedOutcome::kMissing;
  const bool absolute = written.GetLength() > 0 && written.GetText()[0] == u'/';
  for (size_t first = 0; first < roots.size(); ++first) {
    std::vector<std::u16string> order(roots.begin() + static_cast<long>(first), roots.end());
    const ConfinedPath path = ConfinedPath::Resolve(written.View(), order);
    *outcome = path.IsOutside() ? ConfinedOutcome::kOutside : path.Exists();
    if (*outcome == ConfinedOutcome::kDone)
      return absolute ? std::u16string(written.View()) : Under(order[0], path.GetRelative());
    if (absolute || *outcome == ConfinedOutcome::kOutside) return {};
  }
  return {};
}

int OpenFailure(ConfinedOutcome outcome, const tCString& path, CScriptManager& manager) {
  if (outcome == ConfinedOutcome::kOutside) manager.ReportRefusedPath(path);
  return kResultOpenFailed;
}

}  // namespace

// ScriptFile wants its ")" before it acts: the nested file begins reading
// at once, and the calling line goes on after the bracket when it ends.
int CallFileProcedure(int id, const tCString& path, tCString& text) {
  CScriptManager* manager = GetApplicationScriptManager();
  if (!manager) return kResultNotImplemented;
  if (id == kProcScriptFile && !TakeBuiltinClosing(text)) return kResultBadParameter;
  std::vector<std::u16string> roots = GetScriptFileRoots();
  if (id == kProcScriptFile) {
    const std::u16string beside = PlayingScriptFolder(*manager);
    if (!beside.empty()) roots.insert(roots.begin(), beside);
  }
  ConfinedOutcome outcome;
  const std::u16string found = FindAllowed(path, roots, &outcome);
  if (found.empty()) return OpenFailure(outcome, path, *manager);
  if (id == kProcScriptFile) return manager->PushScriptFile(tCString(found.c_str()));
  return manager->GetAnnotations().PlaySoundFile(tCString(found.c_str()));
}
