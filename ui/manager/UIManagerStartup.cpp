// The interface's start: its settings, sounds and resource files, then its
// managers in their fixed order.
#include <new>

#include "framework/base/Result.h"
#include "settings/PersistencyManager.h"
#include "ui/manager/UIBaseObject.h"
#include "ui/manager/UIManager.h"

namespace {

// "Starting the interface", on the splash while the interface starts.
constexpr int kStartingInterfaceStatus = static_cast<int>(0xB2D05ECFu);

constexpr int Slot(InterfaceManager which) { return static_cast<int>(which); }

}  // namespace

void CTN3UIManager::SetManagerFactory(InterfaceManager which, SInterfaceManagerFactory factory) {
  if (which >= InterfaceManager::kShortcuts && which < InterfaceManager::kCount)
    m_managerFactories[Slot(which)] = std::move(factory);
}

void CTN3UIManager::SetSoundFactory(SInterfaceSoundFactory factory) {
  m_soundFactory = std::move(factory);
}

CTN3UIBaseObject* CTN3UIManager::GetManager(InterfaceManager which) const {
  if (which < InterfaceManager::kShortcuts || which >= InterfaceManager::kCount) return nullptr;
  return m_managers[Slot(which)].get();
}

void CTN3UIManager::ShowStartupStatus(int stringId) {
  if (m_startupStatus) m_startupStatus(stringId);
}

// After a failure the status text stays on the splash: the start ends
// there.
int CTN3UIManager::StartInterface() {
  ShowStartupStatus(kStartingInterfaceStatus);
  if (!m_persistency) {
    m_persistency.reset(new (std::nothrow) CTN3PersistencyManager());
    if (!m_persistency) return kResultCreateFailed;
    if (m_persistency->Init()) return kResultCreateFailed;
  }
  LoadPreferences(CTN3PersistencyManager::kSettingsFileName);
  if (const int result = CreateSound()) return result;
  if (const int result = LoadInterfaceResources()) return result;
  if (CreateManagers()) return kResultCreateFailed;
  ShowStartupStatus(-1);
  return 0;
}

// A machine without a sound device still starts: the sounds' initialisation
// only loads them, and playing one that cannot sound is silent.
int CTN3UIManager::CreateSound() {
  if (m_ownedSound) return 0;
  if (!m_soundFactory.construct) return kResultCreateFailed;
  m_ownedSound.reset(m_soundFactory.construct());
  if (!m_ownedSound) return kResultCreateFailed;
  if (m_soundFactory.initialise) {
    if (const int result = m_soundFactory.initialise(*m_ownedSound)) {
      m_ownedSound.reset();
      return result;
    }
  }
  m_sound = m_ownedSound.get();
  return 0;
}

int CTN3UIManager::CreateManagers() {
  for (int slot = 0; slot < kManagerCount; ++slot) {
    if (m_managers[slot]) continue;
    const SInterfaceManagerFactory& factory = m_managerFactories[slot];
    if (!factory.construct) return kResultCreateFailed;
    m_managers[slot].reset(factory.construct());
    if (!m_managers[slot]) return kResultCreateFailed;
    if (factory.initialise && factory.initialise(*m_managers[slot])) {
      m_managers[slot].reset();
      return kResultCreateFailed;
    }
  }
  return 0;
}

void CTN3UIManager::DeleteMenuManager() {
  m_menuManager = nullptr;
  m_managers[Slot(InterfaceManager::kMenus)].reset();
}

// What was lent out of the managers is taken back before they go, so that
// none of them reaches another one already deleted.
void CTN3UIManager::DeleteManagers() {
  m_shortcutKeys = nullptr;
  m_menuManager = nullptr;
  m_dropManager = nullptr;
  m_frisketManager = nullptr;
  m_podManager = nullptr;
  m_presetManager = nullptr;
  m_fileLocations = nullptr;
  m_fileChooser = nullptr;
  for (int slot = kManagerCount; slot-- > 0;) m_managers[slot].reset();
  if (m_sound == m_ownedSound.get()) m_sound = nullptr;
  m_ownedSound.reset();
}
