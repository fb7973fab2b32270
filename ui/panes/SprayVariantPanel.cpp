/*
 * Shows a spray tool's matrix of variation values as a grid of gauges between row and column
 * names, and changes it by drag, menu or typed percentage. The panel keeps no copy of the matrix:
 * values are queried and sent through the backbone, and the gauges are repainted from the tool.
 * Build has to create the grid before updates can show anything. OnUIMessage receives clicks,
 * prompt replies and tool changes and passes them on. Menus and prompts name cells by list entry
 * values, with -1 for all, which SelectedCells turns into grid indices.
 */
#include "ui/panes/SprayVariantPanel.h"

#include <charconv>
#include <cmath>
#include <new>
#include <string>

#include "framework/app/AppBase.h"
#include "framework/app/TimeStep.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/text/TextList.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "tools/StickerGun.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/ControlList.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/StringPromptSetup.h"
#include "ui/kit/WidgetDecorations.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/PaneText.h"

namespace {

// The gauges' face texture.
constexpr int kFaceTexture = 130043;
// Grid events: tick, mouse move, the three buttons and the wheel.
constexpr WidgetEventMask kGridEvents = 0x17C;
// The pane's room around the grid and its strips.
constexpr int kExtraWidth = 9;
constexpr int kExtraHeight = 59;
constexpr int kStripRoom = 10;
constexpr int kCornerGap = 10;

int Run(uint32_t command, const CommandParameter& parameter, tCCmdTarget* requester) {
  CTN3UIManager* ui = GetUIManager();
  return ui ? ui->ExecuteCommand(command, parameter, requester) : kResultCreateFailed;
}

}  // namespace

CTN3SprayVariantPanel::CTN3SprayVariantPanel()
    : CTN3Pane(kPaneId), m_fade(new (std::nothrow) CTimeStep(0.0f, 1.0f, 40.0f, 0.1f, 1)) {
}

// The gauges' controls go with their widgets, in the pane's tree.
CTN3SprayVariantPanel::~CTN3SprayVariantPanel() {
  // Releases the controls in a fixed order; as plain members they would go in the reverse order of
  // their declaration.
  m_closeButton.reset();
  m_controls.clear();
  m_rowHeaders.clear();
  m_columnHeaders.clear();
}

// Capped at the same maximum that SendValue enforces, so longer lists do not produce cells that
// could not be sent. Before Build has loaded the list the count is 0.
int CTN3SprayVariantPanel::GetRowCount() const {
  return m_rows ? std::min(m_rows->GetCount(), kMaxRows) : 0;
}

int CTN3SprayVariantPanel::GetColumnCount() const {
  return m_columns ? std::min(m_columns->GetCount(), kMaxColumns) : 0;
}

// Turns typed percent into a value, with three outcomes. Blank text or text that is not a number
// gives 0, a number that cannot be represented gives nothing, and the rest is cut to whole
// percent: "+50" gives 0.5 and "12.7%" gives 0.12, the trailing sign being ignored. The range is
// not limited here; "250" gives 2.5, which SetValues clamps to 1.
std::optional<float> CTN3SprayVariantPanel::PromptValue(const tCString& text) {
  const std::string narrow = text.ToNarrow();
  size_t start = narrow.find_first_not_of(" \t");
  if (start == std::string::npos) return 0.0f;
  // std::from_chars does not accept a leading plus sign, so it is stepped over.
  if (narrow[start] == '+') ++start;
  double number = 0.0;
  const char* first = narrow.data() + start;
  const char* end = narrow.data() + narrow.size();
  const auto [stop, error] = std::from_chars(first, end, number);
  if (error == std::errc::result_out_of_range) return std::nullopt;
  if (error != std::errc() || stop == first) return 0.0f;
  // std::from_chars also reads words such as "inf" and "nan" as numbers, which must not reach the
  // cells.
  if (!std::isfinite(number)) return std::nullopt;
  // A whole number of percent, as the prompt asks for.
  return static_cast<float>(std::trunc(number) / 100.0);
}

// Maps a list entry's value to its row or column index. The search stops at the capped count,
// takes the first match if values repeat, and gives -1 for an unknown value or list.
int CTN3SprayVariantPanel::FindEntryIndex(int listId, int value) const {
  const CTextList* list = listId == kRowList ? m_rows : listId == kColumnList ? m_columns : nullptr;
  const int count = listId == kRowList ? GetRowCount() : GetColumnCount();
  if (!list) return -1;
  for (int i = 0; i < count; ++i)
    if (list->GetValue(i) == value) return i;
  return -1;
}

// The receiver fills the cell in place through the payload. It starts at 0, so a query that nobody
// answers reads as 0, and so does an answer that is not finite.
float CTN3SprayVariantPanel::QueryValue(int row, int column) {
  SVariation cell{row, column, 0.0f, 1};
  QueryBackbone(kMessageVariation, this, PayloadOf(&cell));
  return std::isfinite(cell.value) ? cell.value : 0.0f;
}

// Sends one cell to the tool; last tells the receiver that a batch of changes ends here. Returns 0
// without sending if the position is outside the matrix limits, which do not depend on the loaded
// lists. The payload is the address of a local, valid only during the call.
int CTN3SprayVariantPanel::SendValue(int row, int column, float value, int last) {
  if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns) return 0;
  SVariation cell{row, column, value, last};
  SendToBackbone(kMessageVariation, this, PayloadOf(&cell));
  return 1;
}

CToolBase* CTN3SprayVariantPanel::CurrentTool() {
  CToolBase* tool = nullptr;
  QueryBackbone(kQueryTool, this, PayloadOf(&tool));
  return tool;
}

// Any tool other than the sticker spray is passed on as null, which makes UpdateFromTool show the
// notice in place of the grid.
int CTN3SprayVariantPanel::RefreshFromCurrentTool() {
  int32_t toolId = 0;
  QueryBackbone(kQueryToolId, this, PayloadOf(&toolId));
  return UpdateFromTool(toolId == kStickerSprayId ? CurrentTool() : nullptr, 1);
}

// Returns only a gauge whose user object 1 is a CPipControl with this position, so ShowValue can
// use that control without a further check. Null means there is no grid or no such cell.
CWidget* CTN3SprayVariantPanel::FindGauge(int row, int column) const {
  if (!m_grid) return nullptr;
  for (int i = 0; i < m_grid->GetChildCount(); ++i) {
    CWidget* gauge = m_grid->GetChildAt(i);
    auto* control = gauge ? dynamic_cast<CPipControl*>(gauge->GetUserObject(1)) : nullptr;
    if (control && control->row == row && control->column == column) return gauge;
  }
  return nullptr;
}

// The hosts, the grid frame, both lists and the gauges are required, and a failure there ends the
// build. The close button, header strips, shading image and corner button are optional. The order
// matters, because the later placement uses the sizes of parts built earlier.
int CTN3SprayVariantPanel::Build(int64_t, int64_t) {
  CWidget* root = m_content;
  CWidget* gridHost = root ? root->FindChildById(kGridHostId) : nullptr;
  CWidget* readoutHost = root ? root->FindChildById(kReadoutHostId) : nullptr;
  if (!gridHost || !readoutHost) return kResultCreateFailed;
  // The readout lies over the grid and lets the pointer through to it.
  readoutHost->SetActive(0);
  m_gridFrame = root->FindChildById(kGridFrameId);
  if (!m_gridFrame) return kResultResourceNotFound;
  if (CWidget* part = m_frame ? m_frame->FindChildById(kFramePartId) : nullptr) {
    if (CWidget* close = CWidget::CreateFromResource(kCloseButtonId, nullptr, nullptr)) {
      // AddChild returns nonzero on failure, and the widget then still belongs to this code and
      // has to be deleted. The same rule applies to the other AddChild calls here.
      if (part->AddChild(close, 0)) {
        delete close;
      } else {
        m_closeButton.reset(new (std::nothrow) CTN2Button());
        if (m_closeButton && m_closeButton->Create(close, this, 0, kCloseButtonId))
          m_closeButton.reset();
      }
    }
  }
  m_rows = CTextList::FindOrLoad(kRowList, nullptr, nullptr, nullptr);
  m_columns = CTextList::FindOrLoad(kColumnList, nullptr, nullptr, nullptr);
  if (!m_rows || !m_columns) return kResultOutOfMemory;
  m_grid = new (std::nothrow) CWidget();
  if (!m_grid) return kResultOutOfMemory;
  if (gridHost->AddChild(m_grid, 0)) {
    delete m_grid;
    // Other methods test this pointer to learn whether there is a grid, so it must not keep the
    // deleted address.
    m_grid = nullptr;
    return kResultCreateFailed;
  }
  m_grid->SetVisible(1, 0);
  m_grid->SetSize(static_cast<float>(gridHost->GetWidth()),
                  static_cast<float>(gridHost->GetHeight()), 0);
  m_grid->SetPosition(0.0f, 0.0f, 0);
  m_grid->EnableEvents(kGridEvents, 0);
  m_grid->SetTickHandler(OnGridTick, reinterpret_cast<intptr_t>(this));
  // A missing shading image does not stop the build, but PaintGauge then leaves the faces
  // uncoloured.
  m_shading = GetImage8Resource(kShadingImageId, nullptr, nullptr);
  if (const int result = BuildGauges()) return result;
  if (const int result = BuildReadout()) return result;
  if (m_readout && readoutHost->AddChild(m_readout, 0)) {
    delete m_readout;
    m_readout = nullptr;
  }
  // The header strips come first because they take their size from the longest name, and the grid
  // is then placed next to them.
  BuildHeaders();
  PlaceGridBesideStrips();
  const int stripWidth = m_rowStrip ? m_rowStrip->GetWidth() : 0;
  const int stripHeight = m_columnStrip ? m_columnStrip->GetHeight() : 0;
  SetContentSize(m_gridFrame->GetWidth() + kExtraWidth + stripWidth,
                 m_gridFrame->GetHeight() + kExtraHeight + stripHeight, 0);
  if (CWidget* corner = root->FindChildById(kCornerButtonId)) {
    const tCPoint columns = m_columnStrip ? m_columnStrip->GetTopLeft() : tCPoint(0, 0);
    const tCPoint rows = m_rowStrip ? m_rowStrip->GetTopLeft() : tCPoint(0, 0);
    // The strips have their final positions by now, so the corner button can be set up and left of
    // where they begin. With the column strip at x 60 and a button 20 wide, the button lands at 60
    // - (20 + 10) = 30.
    corner->SetPosition(static_cast<float>(columns.x - (corner->GetWidth() + kCornerGap)),
                        static_cast<float>(rows.y - (corner->GetHeight() + kCornerGap)), 0);
    std::unique_ptr<CTN2Control> button(new (std::nothrow) CTN3PushButton());
    // Create returns 0 on success. Only a working control is stored, and SetGridShown later takes
    // an empty control list as the sign to keep this button hidden.
    if (button && !button->Create(corner, this, kCornerButtonLook, kCornerButtonId)) {
      CTN3ControlList::LetEventsThrough(corner);
      m_controls.push_back(std::move(button));
    }
    else
      corner->SetVisible(0, 0);
  }
  int32_t toolId = 0;
  QueryBackbone(kQueryToolId, this, PayloadOf(&toolId));
  // Fills the gauges from the tool that is current now, without asking for a redraw of the frame.
  return UpdateFromTool(toolId == kStickerSprayId ? CurrentTool() : nullptr, 0);
}

// Lays the gauges out row by row, each starting one pixel past the edge of the one before. A
// failure returns at once and leaves the gauges added so far in the grid, which stays in the
// pane's tree.
int CTN3SprayVariantPanel::BuildGauges() {
  int y = 0;
  for (int r = 0; r < GetRowCount(); ++r) {
    int x = 0;
    int bottom = y;
    for (int c = 0; c < GetColumnCount(); ++c) {
      CWidget* gauge = CCoWidget::CreateFromResource(kGaugeId, nullptr, nullptr);
      if (!gauge) return kResultCreateFailed;
      auto* control = new (std::nothrow) CPipControl();
      if (!control) {
        delete gauge;
        return kResultOutOfMemory;
      }
      if (const int result = control->Create(gauge, this, 0, kGaugeId)) {
        // A control whose Create failed is not yet tied to the gauge, so both are deleted
        // separately.
        delete control;
        delete gauge;
        return result;
      }
      control->row = r;
      control->column = c;
      // User object 1 is how FindGauge, UpdateFromTool and ShowGaugeMenu get from the widget to
      // its control. The control holds grid indices, whereas the user values below hold the list
      // entry values that the menus work with.
      gauge->SetUserObject(1, control);
      gauge->SetUserValue(0, m_rows->GetValue(r));
      gauge->SetUserValue(1, m_columns->GetValue(c));
      // The face shows; presses and the pointer are the gauge's.
      if (CWidget* face = gauge->FindChildById(kFaceId)) {
        AddImageTextureEffect(face, kFaceTexture, 0);
        face->SetActive(0);
      }
      if (m_grid->AddChild(gauge, 0)) {
        // The control was created on this gauge and goes with it, so deleting the gauge is enough.
        delete gauge;
        return kResultCreateFailed;
      }
      gauge->SetPosition(static_cast<float>(x), static_cast<float>(y), 0);
      // The hosts above pass the gauge's pointer events down to it.
      CTN3ControlList::LetEventsThrough(gauge);
      x = gauge->GetFrame().right + 1;
      bottom = gauge->GetFrame().bottom + 1;
      // The size is recorded from the first gauge only.
      if (m_gaugeWidth == 0) {
        m_gaugeWidth = gauge->GetWidth();
        m_gaugeHeight = gauge->GetHeight();
      }
    }
    y = bottom;
  }
  return 0;
}

// Each strip first takes the grid frame's length along its side; its other dimension follows from
// the names in BuildHeaderStrip. If a part is missing the pane simply goes without names, and the
// result is still 0.
int CTN3SprayVariantPanel::BuildHeaders() {
  CWidget* root = m_content;
  m_rowStrip = root ? root->FindChildById(kRowStripId) : nullptr;
  m_columnStrip = root ? root->FindChildById(kColumnStripId) : nullptr;
  if (!m_gridFrame || !m_rows || !m_columns || !m_rowStrip || !m_columnStrip) return 0;
  m_rowStrip->SetHeight(static_cast<float>(m_gridFrame->GetHeight()), 0);
  m_columnStrip->SetWidth(static_cast<float>(m_gridFrame->GetWidth()), 0);
  BuildHeaderStrip(m_rows, kRowList, m_rowStrip, 1, m_rowHeaders);
  BuildHeaderStrip(m_columns, kColumnList, m_columnStrip, 0, m_columnHeaders);
  return 0;
}

// Adds one entry per row or column and a button on its label. An entry that fails still puts a
// null into controls, so the index there keeps matching the index in the list.
int CTN3SprayVariantPanel::BuildHeaderStrip(CTextList* list, int listId, CWidget* strip,
                                            int vertical,
                                            std::vector<std::unique_ptr<CTN2Button>>& controls) {
  const int count = vertical ? GetRowCount() : GetColumnCount();
  int position = 1;
  int widest = 0;
  controls.clear();
  for (int i = 0; i < count; ++i) {
    CWidget* entry =
        CWidget::CreateFromResource(vertical ? kRowEntryId : kColumnEntryId, nullptr, nullptr);
    if (!entry || strip->AddChild(entry, 0)) {
      // Reached both when the entry could not be created and when it was not added; deleting a
      // null pointer does nothing.
      delete entry;
      controls.push_back(nullptr);
      continue;
    }
    if (vertical) {
      entry->SetY(static_cast<float>(position), 0);
      position += entry->GetHeight() + 1;
    } else {
      entry->SetX(static_cast<float>(position), 0);
      position += entry->GetWidth() + 1;
    }
    auto* label = dynamic_cast<CTxWidget*>(entry->GetChildCount() ? entry->GetChildAt(0) : nullptr);
    if (!label) {
      controls.push_back(nullptr);
      continue;
    }
    label->SetUserValue(0, listId);
    // OnButtonClick reads this entry value back to know which row or column was clicked.
    label->SetUserValue(1, list->GetValue(i));
    label->SetText(list->GetString(i), 1, 0);
    // Measured before the label is turned, so for columns the length of the longest name becomes
    // the height of the strip.
    widest = std::max(widest, label->GetWidth());
    // Column names read upwards.
    if (!vertical) label->SetOrientation(CTxWidget::kOrientationUp, 1, 0);
    std::unique_ptr<CTN2Button> button(new (std::nothrow) CTN2Button());
    // Create returns nonzero on failure; the button is then dropped and a null is stored, while
    // the name itself stays visible.
    if (button && button->Create(label, this, 0, label->GetId()))
      button.reset();
    else if (button)
      CTN3ControlList::LetEventsThrough(label);
    controls.push_back(std::move(button));
  }
  if (vertical)
    strip->SetWidth(static_cast<float>(widest + kStripRoom), 0);
  else
    strip->SetHeight(static_cast<float>(widest + kStripRoom), 0);
  return 0;
}

// The strips take the size of their names: the grid sits right of the row
// names and under the column names, each strip running along its side.
void CTN3SprayVariantPanel::PlaceGridBesideStrips() {
  if (!m_gridFrame || !m_rowStrip || !m_columnStrip) return;
  const float x = static_cast<float>(m_rowStrip->GetFrame().right + 1);
  const float y = static_cast<float>(m_columnStrip->GetFrame().bottom + 1);
  m_gridFrame->SetPosition(x, y, 0);
  m_columnStrip->SetX(x, 0);
  m_rowStrip->SetY(y, 0);
}

void CTN3SprayVariantPanel::SetGridShown(int shown) {
  for (CWidget* widget : {m_grid, m_gridFrame, m_rowStrip, m_columnStrip})
    if (widget) widget->SetVisible(shown, 0);
  // The corner button comes back with the grid only if Build managed to give it a control. The
  // notice below is shown exactly when the grid is not.
  if (CWidget* corner = m_content ? m_content->FindChildById(kCornerButtonId) : nullptr)
    corner->SetVisible(shown && !m_controls.empty(), 0);
  if (CWidget* notice = m_content ? m_content->FindChildById(kNoticeId) : nullptr)
    notice->SetVisible(shown ? 0 : 1, 0);
}

// Without a tool the grid gives way to the notice and the gauges are left as they are. With a
// sticker spray every gauge is painted from the tool's own values and made active; with any other
// tool the gauges are hidden and made inactive. A nonzero frame also redraws the pane's frame.
int CTN3SprayVariantPanel::UpdateFromTool(CToolBase* tool, int frame) {
  if (!m_grid) return kResultResourceNotFound;
  SetGridShown(tool ? 1 : 0);
  if (tool) {
    auto* spray = tool->GetToolId() == kStickerSprayId ? dynamic_cast<CStickerGun*>(tool) : nullptr;
    for (int i = 0; i < m_grid->GetChildCount(); ++i) {
      CWidget* gauge = m_grid->GetChildAt(i);
      auto* control = gauge && gauge->GetId() == kGaugeId
                          ? dynamic_cast<CPipControl*>(gauge->GetUserObject(1))
                          : nullptr;
      if (!control) continue;
      if (spray) {
        control->PaintGauge(spray->GetVariation(control->row, control->column));
        control->SetActive(1, 1, 0);
      } else {
        control->HideGauge();
        control->SetActive(0, 1, 0);
      }
    }
  }
  if (frame && m_frame) m_frame->Invalidate(0);
  return 0;
}

// Displays one cell without sending anything. DragStep calls it for its own changes and
// OnUIMessage for changes announced by others. The readout is updated even if no gauge has this
// position.
int CTN3SprayVariantPanel::ShowValue(float value, int row, int column) {
  if (!m_grid) return kResultResourceNotFound;
  if (CWidget* gauge = FindGauge(row, column)) {
    auto* control = dynamic_cast<CPipControl*>(gauge->GetUserObject(1));
    control->PaintGauge(std::clamp(value, -1.0f, 1.0f));
    control->SetActive(1, 1, 0);
  }
  ShowReadout(row, column);
  if (m_frame) m_frame->Invalidate(0);
  return 0;
}

// Column by column, and within a column row by row; a value no entry has
// stands for every column or row.
std::vector<CTN3SprayVariantPanel::SCell> CTN3SprayVariantPanel::SelectedCells(int columnValue,
                                                                             int rowValue) const {
  // Both -1 and an unknown value end up as -1 here, which the loop takes as no restriction. With
  // three rows and the second column selected, the cells are {0, 1}, {1, 1} and {2, 1}.
  const int column = columnValue == -1 ? -1 : FindEntryIndex(kColumnList, columnValue);
  const int row = rowValue == -1 ? -1 : FindEntryIndex(kRowList, rowValue);
  std::vector<SCell> cells;
  for (int c = 0; c < GetColumnCount(); ++c)
    for (int r = 0; r < GetRowCount(); ++r)
      if ((column < 0 || c == column) && (row < 0 || r == row)) cells.push_back({r, c});
  return cells;
}

// Only the message for the selection's final cell closes the batch, so a
// final cell left as it was leaves the batch without its last flag.
int CTN3SprayVariantPanel::SetValues(float value, int columnValue, int rowValue) {
  // Clamped before the comparison below, so that typing 250 percent leaves a cell already at 1
  // untouched instead of sending it again.
  value = std::clamp(value, -1.0f, 1.0f);
  if (!m_rows || !m_columns) return 0;
  const std::vector<SCell> cells = SelectedCells(columnValue, rowValue);
  for (size_t i = 0; i < cells.size(); ++i)
    if (QueryValue(cells[i].row, cells[i].column) != value)
      SendValue(cells[i].row, cells[i].column, value, i + 1 == cells.size() ? 1 : 0);
  // OnUIMessage ignores the variation messages this panel sends, so the gauges have to be
  // repainted here.
  return RefreshFromCurrentTool();
}

// Flips the sign of the selected cells. Cells at 0 are skipped, since inverting them changes
// nothing, and the last flag follows the same rule as in SetValues.
int CTN3SprayVariantPanel::InvertValues(int columnValue, int rowValue) {
  if (!m_rows || !m_columns) return 0;
  const std::vector<SCell> cells = SelectedCells(columnValue, rowValue);
  for (size_t i = 0; i < cells.size(); ++i) {
    const float current = QueryValue(cells[i].row, cells[i].column);
    if (current != 0.0f)
      SendValue(cells[i].row, cells[i].column, -current, i + 1 == cells.size() ? 1 : 0);
  }
  return RefreshFromCurrentTool();
}

int CTN3SprayVariantPanel::ShowMenu(int menu, int columnValue, int rowValue,
                                    tCArray<int>* disabled) {
  CTN3UIManager* manager = GetUIManager();
  CTN3MenuManager* menus = manager ? manager->GetMenuManager() : nullptr;
  CTextList* description = CTextList::FindOrLoad(menu, nullptr, nullptr, nullptr);
  if (!menus || !description) return 0;
  CTN3MenuInfo info;
  info.prebuiltMenu = description;
  info.descriptionId = menu;
  info.disabledIds = disabled;
  // The row and column travel with the menu and are read back in OnMenuChoice. The matrix menu
  // concerns all cells, so it carries none, and OnMenuChoice uses -1 for both.
  if (menu != kMatrixMenu) {
    CTN3MenuCustomData column;
    column.key = kColumnKey;
    column.value = columnValue;
    info.customData.Add(column);
    CTN3MenuCustomData row;
    row.key = kRowKey;
    row.value = rowValue;
    info.customData.Add(row);
  }
  menus->ShowPopupMenu(&info, this);
  return 0;
}

// Decides by the id of the clicked widget. A row or column label passes its own entry value and -1
// for the other direction, so the menu applies to the whole line.
int CTN3SprayVariantPanel::OnButtonClick(CTN2Control* control) {
  CWidget* widget = control ? control->GetWidget() : nullptr;
  if (!widget) return 0;
  switch (widget->GetId()) {
    case kCloseButtonId:
      Run(kToggleCommand, CommandParameter(), this);
      break;
    case kCornerButtonId:
      ShowMenu(kMatrixMenu, -1, -1, nullptr);
      break;
    case kRowLabelId:
      ShowMenu(kLineMenu, -1, widget->GetUserValue(1), nullptr);
      break;
    case kColumnLabelId:
      ShowMenu(kLineMenu, widget->GetUserValue(1), -1, nullptr);
      break;
    default:
      break;
  }
  return 0;
}

int CTN3SprayVariantPanel::ShowGaugeMenu(CTN2Control* control) {
  CWidget* gauge = control ? control->GetWidget() : nullptr;
  auto* pip = gauge && control->GetControlId() == kGaugeId
                  ? dynamic_cast<CPipControl*>(gauge->GetUserObject(1))
                  : nullptr;
  if (!pip) return 0;
  tCArray<int> disabled;
  // A gauge at 0 would not change by being zeroed or inverted, so both entries are disabled.
  if (QueryValue(pip->row, pip->column) == 0.0f) {
    disabled.Add(kZeroGaugeEntry);
    disabled.Add(kInvertGaugeEntry);
  }
  return ShowMenu(kGaugeMenu, gauge->GetUserValue(1), gauge->GetUserValue(0), &disabled);
}

// Opens the prompt at the pointer. The reply brings only the text, so the cells it is meant for
// are remembered in m_promptColumn and m_promptRow, and these have to be set before the prompt is
// shown. Opening another prompt replaces them.
int CTN3SprayVariantPanel::AskForValue(int columnValue, int rowValue, const tCString& initial) {
  m_promptColumn = columnValue;
  m_promptRow = rowValue;
  tCPoint cursor(0, 0);
  if (CAppBase* app = GetApp()) app->GetCursorPos(cursor);
  CTN3StringPromptSetup setup(kPromptTitle, cursor.x, cursor.y, initial,
                              CTN3StringPromptSetup::kAnyText, tCString(), -1);
  return Run(kShowStringPrompt, CommandParameter::Record(&setup), this);
}

// Returns 0 for menus that are not this panel's, and reports its own as handled even if the item
// matches no branch. The gauge menu has entry ids of its own, so each action is tested together
// with the menu it belongs to.
int CTN3SprayVariantPanel::OnMenuChoice(int menu, int item) {
  if (menu != kLineMenu && menu != kGaugeMenu && menu != kMatrixMenu) return 0;
  int column = -1;
  int row = -1;
  if (menu != kMatrixMenu) {
    CTN3UIManager* manager = GetUIManager();
    CTN3MenuManager* menus = manager ? manager->GetMenuManager() : nullptr;
    const CTN3MenuCustomData* columnEntry = menus ? menus->FindCustomData(kColumnKey) : nullptr;
    const CTN3MenuCustomData* rowEntry = menus ? menus->FindCustomData(kRowKey) : nullptr;
    column = columnEntry ? static_cast<int>(columnEntry->value) : -1;
    row = rowEntry ? static_cast<int>(rowEntry->value) : -1;
  }
  if (item == kTypeEntry && menu != kGaugeMenu) {
    AskForValue(column, row, tCString(u"0"));
  } else if (item == kTypeGaugeEntry && menu == kGaugeMenu) {
    const int gaugeRow = FindEntryIndex(kRowList, row);
    const int gaugeColumn = FindEntryIndex(kColumnList, column);
    // Rounded to whole percent, the unit PromptValue reads back: a value of 0.456 is offered as
    // 46.
    const auto percent = static_cast<long>(std::lround(QueryValue(gaugeRow, gaugeColumn) * 100.0f));
    tCString initial;
    initial.AssignNarrow(std::to_string(percent).c_str());
    AskForValue(column, row, initial);
  } else if ((item == kZeroEntry && menu != kGaugeMenu) ||
             (item == kZeroGaugeEntry && menu == kGaugeMenu)) {
    SetValues(0.0f, column, row);
  } else if ((item == kInvertEntry && menu != kGaugeMenu) ||
             (item == kInvertGaugeEntry && menu == kGaugeMenu)) {
    InvertValues(column, row);
  } else if (menu == kMatrixMenu && (item == kPresetZeroEntry || item == kPresetOneEntry)) {
    SendToBackbone(kMessageApplyPreset, this, item == kPresetZeroEntry ? 0 : 1);
  }
  return kResultHandled;
}

// The payload's meaning depends on the code: a pointer to text, a point or a cell, or the tool id
// itself. The pointers are checked for null before use.
int CTN3SprayVariantPanel::OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload,
                                       int set) {
  // Menu answers name their menu in the sender: only control messages
  // carry a control there.
  const bool fromControl =
      code == kMessagePressed || code == kMessageClicked || code == kMessageRightClicked;
  auto* control = fromControl ? dynamic_cast<CTN2Control*>(sender) : nullptr;
  switch (code) {
    case kMessagePromptReply: {
      const auto* text = PointerOf<const tCString>(payload);
      if (!text) return 0;
      // Text that PromptValue rejects changes nothing; an empty prompt, by contrast, counts as 0
      // and sets the cells to it.
      if (const std::optional<float> value = PromptValue(*text))
        SetValues(*value, m_promptColumn, m_promptRow);
      return 0;
    }
    case kMessagePressed:
      if (control && control->GetControlId() == kGaugeId)
        if (auto* pip = dynamic_cast<CPipControl*>(control)) {
          const auto* press = PointerOf<const tCPoint>(payload);
          // TrackDrag runs the drag's pointer loop. A press without a position is taken to start
          // at the origin.
          pip->TrackDrag(press ? *press : tCPoint(0, 0));
          return kResultHandled;
        }
      return 0;
    case kMessageClicked:
      return OnButtonClick(control);
    case kMessageRightClicked:
      return ShowGaugeMenu(control);
    case kMessageToolChanged: {
      // The id has to fill the whole payload: a value that only shares its lower 32 bits with the
      // spray's id is not accepted.
      const bool spray = static_cast<int32_t>(payload) == kStickerSprayId && (payload >> 32) == 0;
      return UpdateFromTool(spray ? CurrentTool() : nullptr, 1);
    }
    case kMessageToolReset:
    case kMessageMatrixReplaced:
      return RefreshFromCurrentTool();
    case kMessageVariation: {
      const auto* cell = PointerOf<const SVariation>(payload);
      // Queries use the same code with set at 0, and their cell may not hold an answer yet, so
      // they are not displayed. The panel's own messages are skipped because the drag and the menu
      // actions already refresh the gauges themselves.
      if (!set || !cell || sender == this) return 0;
      return ShowValue(cell->value, cell->row, cell->column);
    }
    default:
      return 0;
  }
}
