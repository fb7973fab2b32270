// A collection's contents as a menu: one submenu of items per category.
#include <new>

#include "content/library/ResourceCollection.h"
#include "framework/base/AppResources.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/text/TextList.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kMenuSeparator = 0xB2DFA190u;

// The category's item list, named for the menu manager to find it; null
// when it cannot be made.
CTextList* MakeItemList(int32_t collectionSerial, CTN3ResourceCategory* category) {
  auto* list = new (std::nothrow) CTextList;
  if (!list) return nullptr;
  // The name joins the collection's serial and the category's name, so equal category names in two
  // collections still give different lists: serial 3 and category Inks give TN3RCMG_3_Inks.
  tCString name = u"TN3RCMG_";
  name += tCString(static_cast<int>(collectionSerial));
  name += u"_";
  name += category->GetName();
  list->Clear();
  list->SetName(name);
  list->SetId(category->GetSerial() + CTN3ResourceCollection::kMenuValueOffset);
  for (int i = 0; i < category->GetItemCount(); ++i)
    list->Add(category->GetItem(i)->GetName(), i + CTN3ResourceCollection::kMenuValueOffset);
  return list;
}

}  // namespace

int CTN3ResourceCollection::BuildCategoryMenu(CTextList* list) {
  // The last build's lists leave the pool first, since the new ones may carry the same names. This
  // happens even when the check below then refuses the call.
  ReleaseMenuStrings();
  const CTN3UIManager* ui = GetUIManager();
  if (!ui || !list) return kResultBadParameter;
  EnsureScanned();
  // The separator goes in only after entries the caller already put there, so an empty menu does
  // not begin with one.
  if (list->GetCount() > 0)
    list->Add(ui->GetUIString(static_cast<int>(kMenuSeparator)), static_cast<int>(kMenuSeparator));
  tCAppResources* resources = GetAppResources();
  for (int i = 0; i < m_categories.GetCount(); ++i) {
    CTN3ResourceCategory* category = m_categories[i];
    if (category->GetItemCount() == 0) continue;
    CTextList* items = MakeItemList(m_serial, category);
    if (!items) continue;
    if (items->GetCount() == 0) {
      delete items;
      continue;
    }
    // The text before the > is the category's name and the text after it names the item list:
    // Inks>TN3RCMG_3_Inks for category Inks in collection 3.
    tCString entry = category->GetName();
    entry += u">";
    entry += items->GetName();
    list->Add(entry, category->GetSerial() + kMenuValueOffset);
    // A list the pool refuses is dropped; its entry then opens nothing.
    if (!resources || resources->AddResource(kTextListPool, items)) {
      delete items;
    } else if (m_menuLists.Add(items)) {
      // m_menuLists could not record the list, so ReleaseMenuStrings would not find it later; it
      // is taken out of the pool again at once.
      CResourcePool* pool = resources->GetPool(kTextListPool);
      pool->RemoveAt(pool->IndexOf(items));
    }
  }
  return 0;
}

int CTN3ResourceCollection::ReleaseMenuStrings() {
  tCAppResources* resources = GetAppResources();
  CResourcePool* pool = resources ? resources->GetPool(kTextListPool) : nullptr;
  for (int i = 0; i < m_menuLists.GetCount(); ++i) {
    // The index is looked up afresh for each list, because a removal can shift the others; a list
    // that is not in the pool is skipped.
    const int index = pool ? pool->IndexOf(m_menuLists[i]) : -1;
    if (index >= 0) pool->RemoveAt(index);
  }
  m_menuLists.RemoveAll();
  return 0;
}
