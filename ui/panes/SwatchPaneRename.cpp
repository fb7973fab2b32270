/*
 * Edits a swatch's name in place, using one text field that is moved over the swatch's row.
 * BeginRename positions and fills the field, focuses it and pushes it as the modal widget;
 * EndRename takes that back and, if the text is to be kept, passes it to the swatch manager. The
 * key and notify callbacks turn Enter, Escape or a press elsewhere into a call to EndRename.
 * m_renaming marks a rename under way, and the field's user value 0 carries the swatch id from one
 * call to the other.
 */
#include "content/library/SwatchManager.h"
#include "framework/base/Result.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "ui/kit/Button.h"
#include "ui/kit/TextEdit.h"
#include "ui/panes/PaneText.h"
#include "ui/panes/SwatchPane.h"

namespace {

constexpr int kEnterKey = 13;
constexpr int kEscapeKey = 27;
// What the backdrop sends the widget holding the capture when a left,
// middle or right press fell elsewhere.
constexpr uint32_t kPressOutsideFirst = 0xF0000005u;
constexpr uint32_t kPressOutsideLast = 0xF0000007u;

CTN3SwatchPane* PaneOf(intptr_t data) { return reinterpret_cast<CTN3SwatchPane*>(data); }

}  // namespace

CTxEdWidget* CTN3SwatchPane::GetRenameText() const {
  return m_rename ? m_rename->GetTextWidget() : nullptr;
}

// The field's user value outlives a rename, so it counts only while m_renaming is set; otherwise
// the answer is -1.
int CTN3SwatchPane::GetRenamedSwatch() const {
  return m_renaming && m_rename ? m_rename->GetWidget()->GetUserValue(0) : -1;
}

int CTN3SwatchPane::BeginRename(int id, int present) {
  if (!IsShown() || m_displayMode != kRows || id < 0) return 0;
  CTN2Button* control = FindSwatchControl(id);
  CTN3SwatchManager* swatches = Swatches();
  const CTN3SwatchInfo* swatch = swatches ? swatches->GetSwatch(id) : nullptr;
  if (!control || !swatch) return 0;
  CTxEdWidget* text = GetRenameText();
  if (!text) return kResultResourceNotFound;
  // One swatch at a time: a rename under way keeps what was typed.
  if (m_renaming) EndRename(1, 0);
  // Scrolling comes first because the field's position below is computed from where the content
  // then stands.
  if (const int result = ScrollIntoView(id, control, 0)) return result;
  CWidget* field = m_rename->GetWidget();
  CWidget* widget = control->GetWidget();
  // Centres the field on the row, one pixel up, then adds the offsets of view and content. A row
  // at 40 that is 24 high and a field of 18 give 40 + 3 - 1 = 42 before the offsets.
  const int y = widget->GetFrame().top + (widget->GetHeight() - field->GetHeight()) / 2 - 1 +
                m_view->GetFrame().top + m_content->GetFrame().top;
  field->SetY(static_cast<float>(y), 0);
  field->SetVisible(1, 0);
  field->BringToFront(0);
  const bool named = swatch->name.GetLength() && swatch->name != tCString(CTN3SwatchInfo::kNoName);
  text->SetText(named ? swatch->name : PaneText(kUnnamedString), 1, 0);
  if (present && m_content) m_content->Present();
  text->TakeFocus(1);
  text->SelectAll(1);
  if (PushModalWidget(text, 1) == 0) m_renaming = true;
  field->SetUserValue(0, id);
  return 0;
}

int CTN3SwatchPane::EndRename(int keep, int present) {
  CTxEdWidget* text = GetRenameText();
  if (!text) return kResultResourceNotFound;
  if (!m_renaming) return 0;
  RemoveModalWidget(text);
  // Cleared before the focus moves and the field hides, so a nested call made by those steps would
  // return at the check above.
  m_renaming = false;
  CWidget* field = m_rename->GetWidget();
  if (CWidget* backdrop = field->GetBackdrop()) backdrop->TakeFocus(0);
  field->SetVisible(0, 0);
  const int id = field->GetUserValue(0);
  int result = 0;
  CTN3SwatchManager* swatches = Swatches();
  if (keep && id >= 0 && swatches) {
    // An empty name, or the text shown for none, leaves the swatch nameless.
    tCString name = text->GetText();
    if (!name.GetLength() || name == PaneText(kUnnamedString))
      name = tCString(CTN3SwatchInfo::kNoName);
    if (CTN3SwatchInfo* swatch = swatches->GetSwatch(id)) {
      // The manager keeps a name only when it is not empty.
      result = swatches->UpdateSwatch(id, nullptr, name);
      if (!result) UpdateSwatchWidget(swatch, nullptr);
    }
  }
  if (present && m_content) m_content->Present();
  return result;
}

int CTN3SwatchPane::OnRenameKey(intptr_t data, CWidget* widget, CWidget** handled, int key) {
  auto* text = static_cast<CTxEdWidget*>(widget);
  if (key != kEnterKey && key != kEscapeKey) return text->OnKeyDown(handled, key);
  *handled = widget;
  PaneOf(data)->EndRename(key == kEnterKey, 1);
  return 0;
}

// A press elsewhere keeps the name typed so far.
int CTN3SwatchPane::OnRenameNotify(intptr_t data, CWidget* widget, uint32_t code, tCCmdTarget*,
                                   int64_t) {
  CTN3SwatchPane& pane = *PaneOf(data);
  // The code range and the widget test together let through only a press outside this pane's own
  // rename field.
  if (code < kPressOutsideFirst || code > kPressOutsideLast || widget != pane.GetRenameText())
    return 0;
  pane.EndRename(1, 1);
  return 0;
}
