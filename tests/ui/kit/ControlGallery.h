/*
 * Assembles a pane of kit controls in code, on top of a small layout that supplies the list, its
 * view and the scroll bar. BuildControls first adds the shipped templates and the rows to the
 * widget tree, then binds a control to each widget found by id, and last sends two of the controls
 * their opening values. The order matters, since binding looks up widgets that the earlier steps
 * have added.
 */
#pragma once
#include <string>

#include "framework/widgets/CoWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetFactory.h"
#include "ui/kit/BlockSlider.h"
#include "ui/kit/ControlPane.h"
#include "ui/kit/DialControl.h"
#include "ui/kit/FontSize.h"
#include "ui/kit/PopupListControl.h"
#include "ui/kit/ScrollBar.h"
#include "ui/kit/ToggleControl.h"
#include "ui/kit/TypeControl.h"
#include "ui/manager/Pane.h"

// A pane of every control the kit offers, for the tests that see them
// side by side (layouts/dialogs.txt, "Control gallery"): a list of rows
// scrolled by its bar, a toggle, a type control of the frame's scales, a
// font size field, a percent slider, a popup list of five entries and a
// signed dial. Registered by the tests alone.
class CControlGalleryPane : public CTN3ControlPane {
 public:
  static constexpr int kPaneId = 7400;
  static constexpr int kListViewId = 7401;
  static constexpr int kListId = 7402;
  static constexpr int kScrollBarId = 7403;
  static constexpr int kRowId = 7404;
  static constexpr int kRowTextId = 7405;
  static constexpr int kRows = 50;
  static constexpr int kRowHeight = 20;
  static constexpr int kToggleId = 130200;
  static constexpr int kTypeId = 130400;
  static constexpr int kFontSizeId = 130560;
  static constexpr int kSliderId = 130550;
  static constexpr int kPopupListId = 130425;
  static constexpr int kDialId = 130122;
  static constexpr int kChoicesId = 7406;
  // The pane frame's scale choices, five of them.
  static constexpr int kTypeChoices = 200016;

  // The layout carries the same id as the pane.
  CControlGalleryPane() { m_layoutId = kPaneId; }

  // Returns 0 on success, 22 when the layout lacks the list or the bar, and 24 when a part cannot
  // be made or added. After a failure the parts already added stay in the tree and no control has
  // been bound.
  int BuildControls(int64_t, int64_t) override {
    CWidget* list = m_content->FindChildById(kListId);
    CWidget* bar = m_content->FindChildById(kScrollBarId);
    if (!list || !bar) return 22;
    for (const char16_t* part :
         {u"Scroll upper arrow holder", u"Scroll track", u"Scroll lower arrow holder"})
      if (AddShipped(bar, part, 0, 0)) return 24;
    // Each template goes to the body at x 10 and the y given here; the ids used for binding
    // further down have to match those inside the templates.
    const struct {
      const char16_t* name;
      int y;
    } templates[] = {{u"Toggle", 120},       {u"Type control", 150}, {u"Font size", 215},
                     {u"Block slider", 250}, {u"Popup list", 280},   {u"Dial", 315}};
    for (const auto& shipped : templates)
      if (AddShipped(m_body, shipped.name, 10, shipped.y)) return 24;
    for (int row = 0; row < kRows; ++row) {
      CWidget* line = CCoWidget::CreateFromResource(kRowId, nullptr, nullptr);
      if (!line || list->AddChild(line, 0) != 0) {
        // A row the list did not take is still owned here; deleting a null one does nothing.
        delete line;
        return 24;
      }
      line->SetY(static_cast<float>(row * kRowHeight), 0);
      if (auto* text = dynamic_cast<CTxWidget*>(line->FindChildById(kRowTextId)))
        text->SetText(tCString(u"Row ") + row, 1, 0);
    }
    // The last row starts at 49 * 20 = 980, so 1000 holds them all.
    list->SetHeight(static_cast<float>(kRows * kRowHeight), 0);
    // The record is a local passed by address, so the scroll bar cannot keep a pointer to it after
    // this function.
    CTN3ScrollBarConstruction record;
    record.view = m_content->FindChildById(kListViewId);
    record.content = list;
    m_controls.Bind<CTN3ScrollBar>(m_content->FindChildById(kScrollBarId), this, PayloadOf(&record),
                                   -1);
    m_controls.Bind<CTN3ToggleControl>(m_content->FindChildById(kToggleId), this, 0, -1);
    CTN3TypeControlData choices;
    choices.textListId = kTypeChoices;
    m_controls.Bind<CTN3TypeControl>(m_content->FindChildById(kTypeId), this, PayloadOf(&choices),
                                     -1);
    m_controls.Bind<CTN3FontSize>(m_content->FindChildById(kFontSizeId), this, 0, -1);
    m_controls.Bind<CTN3BlockSlider>(m_content->FindChildById(kSliderId), this, 0, -1);
    // Here the payload is the id of the list itself, not the address of a record as for the type
    // control.
    m_controls.Bind<CTN3PopupListControl>(m_content->FindChildById(kPopupListId), this, kChoicesId,
                                          -1);
    if (auto* dial =
            m_controls.Bind<CTN3DialControl>(m_content->FindChildById(kDialId), this, 0, -1))
      dial->EnableSign(1);
    // The choices open on their second and third entries.
    float second = 1.0f;
    // Entries count from zero, so 1.0 picks the second and 2.0 the third. FindControl is asked
    // after the binding, as it has nothing to find before.
    if (CTN2Control* popup = FindControl(kPopupListId))
      popup->OnMessage(CTN3PopupListControl::kMessageValue, this, PayloadOf(&second), 1);
    float third = 2.0f;
    if (CTN2Control* type = FindControl(kTypeId))
      type->OnMessage(CTN3TypeControl::kMessageValue, this, PayloadOf(&third), 1);
    return 0;
  }

 private:
  // A position of 0, 0 means "leave the part where its template puts it", as the three pieces of
  // the scroll bar need. On failure the part is deleted here, since no parent took it.
  static int AddShipped(CWidget* parent, const char16_t* name, int x, int y) {
    CWidget* part = CreateWidgetByName(tCString(name), nullptr);
    if (!part || parent->AddChild(part, 0) != 0) {
      delete part;
      return 24;
    }
    if (x || y) part->SetPosition(static_cast<float>(x), static_cast<float>(y), 0);
    return 0;
  }
};
