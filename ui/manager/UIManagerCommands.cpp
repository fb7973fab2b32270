#include "framework/app/AppBase.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "ui/command/CommandTable.h"
#include "ui/manager/ParamCommands.h"
#include "ui/manager/PlainCommands.h"
#include "ui/manager/StreamCommands.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int32_t Signed(uint32_t id) { return static_cast<int32_t>(id); }

// A new, opened or imported painting and the program's close drop an
// on-canvas transform instead of applying it.
bool DropsTransform(uint32_t id) {
  constexpr uint32_t kFileNew = 0xB2DFA042u;
  constexpr uint32_t kFileOpen = 0xB2DFA043u;
  constexpr uint32_t kFileImport = 0xB2DFA046u;
  constexpr uint32_t kCloseApplication = 0xB2DFA102u;
  return id == kFileNew || id == kFileOpen || id == kFileImport || id == kCloseApplication;
}

bool IsStreamCommand(int id) {
  return id >= Signed(CTN3UIManager::kCreateReferenceFromStream) &&
         id <= Signed(CTN3UIManager::kFileImportFromStream);
}

// Group headers and separators are found by name but never run.
bool IsMarkerRow(uint32_t id) {
  const CommandRecord* record = FindCommandRecord(Signed(id));
  if (!record) return false;
  const std::u16string_view name(record->name);
  return name.starts_with(u">") || name == u"-";
}

// 6 when the command's row declares another kind of parameter, a record
// that is null or a real that is no number.
int CheckParameter(uint32_t id, const CommandParameter& parameter) {
  const CommandRecord* record = FindCommandRecord(Signed(id));
  if (record && !parameter.Fits(record->parameterKind)) return kResultBadParameter;
  return 0;
}

}  // namespace

int CTN3UIManager::ExecuteCommand(uint32_t id, const CommandParameter& parameter,
                                  tCCmdTarget* requester) {
  if (id != kSetInterfaceTintCommand)
    SendToBackbone(kMessagePreCommand, this, DropsTransform(id) ? 0 : 1);
  const int32_t signedId = Signed(id);
  int result;
  if (id == kImportStickerSheetCommand)
    result = OnMessage(kMessageStickerImport, requester, 0, 1);
  else if (signedId <= Signed(kLastPlainCommand))
    result = ExecutePlainCommand(id, requester);
  else if (signedId <= Signed(kLastParamCommand))
    result = ExecuteParamCommand(id, parameter, requester);
  else
    result = ExecuteStreamCommand(id, parameter, requester);
  if (result == kPromptAlreadyShown) return result;
  if (result) ShowCommandFailure(result);
  return 0;
}

// Codes 1 to 31 have a title each; any other result is an interface string
// id itself.
void CTN3UIManager::ShowCommandFailure(int result) {
  const int stringId = result >= 1 && result <= 31 ? kFailureStringBase + result : result;
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, stringId);
  ReportError(kResultFailure, text);
}

int CTN3UIManager::ExecutePlainCommand(uint32_t id, tCCmdTarget* requester) {
  if (IsMarkerRow(id)) return 0;
  return RunPlainCommand({*this, id, requester});
}

int CTN3UIManager::ExecuteParamCommand(uint32_t id, const CommandParameter& parameter,
                                       tCCmdTarget* requester) {
  if (IsMarkerRow(id)) return 0;
  if (const int refused = CheckParameter(id, parameter)) return refused;
  return RunParamCommand({*this, id, parameter, requester});
}

int CTN3UIManager::ExecuteStreamCommand(uint32_t id, const CommandParameter& parameter,
                                        tCCmdTarget*) {
  if (IsMarkerRow(id)) return 0;
  if (const int refused = CheckParameter(id, parameter)) return refused;
  return RunStreamCommand(*this, id, parameter);
}

bool CTN3UIManager::FindMenuChoiceData(uint32_t, int64_t&) { return false; }

// A memory stream handed to a command that reads a file reference would be
// taken for one.
int CTN3UIManager::RunStreamCommandByName(const tCString& name, CMemBlock* block) {
  const int id = FindCommandByName(name);
  if (!IsStreamCommand(id)) return kResultSuccess;
  if (static_cast<uint32_t>(id) == kFileImportFromStream) return kResultBadParameter;
  tCMemFile stream(block);
  return ExecuteCommand(static_cast<uint32_t>(id),
                        CommandParameter::Record(static_cast<tCStream*>(&stream)), nullptr);
}


