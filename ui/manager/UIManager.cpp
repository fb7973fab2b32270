#include "ui/manager/UIManager.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/base/ResourceDirectory.h"
#include "framework/base/Result.h"
#include "framework/base/StringTable.h"
#include "framework/widgets/Backdrop.h"
#include "framework/app/WindowBase.h"
#include "framework/app/WindowProcedureDepth.h"
#include "framework/widgets/ModalLoopDepth.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "settings/PersistencyManager.h"
#include "ui/command/CommandTable.h"
#include "ui/manager/LiveControls.h"
#include "ui/manager/Pane.h"
#include "ui/manager/PaneFactory.h"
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

void SetUIManager(CTN3UIManager* manager) { g_uiManager = manager; }

CTN3UIManager::CTN3UIManager() = default;

// The panes go while the list of receivers they leave still exists. Panes
// released but not yet deleted go with them rather than being lost.
CTN3UIManager::~CTN3UIManager() {
  m_auxiliary.reset();
  std::vector<CTN3Pane*> panes;
  panes.swap(m_openPanes);
  for (CTN3Pane* pane : panes) delete pane;
  std::vector<CTN3Pane*> closed;
  closed.swap(m_closedPanes);
  for (CTN3Pane* pane : closed) delete pane;
  for (CWindowBase* window : m_retiredWindows) window->Destroy();
  m_hideRecords.clear();
  m_hiddenPanes.clear();
  if (g_uiManager == this) g_uiManager = nullptr;
}

void CTN3UIManager::SetStringTable(std::unique_ptr<tCStringTable> strings) {
  m_strings = std::move(strings);
}

// The settings file is read first: the managers made after it read their
// own chunks from it. A user without a folder to keep settings in still
// gets an interface, on its defaults.
int CTN3UIManager::StartInterface() {
  if (!m_persistency) {
    m_persistency.reset(new (std::nothrow) CTN3PersistencyManager());
    if (!m_persistency) return kResultCreateFailed;
    m_persistency->Init();
  }
  LoadPreferences(CTN3PersistencyManager::kSettingsFileName);
  return LoadInterfaceResources();
}

int CTN3UIManager::ShutDown() {
  if (m_shutDown) return 0;
  for (int i = 0; i < kMaxModalLayers && m_backdrop && GetTopModalWidget(); ++i)
    PopModalWidget();
  SendToBackdrop(kMessageInterfaceClosing, this, 0);
  for (CTN3Pane* pane : m_openPanes) pane->DestroyWidgets();
  m_shutDown = 1;
  return 0;
}

int CTN3UIManager::DeleteAuxiliaryObject() {
  m_auxiliary.reset();
  return 0;
}

int CTN3UIManager::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  bool answered = false;
  const int replied = RouteReply(code, sender, payload, answered);
  if (answered) return replied;
  switch (code) {
    case kMessageStrokePoint:
      if (const float* point = PointerOf<const float>(payload)) {
        HidePanesAtPoint(static_cast<int>(std::lround(point[0])),
                         static_cast<int>(std::lround(point[1])));
      }
      break;
    case kMessageStrokeEnded:
      RevealHiddenPanes();
      break;
    case kNoticePaintColour:
      m_reals[0] = m_reals[1] = -1.0f;
      break;
    case kMessageTabletPcInput:
    case kMessageWintabInput:
    case kMessageSetting3F8A:
    case kMessageInterfaceTint:
    case kMessageSetting3F8B:
      return ExchangeSetting(code, payload, set);
    default:
      break;
  }
  if (m_windowTarget) m_windowTarget->OnMessage(code, sender, payload, set);
  if (m_sound) m_sound->OnMessage(code, sender, payload, set);
  Broadcast(code, sender, payload, set);
  if (const int32_t group = RadioGroupOfMessage(code)) {
    const int32_t checked = ActiveCommandOfRadioGroup(group, payload);
    // Low half the checked command, high half its group.
    const int64_t announced = (static_cast<int64_t>(group) << 32) | static_cast<uint32_t>(checked);
    Broadcast(kMessageRadioGroupChecked, this, announced, 1);
  }
  return 0;
}

int CTN3UIManager::ExchangeSetting(uint32_t code, int64_t payload, int set) {
  int32_t* value = PointerOf<int32_t>(payload);
  if (!value) return kResultBadParameter;
  int* setting = nullptr;
  switch (code) {
    case kMessageTabletPcInput:
      setting = &m_tabletPcInput;
      break;
    case kMessageWintabInput:
      setting = &m_wintabInput;
      break;
    case kMessageSetting3F8A:
      setting = &m_setting3F8A;
      break;
    case kMessageSetting3F8B:
      setting = &m_setting3F8B;
      break;
    default:
      if (set)
        m_interfaceTint = static_cast<uint32_t>(*value) | 0xFF000000u;
      else
        *value = static_cast<int32_t>(m_interfaceTint);
      return kResultHandled;
  }
  if (set)
    *setting = *value;
  else
    *value = *setting;
  return kResultHandled;
}

int CTN3UIManager::RegisterObject(CTN3UIBaseObject* object) {
  if (!object) return kResultBadParameter;
  if (std::find(m_receivers.begin(), m_receivers.end(), object) == m_receivers.end())
    m_receivers.push_back(object);
  return 0;
}

int CTN3UIManager::UnregisterObject(CTN3UIBaseObject* object) {
  if (!object) return kResultBadParameter;
  if (m_walkDepth)
    std::replace(m_receivers.begin(), m_receivers.end(), object,
                 static_cast<CTN3UIBaseObject*>(nullptr));
  else
    std::erase(m_receivers, object);
  return 0;
}

// Receivers may come and go while they are told: a new one is appended
// (and not told this time), a leaving one is nulled until the outermost walk
// is over.
int CTN3UIManager::Broadcast(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  ++m_walkDepth;
  for (size_t i = m_receivers.size(); i-- > 0;) {
    CTN3UIBaseObject* receiver = m_receivers[i];
    if (receiver && receiver->OnMessage(code, sender, payload, set) == kResultHandled) break;
  }
  if (--m_walkDepth == 0) std::erase(m_receivers, nullptr);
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
  if (CTN3Pane* open = FindPane(paneId, owner, 0, nullptr)) return open;
  const PaneConstructor construct = FindPaneConstructor(paneId);
  std::unique_ptr<CTN3Pane> pane(construct ? construct() : nullptr);
  if (!pane) return nullptr;
  auto* parent = static_cast<CWidget*>(data);
  if (owner && owner != this && parent) pane->SetDockHost(owner);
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
  if (std::erase(m_openPanes, pane)) m_closedPanes.push_back(pane);
  std::erase(m_hiddenPanes, pane);
  m_panelStates.ForgetPane(pane);
  std::erase_if(m_hideRecords, [pane](const auto& record) { return record->pane == pane; });
}

void CTN3UIManager::DeleteClosedPanes() {
  // What a running loop or window procedure stands on stays until the
  // outermost one has returned.
  if (GetModalLoopDepth() > 0 || GetWindowProcedureDepth() > 0) return;
  std::vector<CTN3Pane*> closed;
  closed.swap(m_closedPanes);
  for (CTN3Pane* pane : closed) delete pane;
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
  return std::find(m_openPanes.begin(), m_openPanes.end(), target) != m_openPanes.end() ? 1 : 0;
}

int CTN3UIManager::CloseListedPane(CTN3Pane* pane) {
  if (!pane) return 0;
  const auto listed = std::count(m_openPanes.begin(), m_openPanes.end(), pane);
  for (auto i = listed; i > 0; --i) pane->Close(0, 1, 0, 0);
  return 0;
}
