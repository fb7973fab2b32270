#include "ui/manager/UIManager.h"

#include "framework/base/CmdTarget.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"

namespace {

CTN3UIManager* g_uiManager = nullptr;

struct SCommandName {
  const tChar* name;
  uint32_t id;
};

// The grain command's name begins with "es" in the table.
constexpr SCommandName kStreamCommands[] = {
    {u"CID_CreateReferenceFromStream", CTN3UIManager::kCreateReferenceFromStream},
    {u"esCID_CanvasLoadGrainFromStream", CTN3UIManager::kCanvasLoadGrainFromStream},
    {u"CID_LoadCustomPickerFromStream", CTN3UIManager::kLoadCustomPickerFromStream},
    {u"CID_LoadTraceImageFromStream", CTN3UIManager::kLoadTraceImageFromStream},
    {u"CID_LoadStencilFromStream", CTN3UIManager::kLoadStencilFromStream},
    {u"CID_LayerImportFromStream", CTN3UIManager::kLayerImportFromStream},
    {u"CID_FileImportFromStream", CTN3UIManager::kFileImportFromStream},
};

bool IsStreamCommand(int id) {
  return id >= static_cast<int>(CTN3UIManager::kCreateReferenceFromStream) &&
         id <= static_cast<int>(CTN3UIManager::kFileImportFromStream);
}

}  // namespace

CTN3UIManager* GetUIManager() { return g_uiManager; }

void SetUIManager(CTN3UIManager* manager) { g_uiManager = manager; }

int CTN3UIManager::FindCommandByName(const tCString& name) const {
  for (const SCommandName& command : kStreamCommands)
    if (WideCompareNoCase(command.name, name.GetText()) == 0) return static_cast<int>(command.id);
  return -1;
}

int CTN3UIManager::ExecuteCommand(uint32_t, int64_t, tCCmdTarget*, int) {
  return kResultBadParameter;
}

// A memory stream handed to a command that reads a file reference would be
// taken for one.
int CTN3UIManager::RunStreamCommandByName(const tCString& name, CMemBlock* block) {
  const int id = FindCommandByName(name);
  if (!IsStreamCommand(id)) return kResultSuccess;
  if (static_cast<uint32_t>(id) == kFileImportFromStream) return kResultBadParameter;
  tCMemFile stream(block);
  return ExecuteCommand(static_cast<uint32_t>(id), PayloadOf(static_cast<tCStream*>(&stream)),
                        nullptr, 1);
}

int CTN3UIManager::LoadTraceImageFromStream(tCStream*) { return kResultBadParameter; }

int CTN3UIManager::NewPaintingFromImage(CImage*, const tCString&, float, tCProgress*) {
  return kResultBadParameter;
}
