/*
 * Builds the menus whose content changes at run time and answers for single commands. The
 * recent-file and filter lists are filled by querying the backbone target with message codes and
 * request structures that it fills in, while languages and command visibility come from the
 * application. Each filter category gets its own pooled text list, which the main list refers to
 * by name. Texts come from the application's string table, with English words to fall back on.
 */
#include "app/DWKMenuSources.h"

#include <algorithm>
#include <new>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "framework/app/AppBase.h"
#include "framework/base/AppResources.h"
#include "framework/base/FileRef.h"
#include "framework/text/TextList.h"
#include "plugins/PSFilterPluginManager.h"
#include "plugins/PluginMenuRecords.h"
#include "settings/SettingsFolder.h"
#include "settings/shortcuts/ShortcutManager.h"

namespace {

// The value exceeds the range of int, so the cast makes it negative. The same number is the string
// id of the separator (kSeparatorString).
constexpr int kNoCommand = static_cast<int>(0xB2DFA190u);
constexpr int kDetectLanguageCommand = static_cast<int>(0xB2DFA111u);
CDWKApp* Program() { return dynamic_cast<CDWKApp*>(GetApp()); }

// The generated submenus of the filter categories.
constexpr int kFirstFilterCategoryList = 0x17000000;
constexpr int kCategoryListPrefixString = 280;
constexpr int kSeparatorString = static_cast<int>(0xB2DFA190u);
constexpr int kRedoLastFilterCommand = static_cast<int>(0xB2DFA113u);
// One number is both the id of the item's text and the command the item carries, as with
// kRedoLastFilterCommand.
constexpr int kClearRecentFilesCommand = static_cast<int>(0xB2DFA04Au);
constexpr uint32_t kMessageRecentCount = 0xFF0010ADu;
constexpr uint32_t kMessageRecentEntry = 0xFF0010AEu;
// The menu opens the recent file of a value 268 to 277.
constexpr int kFirstRecentFileValue = 268;
constexpr int kRecentFileValues = 10;

// The fallback is used when there is no application, when the string is unset and when it is
// empty, so a menu item does not lose its text to a missing string.
tCString AppText(int id, const tChar* fallback) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id);
  if (IsUnsetStringText(text) || text.IsEmpty()) text = fallback;
  return text;
}

// The category's pooled submenu list found by name, or made and pooled;
// null when it cannot be had.
CTextList* CategoryList(int category, const tCString& name) {
  tCAppResources* resources = GetAppResources();
  if (!resources) return nullptr;
  if (auto* list = static_cast<CTextList*>(resources->FindResource(kTextListPool, name)))
    return list;
  auto* list = new (std::nothrow) CTextList();
  if (!list) return nullptr;
  // The id follows the category's place: category 3 gets 0x17000003.
  list->SetId(kFirstFilterCategoryList + category);
  list->SetName(name);
  // A result other than 0 means the pool did not take the list, so it is still owned here and must
  // be deleted.
  if (resources->AddResource(kTextListPool, list)) {
    delete list;
    return nullptr;
  }
  return list;
}

// A filter's name as a menu item: the marks the menu reads are replaced.
tCString ItemText(const tCString& name) {
  tCString text = name;
  text.ReplaceChar(u'>', u' ');
  text.ReplaceChar(u'*', u'o');
  text.ReplaceChar(u'+', u'-');
  return text;
}

}  // namespace

int CDWKMenuSources::FillLanguageMenu(CTextList* list) {
  CDWKApp* app = Program();
  // A result other than 0 from ListLanguages is a failure and counts as no languages.
  if (!app || app->ListLanguages(list)) return 0;
  // The automatic entry, when listed, comes first, with a separator before
  // the languages when there are any.
  const int count = list->GetCount();
  const bool detect = count > 0 && list->GetValue(0) == kDetectLanguageCommand;
  // The automatic entry and its separator are not languages. Seven entries beginning with the
  // automatic one give 5; the automatic entry alone gives 1 - 2 = -1, which is raised to 0.
  return detect ? std::max(count - 2, 0) : count;
}

int CDWKMenuSources::FillRecentFilesMenu(CTextList* list) {
  tCCmdTarget* backbone = tCCmdTarget::GetBackboneTarget();
  if (!list) return 0;
  list->Clear();
  int32_t count = 0;
  // Without a backbone the count stays 0, so the loop below does not run and only the clear
  // command is listed.
  if (backbone) backbone->QueryBackbone(kMessageRecentCount, nullptr, PayloadOf(&count));
  for (int i = 0; i < std::min<int>(count, kRecentFileValues); ++i) {
    CDWKBackbone::RecentFileRequest entry;
    entry.position = i;
    backbone->QueryBackbone(kMessageRecentEntry, nullptr, PayloadOf(&entry));
    const tCString name = tCFRef(entry.path).GetFileName().Trimmed(tCString(u"\t \n\r"));
    // The value follows the place in the backbone's list, not in the menu. If the name at place 1
    // is empty, places 0 and 2 still get 268 and 270, and each item opens its own file.
    if (!name.IsEmpty()) list->Add(name, kFirstRecentFileValue + i);
  }
  if (count > 0) list->Add(AppText(kSeparatorString, u"-"), kNoCommand);
  list->Add(AppText(kClearRecentFilesCommand, u"Clear Recent File list"), kClearRecentFilesCommand);
  return count;
}

int CDWKMenuSources::FillFilterMenu(CTextList* list) {
  // The list is emptied before the backbone is tested, so a failed fill leaves no old items
  // behind.
  if (list) list->Clear();
  tCCmdTarget* backbone = tCCmdTarget::GetBackboneTarget();
  if (!list || !backbone) return 0;
  int count = 0;
  backbone->QueryBackbone(CPSFilterPluginManager::kMessageCategoryCount, nullptr,
                          PayloadOf(&count));
  const tCString prefix = AppText(kCategoryListPrefixString, u"FilterCategory");
  SFilterRunRequest last;
  // Asks for the filter run last; its id is compared with each listed filter below to name it in
  // the redo item.
  backbone->QueryBackbone(CPSFilterPluginManager::kMessageFilter, nullptr, PayloadOf(&last));
  tCString repeat = AppText(kRedoLastFilterCommand, u"Redo Last Filter");
  for (int i = 0; i < count; ++i) {
    SFilterCategoryEntry category;
    category.category = i;
    backbone->QueryBackbone(CPSFilterPluginManager::kMessageCategoryInfo, nullptr,
                            PayloadOf(&category));
    if (category.name.IsEmpty()) continue;
    tCString listName = prefix;
    listName += u"_";
    listName += category.name;
    CTextList* sublist = CategoryList(i, listName);
    if (!sublist) continue;
    // A pooled list still holds the filters of the previous fill.
    sublist->Clear();
    for (int j = 0; j < category.filterCount; ++j) {
      SFilterEntry filter;
      filter.category = i;
      filter.filter = j;
      backbone->QueryBackbone(CPSFilterPluginManager::kMessageFilterInfo, nullptr,
                              PayloadOf(&filter));
      if (filter.name.IsEmpty() || filter.incompatible) continue;
      sublist->Add(ItemText(filter.name), filter.id);
      // The redo text gains the filter's name only when that filter is listed now, for example
      // "Redo Last Filter:  Emboss"; otherwise it stays general.
      if (filter.id == last.filter) {
        repeat += u":  ";
        repeat += filter.name;
      }
    }
    // A category with no usable filter is left out of the menu, though its empty list stays in the
    // pool.
    if (sublist->GetCount() == 0) continue;
    tCString text = category.name;
    text += u">";
    text += listName;
    // The item's text joins the shown name and the submenu's list name with a ">". With the
    // fallback prefix, a first category "Blur" gives "Blur>FilterCategory_Blur" with the value 1.
    list->Add(text, i + 1);
  }
  if (list->GetCount() > 0) list->Add(AppText(kSeparatorString, u"-"), kNoCommand);
  list->Add(repeat, kRedoLastFilterCommand);
  // This counts the categories the backbone reported, including those skipped above.
  return count;
}

int CDWKMenuSources::SwitchLanguage(int value) {
  CDWKApp* app = Program();
  return app ? app->SwitchLanguage(static_cast<uint32_t>(value)) : 0;
}

int CDWKMenuSources::IsCommandShown(int32_t command) {
  return CDWKApp::IsCommandShown(static_cast<uint32_t>(command));
}

// Empty text stands for both a missing shortcut manager and a command without a key.
tCString CDWKMenuSources::GetShortcutText(int32_t command) {
  const CShortcutKeyData* key = m_shortcuts ? m_shortcuts->FindShortcut(command) : nullptr;
  return key ? CTN3ShortcutManager::GetKeyText(key) : tCString();
}
