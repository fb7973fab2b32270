/*
 * Shows the entries of a text list as a row of segments, drawn as icons or as texts, and keeps one
 * of them selected. Build resolves the lists and the background, then BuildItems fills the
 * background; each segment widget carries its index and its choice value in user values, which
 * clicks, lookup and selection read back. A click, a value from the owner and a popup menu choice
 * all end in SetSelection, and the two made by the user are also reported to the owner. Build has
 * to find m_background before segments can be made or shaded.
 */
#include "ui/kit/TypeControl.h"

#include <cmath>
#include <new>

#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImageList.h"
#include "framework/text/TextList.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetWatch.h"
#include "ui/kit/Button.h"
#include "ui/kit/ChoiceControlStyle.h"
#include "ui/kit/ChoiceMenu.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/ModalPointerLoop.h"

namespace {

// The room a segment's text leaves at its sides.
constexpr int kTextMargin = 6;
constexpr SLabelRows kTextRows{8, 7, 6};

CTextList* FindTextList(int id) { return CTextList::FindOrLoad(id, nullptr, nullptr, nullptr); }

tCString InterfaceString(int id) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id);
  return text;
}

}  // namespace

CTN3TypeControl::CTN3TypeControl() { m_kind = kControlKindType; }

CTN3TypeControl::~CTN3TypeControl() { DeleteItems(); }

// Frees the buttons, which this control owns through m_items. The segment widgets are children of
// the background, and BuildItems removes them separately.
void CTN3TypeControl::DeleteItems() {
  for (int i = 0; i < m_items.GetCount(); ++i) delete m_items[i];
  m_items.RemoveAll();
}

void CTN3TypeControl::SetUpNameLabel() {
  auto* label = dynamic_cast<CTxWidget*>(m_widget->FindChildById(kNameLabelId));
  if (!label) return;
  tCString name = InterfaceString(m_controlId);
  if (IsPlaceholderText(name)) name = tCString();
  // An empty name gets no colon, and back() needs the emptiness test before it. "Type" becomes
  // "Type:", while "Type:" stays as it is.
  if (!name.IsEmpty() && name.View().back() != u':') name += u":";
  label->SetText(name, 1, 0);
}

int CTN3TypeControl::Build(int64_t buildValue) {
  const auto* data = PointerOf<const CTN3TypeControlData>(buildValue);
  if (!data) return kResultBadParameter;
  m_textListId = data->textListId;
  CTextList* texts = FindTextList(m_textListId);
  if (!texts) return kResultCreateFailed;
  m_imageListId = data->imageListId;
  tCImageList* images = nullptr;
  // Without its icons the control shows the texts; the list, and with it
  // the popup menu, stays.
  if (m_imageListId == -1 || !(images = GetImageListResource(m_imageListId, nullptr, nullptr)))
    m_useImages = 0;
  m_background = m_widget->FindChildById(kBackgroundId);
  if (!m_background) return kResultCreateFailed;
  // The segments share the background's width: a control given less room
  // than its resource holds them within what it shows.
  const int room = m_widget->GetWidth() - m_background->GetFrame().left;
  // With a control 200 wide and the background starting at 60, the room is 140, so a background of
  // 160 shrinks to 140. This has to come before BuildItems, which divides the background's width
  // among the segments.
  if (room > 0 && room < m_background->GetWidth())
    m_background->SetWidth(static_cast<float>(room), 0);
  m_background->SetRightDownHandler(OnMenuPress, reinterpret_cast<intptr_t>(this));
  // The control's own widget may take no presses: the right ones reach the
  // background only when its ancestors let them through.
  m_background->EnableEvents(m_background->GetEventMask(), 1);
  SetUpNameLabel();
  Restyle(0);
  BuildItems(texts, images);
  return 0;
}

int CTN3TypeControl::Restyle(int present) {
  auto* background = dynamic_cast<CImWidget*>(m_background);
  return background ? RestyleChoiceSkin(background, kSkinId, present) : 0;
}

int CTN3TypeControl::SetTint(uint32_t colour, int) {
  return TintChoiceShading(m_background, colour);
}

// Compares the index stored in the segment widget, not the array position. An index that no
// segment carries, such as the initial -1, gives null.
CTN2Button* CTN3TypeControl::FindItem(int index) const {
  for (int i = 0; i < m_items.GetCount(); ++i) {
    CWidget* segment = m_items[i]->GetWidget();
    if (segment && segment->GetUserValue(kIndexSlot) == index) return m_items[i];
  }
  return nullptr;
}

CWidget* CTN3TypeControl::AddSegment(int index, int width, int x, CTextList* texts,
                                     tCImageList* images, int* result) {
  CWidget* segment =
      CWidget::CreateFromResource(m_useImages ? kIconSegmentId : kTextSegmentId, nullptr, nullptr);
  // Until AddChild succeeds the segment belongs to this method and is deleted here; when the
  // resource did not load, deleting null does nothing.
  if (!segment || m_background->AddChild(segment, 0) != 0) {
    delete segment;
    *result = kResultCreateFailed;
    return nullptr;
  }
  // In icon mode SetSelection also takes this value as the string id of the selected choice's
  // name.
  segment->SetUserValue(kChoiceValueSlot, texts->GetValue(index));
  segment->SetUserValue(kIndexSlot, index);
  segment->SetWidth(static_cast<float>(width), 0);
  segment->SetX(static_cast<float>(x), 0);
  if (m_useImages) {
    if (auto* icon = dynamic_cast<CImWidget*>(segment->FindChildById(kIconId))) {
      icon->SetImageList(images);
      icon->SelectImage(index, 1, 0);
    }
  } else if (auto* text = dynamic_cast<CTxWidget*>(segment->FindChildById(kTextId))) {
    text->SetTextList(texts);
    text->SelectText(index, 1, 0);
    FitLabel(text, width - kTextMargin, kTextRows);
  }
  return segment;
}

int CTN3TypeControl::BindItem(CWidget* segment, CTextList* texts) {
  auto* button = new (std::nothrow) CTN2Button();
  if (!button) return kResultCreateFailed;
  if (m_useImages) button->SetToolTipText(texts->Select(segment->GetUserValue(kIndexSlot)));
  // m_items holds only buttons that were both created and added. After either failure the button
  // is freed here, while its segment widget stays in the background.
  if (button->Create(segment, this, 0, -1) != 0 || m_items.Add(button) != 0) {
    delete button;
    return kResultCreateFailed;
  }
  segment->EnableEvents(segment->GetEventMask(), 1);
  return 0;
}

int CTN3TypeControl::BuildItems(CTextList* texts, tCImageList* images) {
  if (!m_background) return 0;
  if (!texts && !(texts = FindTextList(m_textListId))) return kResultCreateFailed;
  if (m_useImages && !images && !(images = GetImageListResource(m_imageListId, nullptr, nullptr)))
    return kResultCreateFailed;
  const int count = texts->GetCount();
  // Tested before anything is removed, so a list that is too long leaves the present segments as
  // they are.
  if (count > kMostSegments) return 0;
  // The buttons refer to the segment widgets, so they go before the background deletes its
  // children.
  DeleteItems();
  if (const int result = m_background->DeleteAllChildren(0)) return result;
  // The separators between the segments take a pixel each of the width.
  int remaining = m_background->GetWidth() - count + 1;
  int x = 0;
  // Each segment takes an equal share of what is left, so rounding never adds up to a gap at the
  // end. With a width of 100 and three choices, 98 pixels remain after two separators: 98 / 3
  // gives 33, 65 / 2 = 32.5 gives 32, and the last takes 33.
  for (int i = 0; i < count; ++i) {
    // Halves go to the even width, as the segments' widths are shared out.
    const int width =
        static_cast<int>(std::nearbyint(static_cast<double>(remaining) / (count - i)));
    remaining -= width;
    int result = 0;
    CWidget* segment = AddSegment(i, width, x, texts, images, &result);
    if (!segment) return result;
    x = segment->GetFrame().right;
    // Separators stand only between segments. One that cannot be made is left out without failing
    // the build, and the next segment then starts right at the edge of this one.
    if (i + 1 < count) {
      CCoWidget* separator = CCoWidget::CreateFromResource(kSeparatorId, nullptr, nullptr);
      if (separator && m_background->AddChild(separator, 0) == 0) {
        separator->SetX(static_cast<float>(x), 0);
        x += separator->GetWidth();
      } else {
        delete separator;
      }
    }
    if (const int bound = BindItem(segment, texts)) return bound;
  }
  return 0;
}

// Moves the selection without telling the owner; callers that act for the user send
// kMessageValueChosen themselves. An unknown index leaves both the old selection and its shading
// in place.
int CTN3TypeControl::SetSelection(int index, int present) {
  CTN2Button* item = FindItem(index);
  if (!item) return 0;
  m_selectedIndex = index;
  CWidget* segment = item->GetWidget();
  // Icons do not spell out the choice, so its name goes into a separate label, which is emptied
  // when the name is only a placeholder.
  if (m_useImages) {
    if (auto* label = dynamic_cast<CTxWidget*>(m_widget->FindChildById(kSelectionLabelId))) {
      tCString name = InterfaceString(segment->GetUserValue(kChoiceValueSlot));
      if (IsPlaceholderText(name)) name = tCString();
      label->SetText(name, 1, 0);
    }
  }
  ShadeAllBut(m_background, segment);
  if (present) m_widget->Present();
  return 0;
}

int CTN3TypeControl::HandleControlMessage(uint32_t code, tCCmdTarget* sender, int64_t payload,
                                          int) {
  switch (code) {
    case kMessageLeftClicked: {
      const auto* button = dynamic_cast<CTN2Control*>(sender);
      if (!button || !button->GetWidget()) return 0;
      const int index = button->GetWidget()->GetUserValue(kIndexSlot);
      SetSelection(index, 1);
      float chosen = static_cast<float>(index);
      // The payload points to a local variable, so the receiver has to read the value during the
      // call and must not keep the pointer.
      SendToOwner(kMessageValueChosen, PayloadOf(&chosen));
      return 0;
    }
    case kMessageValue:
      // The index travels as a float and is rounded to the nearest integer. Nothing is sent back,
      // so the owner does not hear its own value as a choice of the user.
      SetSelection(static_cast<int>(std::lround(*PointerOf<float>(payload))), 0);
      return 0;
    case kMessageMenuChoice: {
      CTextList* texts = FindTextList(m_textListId);
      const int32_t menuId = CTN3MenuManager::MenuIdOfSender(sender);
      // The menu was opened under the text list's id, so a choice from a menu with another id
      // changes nothing here.
      if (!texts || menuId != m_textListId) return kResultHandled;
      const auto value = static_cast<int32_t>(payload & 0xFFFFFFFF);
      // The menu reports the entry's value, while selection and owner work with indexes. With
      // values 40, 50 and 60, a choice of 50 selects index 1; if a value occurs twice, the first
      // entry wins.
      for (int i = 0; i < texts->GetCount(); ++i) {
        if (texts->GetValue(i) != value) continue;
        SetSelection(i, 0);
        float chosen = static_cast<float>(i);
        SendToOwner(kMessageValueChosen, PayloadOf(&chosen));
        break;
      }
      return kResultHandled;
    }
    default:
      return 0;
  }
}

int CTN3TypeControl::OnMenuPress(intptr_t data, CWidget* widget, CWidget** handled, tCPoint) {
  *handled = widget;
  auto* control = reinterpret_cast<CTN3TypeControl*>(data);
  // The loop below runs until the press ends, and the control or the widget may be gone by then.
  // Both guards are therefore taken before it, and control is not dereferenced until they have
  // been checked.
  const Handle handle(control);
  const CWidgetWatch watch(widget);
  const CModalPointerLoop::SEnd end =
      CModalPointerLoop::Run(widget, CModalPointerLoop::kRightButton);
  if (!handle.Get() || !watch.IsAlive() || !end.released || control->m_textListId == 0)
    return end.result;
  tCPoint pointer;
  if (CAppBase* app = GetApp()) app->GetCursorPos(pointer);
  widget->RootToLocalPoint(pointer);
  // The right and bottom edges lie outside: in a widget 140 wide, x may run from 0 to 139. A
  // release elsewhere opens no menu.
  if (pointer.x < 0 || pointer.y < 0 || pointer.x >= widget->GetWidth() ||
      pointer.y >= widget->GetHeight())
    return end.result;
  CTextList* texts = FindTextList(control->m_textListId);
  if (!texts) return end.result;
  const int selected = control->m_selectedIndex;
  // Stays empty while nothing is selected or the index lies beyond the list, and the menu then
  // gets no entry to check.
  std::optional<int> checked;
  if (selected >= 0 && selected < texts->GetCount()) checked = texts->GetValue(selected);
  OpenChoiceMenu(texts, control->m_textListId, checked, control);
  return end.result;
}
