/*
 * Builds the controls for the current tool's settings from the records it lists, and carries
 * values both ways between them. Rebuild queries the records, OrderForLayout sorts them, and
 * LayOut places the widgets that CreatePropertyControl makes and binds. A user's change goes
 * through AcceptedValue and SetToolValue to the tool; a change from elsewhere reaches the control
 * through SetControlValue. The pane owns the controls in m_properties while the body widget holds
 * their widgets, so a control has to go before the widget it points into.
 */
#include "ui/panes/ToolSettingsPane.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/base/Result.h"
#include "framework/text/TextList.h"
#include "framework/app/App.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/Widget.h"
#include "tools/base/SprayShadowSettings.h"
#include "tools/base/ToolProperty.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/DialControl.h"
#include "ui/kit/FontSize.h"
#include "ui/kit/PopupListControl.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/ShadowSettings.h"
#include "ui/kit/ToggleControl.h"
#include "ui/kit/TypeControl.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/StickerSheetListControl.h"

namespace {

// The layout's spacing: the dials' left column, the gaps between rows.
constexpr int kLeftColumn = 5;
// Left below each row of dials; the other kinds use kRowGap.
constexpr int kDialRowGap = 5;
constexpr int kRowGap = 10;
// Used only when the first record is not a dial; a leading row of dials starts at 0.
constexpr int kTopGap = 10;
constexpr int kBottomGap = 10;
// A type or font size control's own label leaves room above it.
constexpr int kLabelledShift = 5;

// The build value of a dial or toggle: its title first, so that a dial
// reads the title id from it.
struct SPropertyPair {
  int32_t id;
  int32_t kind;
};

// The notice must not be null. A widget that is no text widget keeps its content but is still made
// visible.
void ShowNotice(CWidget* notice) {
  auto* label = dynamic_cast<CTxWidget*>(notice);
  CAppBase* app = GetApp();
  if (label && app) {
    tCString text;
    app->GetString(text, CTN3ToolSettingsPane::kNoticeId);
    label->SetText(text, 1, 0);
  }
  notice->SetVisible(1, 0);
}

CBackdrop* BackdropOf(CWidget* widget) {
  return widget ? dynamic_cast<CBackdrop*>(widget->GetBackdrop()) : nullptr;
}

// The records of a list query belong to the pane. This frees them when the query failed or brought
// nothing; otherwise they pass through OrderForLayout and are freed at the end of Rebuild.
void DeleteRecords(tCArray<CToolProperty*>& records) {
  for (int i = 0; i < records.GetCount(); ++i) delete records[i];
  records.RemoveAll();
}

bool IsLeading(int id) {
  return std::find(std::begin(CTN3ToolSettingsPane::kLeadingPropertyIds),
                   std::end(CTN3ToolSettingsPane::kLeadingPropertyIds),
                   id) != std::end(CTN3ToolSettingsPane::kLeadingPropertyIds);
}

// A list that cannot be found counts as 0 entries, so the property stays a type control and does
// not become a popup list.
int ChoiceCount(const CToolProperty& property) {
  CTextList* list = CTextList::FindOrLoad(property.listId, nullptr, nullptr, nullptr);
  return list ? list->GetCount() : 0;
}

// Width rule of a kind: the container's width less this margin, centred;
// -1 keeps the widget's own width.
int WidthMargin(int kind) {
  switch (kind) {
    case CToolProperty::kToggle:
    case CToolProperty::kAction:
    case CToolProperty::kPopupList:
    case CToolProperty::kStickerSheets:
      return 20;
    case CToolProperty::kChoice:
      return 10;
    case CToolProperty::kFontSize:
      return 0;
    default:
      return -1;
  }
}

// A kind without a resource gives 0, and CreatePropertyControl then makes nothing for it.
int ResourceOf(int kind) {
  switch (kind) {
    case CToolProperty::kDial:
      return CTN3ToolSettingsPane::kDialResource;
    case CToolProperty::kToggle:
      return CTN3ToolSettingsPane::kToggleResource;
    case CToolProperty::kAction:
      return CTN3ToolSettingsPane::kButtonResource;
    case CToolProperty::kChoice:
      return CTN3ToolSettingsPane::kTypeResource;
    case CToolProperty::kPopupList:
      return CTN3ToolSettingsPane::kPopupListResource;
    case CToolProperty::kFontSize:
      return CTN3ToolSettingsPane::kFontSizeResource;
    case CToolProperty::kStickerSheets:
      return CTN3StickerSheetListControl::kResource;
    default:
      return 0;
  }
}

}  // namespace

CTN3ToolSettingsPane::CTN3ToolSettingsPane() {
  m_layoutId = kPaneId;
  m_stateTag = kStateTag;
}

CTN3ToolSettingsPane::~CTN3ToolSettingsPane() { m_properties.clear(); }

int CTN3ToolSettingsPane::DestroyWidgets() {
  // The controls point into the widgets about to go.
  m_properties.clear();
  return CTN3ControlPane::DestroyWidgets();
}

// The pointer stays owned by m_properties and is good only until the next rebuild or TakeControl.
CTN2Control* CTN3ToolSettingsPane::FindOtherControl(int id) {
  for (const auto& control : m_properties)
    if (control->GetControlId() == id) return control.get();
  return nullptr;
}

int CTN3ToolSettingsPane::BuildControls(int64_t, int64_t) { return Rebuild(0); }

int CTN3ToolSettingsPane::Refresh(int, int, int64_t, int64_t) { return Rebuild(0); }

int CTN3ToolSettingsPane::OnTintChanged(uint32_t colour) {
  TintControls(colour);
  return 0;
}

// A dial is held to 0..1, so 1.3 becomes 1.0 and -0.2 becomes 0.0, while other kinds keep their
// number, such as 3 for a list entry. NaN is refused before the clamp, which would let it through.
bool CTN3ToolSettingsPane::AcceptedValue(int kind, float* value) {
  if (!value || !std::isfinite(*value)) return false;
  if (kind == CToolProperty::kDial) *value = std::clamp(*value, 0.0f, 1.0f);
  return true;
}

// Takes over the records and leaves listed empty; the caller must delete those returned. Dials
// come first in their listed order, then the rest, but each leading property is put at the very
// front, so several end up reversed. Dial A, toggle T and leading L1, L2 give L2, L1, A, T.
std::vector<CToolProperty*> CTN3ToolSettingsPane::OrderForLayout(
    tCArray<CToolProperty*>& listed) {
  std::vector<CToolProperty*> ordered;
  std::vector<CToolProperty*> rest;
  for (int i = 0; i < listed.GetCount(); ++i) {
    CToolProperty* property = listed[i];
    if (!property) continue;
    // Size dials get no control in this pane. The record is deleted here because it enters neither
    // vector and nobody else would free it.
    if (property->kind == CToolProperty::kSizeDial) {
      delete property;
    } else if (property->kind == CToolProperty::kDial) {
      ordered.push_back(property);
    } else {
      rest.push_back(property);
    }
  }
  // This drops only the pointers. Each remaining record is now held by one of the two vectors.
  listed.RemoveAll();
  for (CToolProperty* property : rest) {
    if (IsLeading(property->id)) {
      ordered.insert(ordered.begin(), property);
    } else {
      ordered.push_back(property);
    }
  }
  return ordered;
}

// Throws away the old controls and builds new ones from the tool's present list, or shows the
// notice when there is none. The present flag is only handed on to ResizeToContent.
int CTN3ToolSettingsPane::Rebuild(int present) {
  CWidget* container = m_body;
  if (!container) return 0;
  tCArray<CToolProperty*> listed;
  const int queried = QueryBackbone(CToolBase::kMessageListProperties, this, PayloadOf(&listed));
  const bool hasSettings = queried == 0 && listed.GetCount() > 0;
  // This empties listed as well, so ordered comes out empty below and no record is freed twice.
  if (!hasSettings) DeleteRecords(listed);
  DeleteControls();
  const std::vector<CToolProperty*> ordered = OrderForLayout(listed);
  CWidget* notice = container->FindChildById(kNoticeId);
  if (hasSettings) {
    if (notice) notice->SetVisible(0, 0);
    LayOut(ordered);
  } else if (notice) {
    ShowNotice(notice);
    // LayOut sets the container's height itself; with only the notice showing it has to be done
    // here, before ResizeToContent.
    container->SetHeight(static_cast<float>(notice->GetFrame().bottom + kBottomGap), 0);
  }
  // The controls were given ids and not the records themselves, so the records can go as soon as
  // the layout is done.
  for (CToolProperty* property : ordered) delete property;
  // Controls just made have not been sent the interface tint yet, so every rebuild sends it again.
  if (CTN3UIManager* manager = GetUIManager()) TintControls(manager->GetInterfaceTint());
  ResizeToContent(present);
  return 0;
}

// Works down the container with y as the top of the next row. Dials fill rows of two columns, and
// every other kind gets a row of its own.
int CTN3ToolSettingsPane::LayOut(const std::vector<CToolProperty*>& ordered) {
  CWidget* container = m_body;
  const int columns[2] = {kLeftColumn, container->GetWidth() / 2};
  // Counted ahead so that the loop can recognise the last dial, which closes its row even when it
  // stands alone.
  const int dials = static_cast<int>(
      std::count_if(ordered.begin(), ordered.end(),
                     [](const CToolProperty* p) { return p->kind == CToolProperty::kDial; }));
  int y = 0;
  int column = 0;
  int dialsPlaced = 0;
  CWidget* lastAdded = nullptr;
  for (size_t i = 0; i < ordered.size(); ++i) {
    const int kind = ordered[i]->kind;
    if (i == 0 && kind != CToolProperty::kDial) y += kTopGap;
    CWidget* widget = CreatePropertyControl(ordered[i]);
    // A record without a control gets no row, and the remaining ones are still placed.
    if (!widget) continue;
    lastAdded = widget;
    // A choice may have become a popup list.
    const int madeKind = widget->GetUserValue(0);
    if (madeKind == CToolProperty::kDial) {
      ++dialsPlaced;
      const bool lastDial = dialsPlaced == dials;
      // A dial left alone in the last row is centred. With a container 200 wide and three dials of
      // 80 by 90, the first two go to x 5 and 100 at y 0; y becomes 95, and the third goes to x
      // 100 - 40 = 60.
      const int x = lastDial && column == 0 ? container->GetWidth() / 2 - widget->GetWidth() / 2
                                            : columns[column];
      widget->SetPosition(static_cast<float>(x), static_cast<float>(y), 0);
      ++column;
      if (column == 2 || lastDial) {
        column = 0;
        y += widget->GetHeight() + kDialRowGap;
      }
      continue;
    }
    // After a toggle at y 10 and 30 high, y is 50. A choice 40 high is then placed at 45, and the
    // next row starts at 45 + 40 + 10 - 5 = 90. As the very first control the choice moves down
    // instead, to 10 + 5 = 15.
    if (madeKind == CToolProperty::kChoice) y += i == 0 ? kLabelledShift : -kLabelledShift;
    if (madeKind == CToolProperty::kFontSize) y -= kLabelledShift;
    widget->SetY(static_cast<float>(y), 0);
    y += widget->GetHeight() + kRowGap;
    if (madeKind == CToolProperty::kChoice || madeKind == CToolProperty::kFontSize)
      y -= kLabelledShift;
  }
  // Measured from the last widget's frame, because y already includes the gap after it. With
  // nothing placed the container shrinks to the bottom gap alone.
  const int bottom = lastAdded ? lastAdded->GetFrame().bottom : 0;
  return container->SetHeight(static_cast<float>(bottom + kBottomGap), 0);
}

// Turns one record into a widget in the container and a bound control in m_properties, and may
// change the record's kind on the way. Null means that neither was kept. The widget is returned
// for placing only and stays with the container.
CWidget* CTN3ToolSettingsPane::CreatePropertyControl(CToolProperty* property) {
  CWidget* container = m_body;
  if (!property || !container) return nullptr;
  SScreenUpdateHold hold(BackdropOf(container));
  // Decided before anything is made: a type control of too many entries
  // would be made and then left under the popup list that replaces it.
  if (property->kind == CToolProperty::kChoice && ChoiceCount(*property) > kMostTypeEntries)
    property->kind = CToolProperty::kPopupList;
  const int kind = property->kind;
  const int resource = ResourceOf(kind);
  if (!resource) return nullptr;
  // The resources of the plain containers are widgets, the others image
  // widgets, each read by its own class.
  const bool plain = kind == CToolProperty::kDial || kind == CToolProperty::kChoice ||
                     kind == CToolProperty::kFontSize;
  CWidget* widget = plain ? CWidget::CreateFromResource(resource, nullptr, nullptr)
                          : CImWidget::CreateFromResource(resource, nullptr, nullptr);
  if (!widget) return nullptr;
  // The kind is kept on the widget because the record is soon deleted. LayOut, OnControlEvent and
  // OnControlClicked read it back from here.
  widget->SetUserValue(0, kind);
  if (kind == CToolProperty::kAction) widget->SetId(property->id);
  const int margin = WidthMargin(kind);
  if (margin >= 0) {
    // In a container 200 wide a toggle gets 200 - 20 = 180 at x 10, and a choice gets 190 at x 5.
    const int width = container->GetWidth() - margin;
    widget->SetWidth(static_cast<float>(width), 0);
    widget->SetX(static_cast<float>((container->GetWidth() - width) / 2), 0);
  } else if (widget->UpdateLayout(0)) {
    // A loaded widget has no frame until it is laid out, and a dial
    // centres its gauge on the width it has when bound.
    delete widget;
    return nullptr;
  }
  // A dial and a font size field lay themselves out for the size they
  // are given when bound; the others take their place first.
  const bool addFirst = kind != CToolProperty::kDial && kind != CToolProperty::kFontSize;
  // A result other than 0 means the container did not take the widget, so it has to be deleted by
  // hand.
  if (addFirst && container->AddChild(widget, 0)) {
    delete widget;
    return nullptr;
  }
  // pair and choices are handed to Create by address, so they are declared outside the switch to
  // be alive when it runs.
  SPropertyPair pair{property->id, kind};
  CTN3TypeControlData choices;
  choices.textListId = property->listId;
  // A record without an image list holds 0, which is passed to the type control as -1.
  choices.imageListId = property->imageListId ? property->imageListId : -1;
  std::unique_ptr<CTN2Control> control;
  int64_t setup = 0;
  switch (kind) {
    case CToolProperty::kDial:
      control.reset(new (std::nothrow) CTN3DialControl());
      setup = PayloadOf(&pair);
      break;
    case CToolProperty::kToggle:
      control.reset(new (std::nothrow) CTN3ToggleControl());
      setup = PayloadOf(&pair);
      break;
    case CToolProperty::kAction:
      control.reset(new (std::nothrow) CTN3PushButton());
      break;
    case CToolProperty::kChoice:
      control.reset(new (std::nothrow) CTN3TypeControl());
      setup = PayloadOf(&choices);
      break;
    case CToolProperty::kPopupList:
      control.reset(new (std::nothrow) CTN3PopupListControl());
      // The list's id is itself the setup value here, not the address of a record as for dials,
      // toggles and choices.
      setup = property->listId;
      break;
    case CToolProperty::kStickerSheets:
      control.reset(new (std::nothrow) CTN3StickerSheetListControl());
      break;
    default:
      control.reset(new (std::nothrow) CTN3FontSize());
      break;
  }
  // The parent tells who holds the widget: once added it is removed through the container, before
  // that it is deleted directly.
  const auto fail = [&]() -> CWidget* {
    if (widget->GetParent()) {
      container->DeleteChild(widget, 0);
    } else {
      delete widget;
    }
    return nullptr;
  };
  if (!control || control->Create(widget, this, setup, property->id)) return fail();
  if (!addFirst && container->AddChild(widget, 0)) {
    // The control is already bound to the widget, so it is destroyed before fail deletes the
    // widget.
    control.reset();
    return fail();
  }
  CTN3ControlList::LetEventsThrough(widget);
  CTN2Control* made = control.get();
  m_properties.push_back(std::move(control));
  // A button has no value to show. The others ask the tool for theirs, and keep the state they
  // were created with if the query fails.
  if (kind != CToolProperty::kAction) {
    CToolBase::SPropertyValue value{property->id, 0.0f};
    if (QueryBackbone(CToolBase::kMessageProperty, this, PayloadOf(&value)) == 0)
      made->OnMessage(kMessageSetControlValue, this, PayloadOf(&value.value), 1);
  }
  return widget;
}

// Only updates what is shown and sends nothing to the tool. An id without a control here is passed
// over.
void CTN3ToolSettingsPane::SetControlValue(const CToolBase::SPropertyValue& value, int present) {
  float shown = value.value;
  for (const auto& control : m_properties) {
    if (control->GetControlId() != value.id) continue;
    control->OnMessage(kMessageSetControlValue, this, PayloadOf(&shown), 1);
    if (present && control->GetWidget()) control->GetWidget()->Present();
  }
}

// Goes on after a failure so that no control is left behind, and returns the first failure met.
// Each control leaves m_properties before it is destroyed, so the list never holds one that is
// going.
int CTN3ToolSettingsPane::DeleteControls() {
  int failure = 0;
  // Each control goes before its widget, which it points into.
  while (!m_properties.empty()) {
    std::unique_ptr<CTN2Control> control = std::move(m_properties.back());
    m_properties.pop_back();
    // The widget has to be fetched now, as the control that knows it is gone after the next line.
    CWidget* widget = control->GetWidget();
    control.reset();
    CWidget* parent = widget ? widget->GetParent() : nullptr;
    const int removed = parent ? parent->DeleteChild(widget, 0) : 0;
    if (removed && !failure) failure = removed;
  }
  return failure;
}

void CTN3ToolSettingsPane::TintControls(uint32_t colour) {
  for (const auto& control : m_properties)
    control->OnMessage(CTN2Control::kMessageTint, this, PayloadOf(&colour), 1);
}

// Hands the control over alive and leaves its widget in the container. Being out of m_properties,
// it is not touched by DeleteControls, and the caller must put it back or destroy it.
std::unique_ptr<CTN2Control> CTN3ToolSettingsPane::TakeControl(int propertyId) {
  for (auto it = m_properties.begin(); it != m_properties.end(); ++it) {
    if ((*it)->GetControlId() != propertyId) continue;
    std::unique_ptr<CTN2Control> taken = std::move(*it);
    m_properties.erase(it);
    return taken;
  }
  return nullptr;
}

// Builds the controls anew but spares the one for propertyId, which may still be in the middle of
// the event that changed the list. It is taken out, the rest is rebuilt around it, and it then
// replaces the new control made for the same property. Id 0 means there is none to spare.
int CTN3ToolSettingsPane::RebuildKeeping(int propertyId, int present) {
  if (propertyId == 0) return Rebuild(present);
  {
    // The hold covers the block only, so it has ended before the pane is resized and presented
    // below.
    SScreenUpdateHold hold(BackdropOf(m_body));
    std::unique_ptr<CTN2Control> kept = TakeControl(propertyId);
    const int rebuilt = Rebuild(0);
    if (kept) {
      CWidget* keptWidget = kept->GetWidget();
      if (rebuilt) {
        kept.reset();
        if (keptWidget && keptWidget->GetParent())
          keptWidget->GetParent()->DeleteChild(keptWidget, 0);
        return rebuilt;
      }
      if (std::unique_ptr<CTN2Control> fresh = TakeControl(propertyId)) {
        CWidget* freshWidget = fresh->GetWidget();
        // The new widget's place is read before it is deleted. Only y is carried over; the kept
        // widget retains its x and width.
        const float y = freshWidget ? static_cast<float>(freshWidget->GetFrame().top) : 0.0f;
        fresh.reset();
        if (freshWidget && freshWidget->GetParent())
          freshWidget->GetParent()->DeleteChild(freshWidget, 0);
        if (keptWidget) keptWidget->SetY(y, 0);
      }
      // It goes to the end whatever its place on screen. That does no harm, since controls are
      // looked up by id and not by position.
      m_properties.push_back(std::move(kept));
    }
  }
  ResizeToContent(present);
  return 0;
}

// The general notice that settings changed goes out only after the tool has taken the value; a
// refusal is returned and announces nothing.
int CTN3ToolSettingsPane::SetToolValue(int propertyId, float value) {
  CToolBase::SPropertyValue record{propertyId, value};
  const int result = SendToBackbone(CToolBase::kMessageProperty, this, PayloadOf(&record));
  if (result) return result;
  SendToBackbone(kMessageSettingsChanged, nullptr, 0);
  return 0;
}

int CTN3ToolSettingsPane::OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload,
                                         int set) {
  switch (code) {
    case kMessageShadowChosen:
      return set ? TakeShadow(PointerOf<const ShadowSettings>(payload)) : 0;
    case kMessageControlValue: {
      auto* control = dynamic_cast<CTN2Control*>(sender);
      auto* value = PointerOf<float>(payload);
      // Only the pane's own controls speak for the tool's settings.
      if (!control || !value || FindOtherControl(control->GetControlId()) != control) return 0;
      const int kind = control->GetWidget() ? control->GetWidget()->GetUserValue(0) : -1;
      // Clamping works on a copy, so the number in the sender's memory is left as it was.
      float accepted = *value;
      if (!AcceptedValue(kind, &accepted)) return kResultBadParameter;
      const int result = SetToolValue(control->GetControlId(), accepted);
      if (result) return result;
      if (m_body) m_body->Present();
      return kResultHandled;
    }
    case CToolBase::kMessageProperty: {
      const auto* value = PointerOf<const CToolBase::SPropertyValue>(payload);
      // SetToolValue sends this same message with the pane as sender. Skipping it keeps the pane's
      // own change from being written back into the control the user is working.
      if (sender == this || !set || !value) return 0;
      SetControlValue(*value, 1);
      return 0;
    }
    case kMessagePropertyListChanged:
      if (!set) return 0;
      // The payload is the id of the property whose control must survive, or 0 for a full rebuild.
      RebuildKeeping(static_cast<int>(payload), 1);
      return 0;
    case kMessageToolSelected:
    case kMessageToolReset:
    case kMessageSettingsReplaced:
      if (set && IsOpen()) Rebuild(1);
      return 0;
    case kMessageStickerSheetsChanged: {
      int32_t toolId = 0;
      // The tool is asked only if the pane is open, and only the sticker spray leads to a rebuild.
      if (set && IsOpen() && QueryBackbone(kQueryToolId, this, PayloadOf(&toolId)) == 0 &&
          toolId == kStickerSprayToolId)
        Rebuild(1);
      return 0;
    }
    default:
      return 0;
  }
}

// Reads the tool's shadow and opens the editor on it. The edited values come back as
// kMessageShadowChosen and are applied by TakeShadow.
int CTN3ToolSettingsPane::EditShadow() {
  CToolBase* tool = nullptr;
  QueryBackbone(kQueryCurrentTool, this, PayloadOf(&tool));
  CTN3UIManager* manager = GetUIManager();
  SSprayShadowSettings spray;
  // The query's result is not tested, so a tool still null stands for its failure. A tool that
  // answers the shadow message with anything but 0 gets no editor.
  if (!tool || !manager || tool->OnMessage(SSprayShadowSettings::kMessage, this, PayloadOf(&spray), 0))
    return 0;
  ShadowSettings shadow;
  shadow.enabled = spray.enabled;
  shadow.colour = spray.colour;
  shadow.opacity = spray.opacity;
  shadow.blur = spray.blur;
  shadow.offsetX = spray.offsetX;
  shadow.offsetY = spray.offsetY;
  // The editor copies the record as it opens.
  CTN3ShadowEditSetup setup;
  setup.settings = &shadow;
  return manager->ExecuteCommand(kShowShadowEditDialog, CommandParameter::Record(&setup), this);
}

// Asks for the current tool again and keeps no pointer from EditShadow, as another tool may have
// been chosen while the editor was open.
int CTN3ToolSettingsPane::TakeShadow(const ShadowSettings* chosen) {
  CToolBase* tool = nullptr;
  QueryBackbone(kQueryCurrentTool, this, PayloadOf(&tool));
  if (!tool || !chosen) return kResultHandled;
  // Filled by position, so this order must match the field order of SSprayShadowSettings.
  SSprayShadowSettings spray{chosen->enabled, chosen->colour, chosen->opacity,
                             chosen->blur,    chosen->offsetX, chosen->offsetY};
  tool->OnMessage(SSprayShadowSettings::kMessage, this, PayloadOf(&spray), 1);
  return 0;
}

// Acts on action buttons alone. The other kinds report their changes through kMessageControlValue,
// and a click on one of them returns 0.
int CTN3ToolSettingsPane::OnControlClicked(CTN2Control* control, int64_t) {
  if (!control || !FindOtherControl(control->GetControlId())) return 0;
  if (control->GetWidget() && control->GetWidget()->GetUserValue(0) != CToolProperty::kAction)
    return 0;
  const int id = control->GetControlId();
  CTN3UIManager* manager = GetUIManager();
  if (id == kShadowEditButtonId) {
    EditShadow();
    return kResultHandled;
  }
  if (id == kResetButtonId || id == kSprayVariantButtonId) {
    if (manager)
      manager->ExecuteCommand(id == kResetButtonId ? kResetCurrentTool : kToggleSprayVariantPane,
                              CommandParameter(), this);
    return kResultHandled;
  }
  // An action that is not one of the fixed ids above is sent to the tool as its property with the
  // value 1. A failure is returned in place of kResultHandled.
  const int result = SetToolValue(id, 1.0f);
  return result ? result : kResultHandled;
}
