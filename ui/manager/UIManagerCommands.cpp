#include "framework/app/AppBase.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "ui/command/CommandTable.h"
#include "ui/kit/StringPromptSetup.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/Pane.h"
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

// The plain commands that run here, by id; the others come with their
// areas' executors.
struct SPlainCommandRow {
  uint32_t command;
  int (CTN3UIManager::*run)();
};

constexpr SPlainCommandRow kPlainCommands[] = {
    {CTN3UIManager::kShowHelpFileCommand, &CTN3UIManager::ShowHelpFile},
};

// The commands that show a prompt, with the pane that asks and what the
// pane is opened with: the address of the command's record, of the kind
// the prompt reads, or the save prompt's operation code.
struct SPromptCommandRow {
  uint32_t command;
  int32_t paneId;
  // False when the parameter is not what the prompt reads.
  bool (*parameter)(const CommandParameter& given, int64_t& opened);
};

template <class Setup>
bool SetupAddress(const CommandParameter& given, int64_t& opened) {
  const Setup* setup = given.GetRecord<Setup>();
  opened = PayloadOf(setup);
  return setup != nullptr;
}

// The low half with its sign: the prompt hands the code back as it came.
bool OperationCode(const CommandParameter& given, int64_t& opened) {
  opened = static_cast<int32_t>(given.GetInteger());
  return given.GetKind() == CommandParameter::Kind::kInteger;
}

constexpr SPromptCommandRow kPromptCommands[] = {
    {0xB2DFA15Fu, 1000, OperationCode},
    {0xB2DFA160u, 101000, SetupAddress<CTN3StringPromptSetup>},
    {0xB2DFA161u, 129500, SetupAddress<CTN3StringPromptSetup>},
    {0xB2DFA164u, 124800, SetupAddress<CTN3YesNoDialogSetup>},
    {0xB2DFA165u, 124820, SetupAddress<CTN3YesNoDialogSetup>},
};

const SPromptCommandRow* FindPromptCommand(uint32_t id) {
  for (const SPromptCommandRow& row : kPromptCommands)
    if (row.command == id) return &row;
  return nullptr;
}

bool IsStreamCommand(int id) {
  return id >= Signed(CTN3UIManager::kCreateReferenceFromStream) &&
         id <= Signed(CTN3UIManager::kFileImportFromStream);
}

// 6 when the command's row declares another kind of parameter, or a record
// that is null.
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
  if (signedId <= Signed(kLastPlainCommand))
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

int CTN3UIManager::ExecutePlainCommand(uint32_t id, tCCmdTarget*) {
  for (const SPlainCommandRow& row : kPlainCommands)
    if (row.command == id) return (this->*row.run)();
  return 0;
}

int CTN3UIManager::ExecuteParamCommand(uint32_t id, const CommandParameter& parameter,
                                       tCCmdTarget* requester) {
  if (const int refused = CheckParameter(id, parameter)) return refused;
  if (const SPromptCommandRow* prompt = FindPromptCommand(id)) {
    int64_t opened = 0;
    if (!prompt->parameter(parameter, opened)) return kResultBadParameter;
    // A prompt asks one requester at a time; a second one would never be
    // answered.
    if (CTN3Pane* asking = FindPane(prompt->paneId, requester, 0, nullptr);
        asking && (asking->IsOpen() || asking->IsShown()))
      return kPromptAlreadyShown;
    return ShowPane(prompt->paneId, opened, requester, 0, 1, nullptr);
  }
  return 0;
}

int CTN3UIManager::ExecuteStreamCommand(uint32_t id, const CommandParameter& parameter,
                                        tCCmdTarget*) {
  return CheckParameter(id, parameter);
}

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

int CTN3UIManager::LoadTraceImageFromStream(tCStream*) { return kResultBadParameter; }

int CTN3UIManager::NewPaintingFromImage(CImage*, const tCString&, float, tCProgress*) {
  return kResultBadParameter;
}
