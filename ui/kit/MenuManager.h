#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Array.h"
#include "framework/base/ModalGuards.h"
#include "framework/base/WideString.h"
#include "platform/Menu.h"
#include "ui/kit/MenuInfo.h"
#include "ui/manager/UIBaseObject.h"

class CTN3MenuSources;
class CTextList;
namespace platform {
struct Message;
}

// Builds every menu of the program from its description (a text list of
// the resource file), shows it as a popup, marks the items the painting
// and the interface call checked or disabled, and carries out a choice:
// first offered to the requester, otherwise mostly run as its command.
// There is one, held by the interface manager.
class CTN3MenuManager : public CTN3UIBaseObject {
 public:
  // A choice offered to the requester: the menu's description id in the
  // sender's place (MenuIdOfSender), the item's value as payload, flag 1.
  static constexpr uint32_t kMessageMenuChoice = 0xFF00110Du;
  static constexpr int32_t kTagMenuFlag = static_cast<int32_t>(0xFF003F8Eu);
  // The custom-data key of the layer a layer menu is about.
  static constexpr int32_t kLayerMenuKey = static_cast<int32_t>(0xB2DFA197u);
  // The interface string of a separator entry; the detail of every failure.
  static constexpr int kSeparatorString = static_cast<int>(0xB2DFA190u);
  static constexpr int kFailureDetailString = static_cast<int>(0xB2D05EE4u);

  // The dynamic descriptions.
  static constexpr int32_t kLanguageMenu = 100010;
  static constexpr int32_t kRecentFilesMenu = 100011;
  static constexpr int32_t kFilterMenu = 100012;
  static constexpr int32_t kFirstBlendMenu = 100014;
  static constexpr int32_t kBumpBlendMenu = 100016;
  static constexpr int32_t kLastBlendMenu = 100018;
  // The generated descriptions of the filter categories.
  static constexpr int32_t kFirstFilterCategory = 0x17000000;
  static constexpr int32_t kLastFilterCategory = 0x17100000;
  // The values of the recent files.
  static constexpr int32_t kFirstRecentFile = 268;
  static constexpr int32_t kLastRecentFile = 277;

  CTN3MenuManager();
  ~CTN3MenuManager() override;

  int Initialise() { return 0; }
  // Writes the menu flag into the preferences being saved. Always 0.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // What the application and the interface's managers answer; null goes
  // back to absent ones. Not owned.
  void SetSources(CTN3MenuSources* sources);

  // A description id travels in the sender argument of kMessageMenuChoice;
  // it is a number, never an object.
  static tCCmdTarget* MenuIdAsSender(int32_t descriptionId);
  static int32_t MenuIdOfSender(const tCCmdTarget* sender);

  // 0 for the commands a shortcut key never runs, 1 otherwise.
  static int IsShortcutAllowed(int32_t command);

  // Finds the description (by name when one is given, else by id), fills
  // it when it is dynamic, drops the entries the program never offers and
  // adds the values it finds checked and disabled to the lists (either may
  // be null). 0; 24 for a null out-pointer or a description not found.
  int LoadMenuDescription(int32_t descriptionId, CTextList** out, tCArray<int>* checked,
                          tCArray<int>* disabled, const tCString& name);
  int FillDynamicMenu(int32_t descriptionId, CTextList* list, tCArray<int>* checked,
                      tCArray<int>* disabled);
  int FillBlendModeMenu(int32_t descriptionId, CTextList* list, tCArray<int>* checked,
                        tCArray<int>* disabled);
  // The platform menu of the description with its submenus; 0 when it
  // cannot be built (nothing of it is left).
  platform::MenuHandle BuildMenu(CTextList* list, tCArray<int>* checked, tCArray<int>* disabled,
                                 tCCmdTarget* requester, int popup);

  // The platform's menu-command message, handed over by the application
  // before it is dispatched; other messages are ignored. 0.
  int OnMenuCommand(const platform::Message* message);
  // The platform's message that the menu shown has closed: the system
  // pointer shown for it goes as it came. 0.
  int OnMenuClosed(const platform::Message* message);
  // 0 done, 2 handled by the requester, or the failure.
  int CarryOutChoice(int32_t descriptionId, int32_t value, tCCmdTarget* requester);
  // While a choice is carried out, its requester's handling included: the
  // description id of the menu it came from; -1 otherwise.
  int32_t GetChoiceDescriptionId() const { return m_choiceDescriptionId; }
  int IsCarryingOutChoice() const { return m_choiceDescriptionId != -1; }

  // Opens the requested menu and returns before the choice, which comes
  // back through the message loop. Failures are shown, not returned: 0.
  int ShowPopupMenu(const CTN3MenuInfo* request, tCCmdTarget* requester);
  // The entry of the last request's custom data with the key, or null.
  const CTN3MenuCustomData* FindCustomData(int32_t key) const;

  // Whether the item of the value is shown checked, disabled: 1 or 0.
  int IsCommandChecked(int32_t value);
  int IsCommandDisabled(int32_t value);
  // The first item of the value (submenus searched first): 2 when found,
  // 6 when the menu cannot be read or written, 0 for none.
  int SetItemChecked(int check, int32_t value, platform::MenuHandle menu);
  int SetItemEnabled(int enable, int32_t value, platform::MenuHandle menu);

  platform::MenuHandle GetPopupMenu() const { return m_popupMenu; }
  const tCArray<int>& GetKeptCheckedIds() const { return m_keptCheckedIds; }
  // The records of the menus built since the last choice.
  int GetMenuDataRecordCount() const { return static_cast<int>(m_menuData.size()); }

 private:
  // What a built menu knows of itself; its address is the menu's data.
  struct SMenuData {
    int32_t descriptionId = -1;
    tCCmdTarget* requester = nullptr;
  };

  int FillRecentFiles(CTextList* list, tCArray<int>* disabled);
  int FillFilters(CTextList* list, tCArray<int>* disabled);
  // The item of the description entry with its submenu; false when it or
  // its submenu cannot be made (nothing is then left of either).
  bool BuildItem(CTextList* list, int entry, tCArray<int>* checked, tCArray<int>* disabled,
                 tCCmdTarget* requester, platform::MenuItem& item);
  void FreeMenuData();
  // The system pointer is shown from a request until its menu closes.
  void ShowPointer();
  void EndPointer();
  // The record listed for the menu; null for a menu of none.
  const SMenuData* MenuDataOf(platform::MenuHandle menu) const;
  // The requester may have gone while the menu was open.
  bool IsRequesterLive(const tCCmdTarget* requester) const;
  int CarryOutRecentFile(int32_t value);
  int CarryOutLayerBlend(int32_t descriptionId, int32_t value);
  int CarryOutFilter(int32_t value);
  // The layer a layer menu is about: the custom data's, else the current.
  int32_t MenuLayer();
  tCString GetText(int stringId) const;

  tCArray<CTN3MenuCustomData> m_customData;
  platform::MenuHandle m_popupMenu = 0;
  std::vector<std::unique_ptr<SMenuData>> m_menuData;
  tCArray<int> m_keptCheckedIds;
  int32_t m_menuFlag = 1;
  CTN3MenuSources* m_sources;
  int32_t m_choiceDescriptionId = -1;
  CursorShowGuard m_pointerGuard;
  bool m_pointerShown = false;
};
