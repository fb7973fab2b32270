// "Load Script": a script is opened and played, after the modified painting
// was offered for saving, the player asked how to play a script that keeps
// a starting painting, and the user asked about a script newer than the
// program.
#include <algorithm>
#include <charconv>
#include <string>

#include "framework/app/AppBase.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/ScriptControl.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kShowYesNoDialog = 0xB2DFA164u;
constexpr uint32_t kQueryModified = 0xFF00000Eu;
// The save prompt's action that waits for its answer.
constexpr int kLoadScriptAction = 5;
constexpr int kProgramVersionString = 100;
constexpr int kNewerScriptString = static_cast<int>(3000000567u);
constexpr int kNewerScriptQuestionString = static_cast<int>(3000000568u);
constexpr int kPlayAnywayLabel = static_cast<int>(3000000017u);
constexpr int kCancelLabel = static_cast<int>(3000000015u);
constexpr int kCancelled = 2;

tCString AppString(int id) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id);
  return text;
}

// The leading number of the text; 0 for none.
template <class Number>
Number Leading(const tCString& text) {
  const std::string narrow = text.ToNarrow();
  Number value = 0;
  std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
  return value;
}

int AskAboutNewerScript(CTN3UIManager& ui) {
  CTN3YesNoDialogSetup setup;
  setup.captionId = CTN3UIManager::kScriptPlayerPane;
  setup.message = AppString(kNewerScriptString);
  setup.message.Append(u" ");
  setup.message.Append(AppString(kNewerScriptQuestionString));
  setup.yesLabelId = kPlayAnywayLabel;
  setup.noLabelId = kCancelLabel;
  ui.ExecuteCommand(kShowYesNoDialog, CommandParameter::Record(&setup), &ui);
  return 0;
}

}  // namespace

// Version parts compare as integers, up to the shorter count: 3.5.10 is
// later than 3.5.2, and 3.5 against 3.5.1 is no difference.
bool CTN3UIManager::IsNewerScript(const tCString& scriptVersion, const tCString& recordedBy,
                                  const tCString& programVersion) {
  const tCString format = scriptVersion.Trimmed(u"\t \n\r");
  if (!format.IsEmpty() && Leading<double>(format) > 1.0) return true;
  tCArray<tCString> program;
  tCArray<tCString> recorded;
  programVersion.SplitByChar(program, u'.');
  recordedBy.SplitByChar(recorded, u'.');
  const int parts = std::min(program.GetCount(), recorded.GetCount());
  for (int i = 0; i < parts; ++i) {
    const int ours = Leading<int>(program[i]);
    const int theirs = Leading<int>(recorded[i]);
    if (ours != theirs) return ours < theirs;
  }
  return false;
}

int CTN3UIManager::LoadScript(const tCFRef* file, int noSaveOffer, int confirmed) {
  if (!GetBackboneTarget()) return 0;
  int32_t modified = 0;
  if (const int result = QueryBackbone(kQueryModified, this, PayloadOf(&modified))) return result;
  if (modified && !noSaveOffer) {
    m_pendingScriptPath = file ? file->GetPath() : tCString();
    return ShowPane(kSavePromptPane, kLoadScriptAction, nullptr, 1, 1, nullptr);
  }
  CTN3ScriptControl* script = m_scriptControl;
  if (!script) return 0;
  if (!confirmed) {
    if (file) m_pendingScriptPath = file->GetPath();
    const tCFRef pending(m_pendingScriptPath);
    const int opened =
        script->OpenScriptForPlayback(m_pendingScriptPath.IsEmpty() ? nullptr : &pending);
    m_pendingScriptPath = tCString();
    if (opened == kCancelled) return 0;
    if (opened) return opened;
    if (script->HasStartupState()) return ShowPane(kScriptPlayerPane, 0, nullptr, 0, 1, nullptr);
    if (IsNewerScript(script->GetScriptVersion(), script->GetProgramVersion(),
                      AppString(kProgramVersionString)))
      return AskAboutNewerScript(*this);
  }
  ShowPane(kPlaybackControlsPane, 0, nullptr, 0, 1, nullptr);
  if (const int saved = SaveLayout(kPlaybackLayoutSlot)) return saved;
  script->StartPlayback(1);
  return 0;
}
