#include "app/DWKMenuSources.h"

#include <algorithm>
#include <new>

#include "app/DWKApp.h"
#include "framework/base/AppResources.h"
#include "framework/text/TextList.h"
#include "plugins/PSFilterPluginManager.h"
#include "plugins/PluginMenuRecords.h"
#include "settings/shortcuts/ShortcutManager.h"

namespace {

constexpr int kNoCommand = static_cast<int>(0xB2DFA190u);
constexpr int kDetectLanguageCommand = static_cast<int>(0xB2DFA111u);
// The generated submenu of a filter category.
constexpr int kFirstFilterCategoryList = 0x17000000;

// The pooled list of the category's submenu, emptied; null when it cannot
// be had.
CTextList* CategoryList(int category) {
  const int id = kFirstFilterCategoryList + category;
  tCAppResources* resources = GetAppResources();
  if (!resources) return nullptr;
  if (auto* list = static_cast<CTextList*>(resources->FindResourceById(kTextListPool, id))) {
    list->Clear();
    return list;
  }
  auto* list = new (std::nothrow) CTextList();
  if (!list) return nullptr;
  list->SetId(id);
  tCString name(u"Filter category ");
  name += tCString(category);
  list->SetName(name);
  return resources->AddResource(kTextListPool, list) ? nullptr : list;
}

// The category's filters into its list: 0, or the first failure.
int FillCategory(int category, const SFilterCategoryEntry& info, CTextList& list) {
  for (int i = 0; i < info.filterCount; ++i) {
    SFilterEntry filter;
    filter.category = category;
    filter.filter = i;
    tCCmdTarget::GetBackboneTarget()->QueryBackbone(CPSFilterPluginManager::kMessageFilterInfo,
                                                    nullptr, PayloadOf(&filter));
    if (filter.id < 0) continue;
    if (const int result = list.Add(filter.name, filter.id)) return result;
  }
  return 0;
}

CDWKApp* Program() { return dynamic_cast<CDWKApp*>(GetApp()); }

}  // namespace

int CDWKMenuSources::FillLanguageMenu(CTextList* list) {
  CDWKApp* app = Program();
  if (!app || app->ListLanguages(list)) return 0;
  // The automatic entry, when listed, comes first, with a separator before
  // the languages when there are any.
  const int count = list->GetCount();
  const bool detect = count > 0 && list->GetValue(0) == kDetectLanguageCommand;
  return detect ? std::max(count - 2, 0) : count;
}

int CDWKMenuSources::FillFilterMenu(CTextList* list) {
  tCCmdTarget* backbone = tCCmdTarget::GetBackboneTarget();
  if (!list || !backbone) return 0;
  int count = 0;
  backbone->QueryBackbone(CPSFilterPluginManager::kMessageCategoryCount, nullptr,
                          PayloadOf(&count));
  if (count < 1) return 0;
  list->Clear();
  int listed = 0;
  for (int i = 0; i < count; ++i) {
    SFilterCategoryEntry info;
    info.category = i;
    backbone->QueryBackbone(CPSFilterPluginManager::kMessageCategoryInfo, nullptr,
                            PayloadOf(&info));
    CTextList* sublist = info.filterCount > 0 ? CategoryList(i) : nullptr;
    if (!sublist || FillCategory(i, info, *sublist)) continue;
    // "+" keeps a category whose name begins with a mark as it is.
    tCString text(u"+");
    text += info.name;
    text += u">";
    text += sublist->GetName();
    if (list->Add(text, kNoCommand)) break;
    ++listed;
  }
  return listed;
}

int CDWKMenuSources::SwitchLanguage(int value) {
  CDWKApp* app = Program();
  return app ? app->SwitchLanguage(static_cast<uint32_t>(value)) : 0;
}

int CDWKMenuSources::IsCommandShown(int32_t command) {
  return CDWKApp::IsCommandShown(static_cast<uint32_t>(command));
}

tCString CDWKMenuSources::GetShortcutText(int32_t command) {
  const CShortcutKeyData* key = m_shortcuts ? m_shortcuts->FindShortcut(command) : nullptr;
  return key ? CTN3ShortcutManager::GetKeyText(key) : tCString();
}
