/*
 * Makes, names, places and removes the swatch widgets and fits the scrolling content to them. Each
 * swatch has a button in one of two vectors and a widget in m_content, whose user values hold the
 * swatch's id and its list; lookup and removal depend on both. Adding a widget does not place it,
 * so a call to Relayout must follow. Relayout puts the local swatches above the global ones and
 * passes the total height to SetContentHeight, which corrects the scroll position and the scroll
 * bar.
 */
#include <algorithm>
#include <memory>
#include <new>

#include "content/library/SwatchManager.h"
#include "framework/base/Result.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/TxWidget.h"
#include "ui/kit/Button.h"
#include "ui/kit/ScrollBar.h"
#include "ui/kit/WidgetDecorations.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/PaneText.h"
#include "ui/panes/SwatchPane.h"

namespace {

// A name's sizes, largest first, and where a shrunk name stands.
constexpr float kNameSize = 14.0f;
// The smallest size from which one more step down is taken, so a name can end at 9. From 14 that
// is five steps, 13, 12, 11, 10 and 9, so this bound ends the loop before kMostShrinkSteps does.
constexpr float kSmallestShrink = 10.0f;
constexpr int kMostShrinkSteps = 6;
constexpr int kNameTop = 5;
constexpr int kNameOpacity = 200;
constexpr int kUnnamedOpacity = 80;
constexpr int kChipLeft = 5;
// The width of a swatch as a fraction of the content's: a whole row, or a
// fifth for a grid cell.
constexpr float kRowWidth = 1.0f;
// Goes with kGridColumns: five cells of 0.2 fill the content's width, and changing one calls for
// changing the other.
constexpr float kCellWidth = 0.2f;

// Smaller text starts lower in the row: sizes 9 and 10 stand at 9, 11 and 12 at 7, and 13 at 6. An
// unshrunk name uses kNameTop instead.
int ShrunkNameTop(float size) {
  if (size <= 10.0f) return 9;
  if (size <= 12.0f) return 7;
  return 6;
}

void SetRelativeWidth(CWidget* widget, float fraction) {
  SWidgetAxis axis = widget->GetAxis(kAxisX);
  axis.size = fraction;
  axis.sizeRelative = 1;
  axis.sizeFromParent = 0;
  widget->SetAxis(kAxisX, axis);
  // The layout is brought up to date at once because Relayout reads the widget's width right after
  // this call.
  widget->UpdateLayout(0);
}

bool IsNamed(const CTN3SwatchInfo& swatch) {
  // The manager's placeholder text counts as no name, just like an empty string.
  return swatch.name.GetLength() && swatch.name != tCString(CTN3SwatchInfo::kNoName);
}

}  // namespace

std::vector<std::unique_ptr<CTN2Button>>* CTN3SwatchPane::GetControlList(int list) {
  if (list == CTN3SwatchManager::kListGlobal) return &m_globalControls;
  if (list == CTN3SwatchManager::kListLocal) return &m_localControls;
  return nullptr;
}

CTN2Button* CTN3SwatchPane::FindSwatchControl(int id) {
  for (auto* controls : {&m_globalControls, &m_localControls})
    for (const auto& control : *controls)
      if (control->GetWidget() && control->GetWidget()->GetUserValue(0) == id) return control.get();
  return nullptr;
}

void CTN3SwatchPane::ShowName(CWidget* widget, const CTN3SwatchInfo& swatch) {
  auto* label = dynamic_cast<CTxWidget*>(widget->FindChildById(kNameId));
  if (!label) return;
  if (!IsNamed(swatch)) {
    label->SetText(PaneText(kUnnamedString), 1, 0);
    label->SetOpacity(kUnnamedOpacity, 0);
    return;
  }
  // The label may still be shrunk from an earlier name, so it goes back to full size before its
  // width is measured.
  label->SetPointSize(kNameSize, 1, 0);
  label->SetText(swatch.name, 1, 0);
  label->SetOpacity(kNameOpacity, 0);
  // The room is taken from the content, not from the widget, which may be only a grid cell a fifth
  // as wide. With a content 200 wide, a name may take 165.
  const int room = (m_content ? m_content->GetWidth() : widget->GetWidth()) - kNameRoom;
  if (label->GetWidth() <= room) {
    label->SetY(static_cast<float>(kNameTop), 0);
    return;
  }
  float size = kNameSize;
  // The width is measured again after each step. A name that first fits at 12 points takes two
  // steps and then stands at 7 from the top.
  for (int step = 0; step < kMostShrinkSteps && size >= kSmallestShrink && label->GetWidth() > room;
       ++step) {
    size -= 1.0f;
    label->SetPointSize(size, 1, 0);
  }
  label->SetY(static_cast<float>(ShrunkNameTop(size)), 0);
}

int CTN3SwatchPane::UpdateSwatchWidget(const CTN3SwatchInfo* swatch, CTN2Button* control) {
  if (!swatch) return 0;
  if (!control) control = FindSwatchControl(swatch->id);
  CWidget* widget = control ? control->GetWidget() : nullptr;
  if (!widget) return 0;
  ShowName(widget, *swatch);
  if (auto* chip = dynamic_cast<CCoWidget*>(widget->FindChildById(kChipId)))
    chip->SetColour(swatch->colour, 0);
  return 0;
}

int CTN3SwatchPane::AddSwatchWidget(const CTN3SwatchInfo* swatch) {
  if (!swatch) return kResultBadParameter;
  auto* controls = GetControlList(swatch->list);
  if (!controls) return kResultBadParameter;
  if (!m_content) return kResultCreateFailed;
  std::unique_ptr<CWidget> widget(CWidget::CreateFromResource(kSwatchId, nullptr, nullptr));
  if (!widget) return kResultCreateFailed;
  widget->SetUserValue(0, swatch->id);
  widget->SetUserValue(1, swatch->list);
  // Declared after the widget, so on an early return the control is destroyed first, while the
  // widget it was created on still exists.
  std::unique_ptr<CTN2Button> control(new (std::nothrow) CTN2Button());
  if (!control || control->Create(widget.get(), this, 0, -1)) return kResultCreateFailed;
  CTN3UIManager* manager = GetUIManager();
  if (manager && manager->GetSetting3F8B())
    AddTextureEffect(widget->FindChildById(kChipId), kChipTexture, 0);
  if (m_content->AddChild(widget.get(), 0)) return kResultCreateFailed;
  // The content owns the widget from here on, so the local pointer must let go of it.
  widget.release();
  // The control is passed along because it is not in its list yet and a lookup by id would not
  // find it.
  UpdateSwatchWidget(swatch, control.get());
  controls->push_back(std::move(control));
  return 0;
}

int CTN3SwatchPane::RemoveSwatchWidgets(int id, int list, int present, int relayout) {
  auto drop = [this](std::unique_ptr<CTN2Button>& control) {
    // The widget's pointer is fetched before the control goes, since it can be had only through
    // the control. The control is destroyed first because it refers to the widget.
    CWidget* widget = control->GetWidget();
    control.reset();
    if (widget && m_content) m_content->DeleteChild(widget, 0);
  };
  if (list == CTN3SwatchManager::kOneSwatch) {
    CTN2Button* found = FindSwatchControl(id);
    if (!found) return 0;
    // The caller gives only the swatch's id here, so the list comes from the widget's second user
    // value, set when it was added.
    auto* controls = GetControlList(found->GetWidget()->GetUserValue(1));
    if (!controls) return 0;
    const auto at = std::find_if(controls->begin(), controls->end(),
                                 [found](const auto& control) { return control.get() == found; });
    drop(*at);
    // Dropping leaves a null entry behind. It must be erased before the next lookup, because
    // FindSwatchControl uses each entry without a null test.
    controls->erase(at);
  } else if (auto* controls = GetControlList(list)) {
    for (auto& control : *controls) drop(control);
    controls->clear();
  } else {
    return kResultBadParameter;
  }
  // Callers that change several lists pass 0 here and run one layout themselves at the end.
  return relayout ? Relayout(present) : 0;
}

int CTN3SwatchPane::RemoveLists(int lists, int present) {
  for (int list : {CTN3SwatchManager::kListGlobal, CTN3SwatchManager::kListLocal})
    if (lists == list || lists == CTN3SwatchManager::kListBoth) RemoveSwatchWidgets(-1, list, 0, 0);
  return Relayout(present);
}

int CTN3SwatchPane::RebuildLists(int lists, int present) {
  CTN3SwatchManager* swatches = Swatches();
  for (int list : {CTN3SwatchManager::kListGlobal, CTN3SwatchManager::kListLocal}) {
    if (lists != list && lists != CTN3SwatchManager::kListBoth) continue;
    const CTN3SwatchManager::SwatchList* source = swatches ? swatches->GetList(list) : nullptr;
    // This test comes before the removal, so a list without a source keeps the widgets it has.
    if (!source || !GetControlList(list)) break;
    RemoveSwatchWidgets(-1, list, 0, 0);
    // A swatch that cannot be shown leaves the others.
    for (int i = 0; i < source->GetCount(); ++i) AddSwatchWidget((*source)[i]);
  }
  return Relayout(present);
}

CWidget* CTN3SwatchPane::GetListHeader(int headerId) {
  if (!m_content) return nullptr;
  for (int i = 0; i < m_content->GetChildCount(); ++i)
    if (CWidget* child = m_content->GetChildAt(i); child && child->GetId() == headerId)
      return child;
  std::unique_ptr<CWidget> header(CWidget::CreateFromResource(headerId, nullptr, nullptr));
  // A header the content does not take is freed by its owning pointer. One that is taken stays in
  // the content and is found by the search above next time, so its add button is bound only once.
  if (!header || m_content->AddChild(header.get(), 0)) return nullptr;
  if (CWidget* add = header->FindChildById(kHeaderAddId))
    m_controls.Bind<CTN2Button>(add, this, 0, -1);
  return header.release();
}

int CTN3SwatchPane::Relayout(int present) {
  if (!m_content) return 0;
  // Both headers are hidden first and shown again only for lists that have swatches, so the header
  // of a list that became empty disappears and takes no height.
  for (const int headerId : {kLocalHeaderId, kGlobalHeaderId})
    if (CWidget* header = m_content->FindChildById(headerId)) header->SetVisible(0, 0);
  int y = 0;
  const struct {
    int list;
    int headerId;
  } lists[] = {{CTN3SwatchManager::kListLocal, kLocalHeaderId},
               {CTN3SwatchManager::kListGlobal, kGlobalHeaderId}};
  for (const auto& part : lists) {
    auto& controls = *GetControlList(part.list);
    if (controls.empty()) continue;
    if (CWidget* header = GetListHeader(part.headerId)) {
      header->SetVisible(1, 0);
      header->SetY(static_cast<float>(y), 0);
      y += header->GetHeight();
    }
    int x = 0;
    int inRow = 0;
    for (const auto& control : controls) {
      CWidget* widget = control->GetWidget();
      CWidget* label = widget ? widget->FindChildById(kNameId) : nullptr;
      CWidget* chip = widget ? widget->FindChildById(kChipId) : nullptr;
      // A widget without its label or chip is passed over and takes up no space.
      if (!widget || !label || !chip) continue;
      auto* text = dynamic_cast<CTxWidget*>(label);
      if (m_displayMode == kRows) {
        control->SetToolTipText(tCString());
        label->SetVisible(1, 0);
        SetRelativeWidth(widget, kRowWidth);
        chip->SetX(static_cast<float>(kChipLeft), 0);
        widget->SetPosition(0.0f, static_cast<float>(y), 0);
        y = widget->GetFrame().bottom;
        continue;
      }
      label->SetVisible(0, 0);
      control->SetToolTipText(text ? text->GetText() : tCString());
      SetRelativeWidth(widget, kCellWidth);
      chip->SetX(static_cast<float>((widget->GetWidth() - chip->GetWidth()) / 2), 0);
      // The wrap happens only when a further cell arrives, so exactly five swatches do not open an
      // empty row. With seven cells 40 wide and 30 high, the sixth goes to x 0, y 30 and the
      // seventh to x 40.
      if (inRow == kGridColumns) {
        x = 0;
        inRow = 0;
        y += widget->GetHeight();
      }
      widget->SetPosition(static_cast<float>(x), static_cast<float>(y), 0);
      x += widget->GetWidth();
      ++inRow;
    }
    // The last row has not been added to the height yet. In the example of seven cells, y stands
    // at 30 and becomes 60 here.
    if (m_displayMode == kGrid && inRow) y += controls.back()->GetWidget()->GetHeight();
  }
  return SetContentHeight(y, present);
}

int CTN3SwatchPane::SetContentHeight(int height, int present) {
  if (!m_content || !m_view) return 0;
  m_content->SetHeight(static_cast<float>(height), 0);
  const tCRect frame = m_content->GetFrame();
  // Content that ends above the view's bottom is pulled down until both ends meet: 500 high at
  // -250 in a view of 300 moves to -200. Content of 200 would land at 100 this way, so the next
  // step puts its top back to 0.
  if (frame.bottom < m_view->GetHeight())
    m_content->SetY(static_cast<float>(m_view->GetHeight() - height), 0);
  if (m_content->GetFrame().top > 0) m_content->SetY(0.0f, 0);
  if (m_scrollBar) {
    m_scrollBar->ClampContentPosition(0);
    m_scrollBar->UpdateThumbSize(0);
  }
  if (present) m_content->Present();
  return 0;
}

int CTN3SwatchPane::ScrollIntoView(int id, CTN2Button* control, int present) {
  if (!control) control = FindSwatchControl(id);
  CWidget* widget = control ? control->GetWidget() : nullptr;
  if (!widget || !m_content || !m_view) return 0;
  // The swatch's frame in the view: the content's offset plus its own.
  const int top = m_content->GetFrame().top + widget->GetFrame().top;
  const int bottom = m_content->GetFrame().top + widget->GetFrame().bottom;
  const int viewHeight = m_view->GetHeight();
  if (top < 0 || bottom > viewHeight) {
    const float contentTop = static_cast<float>(m_content->GetFrame().top);
    // The top is tested first, so a swatch taller than the view shows its beginning. For the other
    // case, take a view of 300 and content at -100: a swatch from 380 to 420 ends at 320 in the
    // view, so the content moves up 20, to -120.
    if (top < 0)
      m_content->SetY(contentTop - static_cast<float>(top), 0);
    else
      m_content->SetY(contentTop - static_cast<float>(bottom - viewHeight), 0);
    if (m_scrollBar) m_scrollBar->SyncThumbToContent(0);
  }
  // A swatch just added shows whether or not the content moved.
  if (present) m_content->Present();
  return 0;
}
