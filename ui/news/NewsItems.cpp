// The news pane's item list: one box per news item, stacked in the
// scrolling content.
#include "framework/base/Result.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/TxWidget.h"
#include "ui/kit/Button.h"
#include "ui/kit/ScrollBar.h"
#include "ui/manager/UIManager.h"
#include "ui/news/News.h"
#include "update/NewsBundle.h"
#include "update/NewsCommands.h"

namespace {

// The keyword that shows an item's otherwise hidden mark.
constexpr tChar kKeyword[] = u"BRAMO";
// Room around an item's label.
constexpr int kLabelMargin = 20;

}  // namespace

// The old items go first, so a second bundle replaces the list. An item that AddItem cannot build
// does not stop the ones after it.
int CTN3News::ParseMarkup(const CTN3NewsBundle& bundle, int present) {
  ClearItems(0);
  if (m_listContent)
    for (const SNewsItem& item : ParseNewsMarkup(bundle.newsText)) AddItem(item);
  return LayoutItems(present);
}

// Needs m_listContent, which ParseMarkup has tested.
int CTN3News::AddItem(const SNewsItem& item) {
  CWidget* box = CCoWidget::CreateFromResource(kItemResource, nullptr, nullptr);
  if (!box) return kResultResourceNotFound;
  // Until AddChild succeeds the box belongs to this method; afterwards the list content owns it
  // and m_itemWidgets merely refers to it.
  if (m_listContent->AddChild(box, 0)) {
    delete box;
    return kResultCreateFailed;
  }
  if (const int result = m_itemWidgets.Add(box)) return result;
  if (auto* coloured = dynamic_cast<CCoWidget*>(box)) coloured->SetColour(item.backColour, 0);
  // Searching an upper-case copy finds the keyword in any casing, while the label keeps the item's
  // own text.
  tCString upper = item.text;
  upper.MakeUpper();
  if (upper.View().find(kKeyword) != std::u16string_view::npos)
    if (CWidget* mark = box->FindChildById(kItemKeywordChildId)) mark->SetVisible(1, 0);
  auto* label = dynamic_cast<CTxWidget*>(box->FindChildById(kItemLabelId));
  if (!label) return 0;
  // The width comes first because the text height is measured for it. A box 300 wide gives a label
  // of 280; a text 45 high then makes the box 65.
  label->SetWidth(static_cast<float>(box->GetWidth() - kLabelMargin), 0);
  label->SetColour(item.textColour, 0);
  label->SetText(item.text, 0, 0);
  const int height = label->GetRenderer().GetTextHeight(item.text, label->GetWidth());
  if (height > 0) label->SetHeight(static_cast<float>(height), 0);
  box->SetHeight(static_cast<float>(label->GetHeight() + kLabelMargin), 0);
  int32_t command = 0;
  if (!item.command.IsEmpty()) {
    CTN3UIManager* manager = GetUIManager();
    // A name that is not among the permitted commands leaves the stored command at 0.
    const int id = manager ? manager->FindCommandByName(item.command) : -1;
    // Only the commands news may run are kept with the item.
    if (IsNewsItemCommand(static_cast<uint32_t>(id))) command = id;
  }
  if (!item.address.IsEmpty() || !item.command.IsEmpty())
    m_itemButtons.Bind<CTN2Button>(label, this, 0, kItemLabelId);
  // The count after adding is the address's position from 1, as OnItemClick expects.
  if (!item.address.IsEmpty() && m_itemAddresses.Add(item.address) == 0)
    label->SetUserValue(0, m_itemAddresses.GetCount());
  label->SetUserValue(1, command);
  return 0;
}

int CTN3News::ClearItems(int present) {
  // The buttons are bound to labels inside the boxes, so they go before the boxes are deleted.
  m_itemButtons.Clear();
  m_itemAddresses.RemoveAll();
  m_itemWidgets.RemoveAll();
  if (m_listContent) m_listContent->DeleteAllChildren(present);
  return 0;
}

int CTN3News::LayoutItems(int present) {
  if (!m_listContent) return 0;
  int y = 0;
  const int count = m_itemWidgets.GetCount();
  for (int i = 0; i < count; ++i) {
    CWidget* item = m_itemWidgets[i];
    if (!item) continue;
    item->SetY(static_cast<float>(y), 0);
    // A gap of one separates neighbours, with none after the last: a box ending at 65 puts the
    // next at 66.
    y = item->GetFrame().bottom + (i + 1 < count ? 1 : 0);
  }
  m_listContent->SetY(0.0f, 0);
  m_listContent->SetHeight(static_cast<float>(y), 0);
  // The thumb is updated after the content has its new height and position.
  if (m_scrollBar) {
    m_scrollBar->UpdateThumbSize(0);
    m_scrollBar->SyncThumbToContent(0);
  }
  if (present) m_listContent->Present();
  return 0;
}
