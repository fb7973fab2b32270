/*
 * Holds the interface's shared lists: the receivers of broadcasts, the open panes, and what was
 * closed but may still be in use. A pane made by CreatePane joins the open panes, moves to the
 * closed ones in ReleasePane and is deleted in DeleteClosedPanes, which also destroys the retired
 * windows. ShutDown only drops the open panes' widgets; the pane objects stay until the
 * destructor. Interface objects reach the manager through one global pointer, which the destructor
 * clears last so that objects dying before then can still unregister.
 */
#include "ui/manager/UIManager.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/app/WindowBase.h"
#include "framework/app/WindowProcedureDepth.h"
#include "framework/base/ResourceDirectory.h"
#include "framework/base/Result.h"
#include "framework/base/StringTable.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ModalLoopDepth.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "settings/PersistencyManager.h"
#include "ui/command/CommandTable.h"
#include "ui/manager/LiveControls.h"
#include "ui/manager/Pane.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/ToolTipPane.h"
#include "ui/manager/UIBaseObject.h"

namespace {

CTN3UIManager* g_uiManager = nullptr;

// A stack of modal layers deeper than this is not emptied at shut-down.
constexpr int kMaxModalLayers = 100;

bool IsUnsetText(const tCString& text) {
  return text.GetLength() >= 2 && text.View().substr(0, 2) == u"%%";
}

}  // namespace

CTN3UIManager* GetUIManager() { return g_uiManager; }

// Set this before the first interface object is made: the constructor of an object made earlier
// finds null and does not register it.
void SetUIManager(CTN3UIManager* manager) { g_uiManager = manager; }

CTN3UIManager::CTN3UIManager() = default;

// The managers go first, while the panes some of them hold still exist; the
// panes go while the list of receivers they leave still exists. Panes
// released but not yet deleted go with them rather than being lost.
CTN3UIManager::~CTN3UIManager() {
  m_spotlightEditor.reset();
  m_retiredSpotlightEditors.clear();
  DeleteManagers();
  m_toolTip.reset();
  m_auxiliary.reset();
  // Swapped into a local first, so that whatever a pane's destructor runs finds the member list
  // empty and cannot disturb this loop.
  std::vector<CTN3Pane*> panes;
  panes.swap(m_openPanes);
  for (CTN3Pane* pane : panes) delete pane;
  std::vector<CTN3Pane*> closed;
  closed.swap(m_closedPanes);
  for (CTN3Pane* pane : closed) delete pane;
  for (CWindowBase* window : m_retiredWindows) window->Destroy();
  m_hideRecords.clear();
  m_hiddenPanes.clear();
  // If another manager has been set since, its registration stays.
  if (g_uiManager == this) g_uiManager = nullptr;
}

void CTN3UIManager::SetStringTable(std::unique_ptr<tCStringTable> strings) {
  m_strings = std::move(strings);
}

int CTN3UIManager::ShutDown() {
  if (m_shutDown) return 0;
  // Each pass pops one layer; the limit ends the loop even when popping leaves a top widget.
  for (int i = 0; i < kMaxModalLayers && m_backdrop && GetTopModalWidget(); ++i)
    PopModalWidget();
  m_toolTip.reset();
  m_spotlightEditor.reset();
  m_stickerImporter.reset();
  SendToBackdrop(kMessageInterfaceClosing, this, 0);
  for (CTN3Pane* pane : m_openPanes) pane->DestroyWidgets();
  m_shutDown = 1;
  return 0;
}

int CTN3UIManager::DeleteAuxiliaryObject() {
  m_auxiliary.reset();
  return 0;
}

int CTN3UIManager::RegisterObject(CTN3UIBaseObject* object) {
  if (!object) return kResultBadParameter;
  if (std::find(m_receivers.begin(), m_receivers.end(), object) == m_receivers.end())
    m_receivers.push_back(object);
  return 0;
}

int CTN3UIManager::UnregisterObject(CTN3UIBaseObject* object) {
  if (!object) return kResultBadParameter;
  // During a walk the entry is only nulled, since erasing it would shift the later entries under
  // the walk.
  if (m_walkDepth)
    std::replace(m_receivers.begin(), m_receivers.end(), object,
                 static_cast<CTN3UIBaseObject*>(nullptr));
  else
    std::erase(m_receivers, object);
  return 0;
}

tCString CTN3UIManager::GetUIString(int id) const {
  tCString text;
  if (!m_strings) return text;
  m_strings->GetString(text, id, 0);
  if (IsUnsetText(text)) return tCString();
  return text;
}

int CTN3UIManager::GetCommandIconId(int32_t id) const {
  const CommandRecord* record = FindCommandRecord(id);
  return record ? record->iconId : -1;
}

tCString CTN3UIManager::GetCommandName(int32_t id) const {
  const CommandRecord* record = FindCommandRecord(id);
  return record ? tCString(record->name) : tCString();
}

int CTN3UIManager::FindCommandByName(const tCString& name) const {
  for (const CommandRecord& record : CommandTable()) {
    // Both ids compare as signed. Ids with the top bit set, such as 0xB2DFA188 and 0xB2DFA189, are
    // negative but keep their order.
    if (record.id >= static_cast<int32_t>(kCommandTableEnd)) break;
    if (WideCompareNoCase(record.name, name.GetText()) == 0) return record.id;
  }
  return -1;
}

CTN3Pane* CTN3UIManager::FindPane(int paneId, tCCmdTarget* owner, int create, void* data) {
  for (CTN3Pane* pane : m_openPanes)
    if (pane->GetPaneId() == paneId) return pane;
  return create ? CreatePane(paneId, owner, data) : nullptr;
}

CTN3Pane* CTN3UIManager::CreatePane(int paneId, tCCmdTarget* owner, void* data) {
  // Passing create as 0 keeps FindPane from calling back here. A pane already open is returned as
  // it is, ignoring owner and data.
  if (CTN3Pane* open = FindPane(paneId, owner, 0, nullptr)) return open;
  const PaneConstructor construct = FindPaneConstructor(paneId);
  std::unique_ptr<CTN3Pane> pane(construct ? construct() : nullptr);
  if (!pane) return nullptr;
  // The cast from void* adjusts nothing, so callers must pass a pointer converted to CWidget*
  // beforehand.
  auto* parent = static_cast<CWidget*>(data);
  if (owner && owner != this && parent) pane->SetDockHost(owner);
  // The unique_ptr still owns the pane, so either failure deletes it; release hands it to the open
  // list.
  if (pane->BuildFrame(owner, parent, 0, 0)) return nullptr;
  if (AddOpenPane(pane.get())) return nullptr;
  return pane.release();
}

int CTN3UIManager::AddOpenPane(CTN3Pane* pane) {
  if (!pane) return kResultBadParameter;
  m_openPanes.push_back(pane);
  return 0;
}

void CTN3UIManager::ReleasePane(CTN3Pane* pane) {
  // Queued only if it was listed, so releasing a pane twice does not lead to deleting it twice.
  if (std::erase(m_openPanes, pane)) m_closedPanes.push_back(pane);
  std::erase(m_hiddenPanes, pane);
  m_panelStates.ForgetPane(pane);
  std::erase_if(m_hideRecords, [pane](const auto& record) { return record->pane == pane; });
}

void CTN3UIManager::DeleteClosedPanes() {
  // What a running loop or window procedure stands on stays until the
  // outermost one has returned.
  if (GetModalLoopDepth() > 0 || GetWindowProcedureDepth() > 0) return;
  // Panes released while these are deleted land in the emptied member list and wait for the next
  // call.
  std::vector<CTN3Pane*> closed;
  closed.swap(m_closedPanes);
  for (CTN3Pane* pane : closed) delete pane;
  m_retiredSpotlightEditors.clear();
  std::vector<CWindowBase*> windows;
  windows.swap(m_retiredWindows);
  for (CWindowBase* window : windows) window->Destroy();
}

void CTN3UIManager::RetireWindow(CWindowBase* window) {
  if (!window) return;
  if (GetModalLoopDepth() > 0 || GetWindowProcedureDepth() > 0) {
    window->Show(false);
    m_retiredWindows.push_back(window);
  } else {
    window->Destroy();
  }
}

int CTN3UIManager::IsLiveTarget(const tCCmdTarget* target) const {
  if (!target) return 0;
  if (target == this || target == GetBackboneTarget()) return 1;
  if (std::find(m_receivers.begin(), m_receivers.end(), target) != m_receivers.end()) return 1;
  if (IsLiveControl(target)) return 1;
  // The editor's interface is no CTN3UIBaseObject, so it needs a test of its own beside the
  // receivers.
  if (m_spotlightEditor && target == m_spotlightEditor.get()) return 1;
  return std::find(m_openPanes.begin(), m_openPanes.end(), target) != m_openPanes.end() ? 1 : 0;
}

int CTN3UIManager::CloseListedPane(CTN3Pane* pane) {
  if (!pane) return 0;
  // Counted before the first Close, so changes to the list do not alter the number of calls: two
  // entries give two, an unlisted pane none.
  const auto listed = std::count(m_openPanes.begin(), m_openPanes.end(), pane);
  for (auto i = listed; i > 0; --i) pane->Close(0, 1, 0, 0);
  return 0;
}
