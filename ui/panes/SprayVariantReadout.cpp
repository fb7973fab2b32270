// The readout of the spray variant panel: a ring round the gauge under the
// pointer (or the one that just changed) with the row name, the column
// name and the value in percent beside it, fading out after the pointer
// leaves the gauges.
#include <algorithm>
#include <cmath>
#include <string>

#include "framework/app/TimeStep.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/text/TextList.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/MaskWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/kit/WidgetDecorations.h"
#include "ui/panes/SprayVariantPanel.h"

namespace {

using Panel = CTN3SprayVariantPanel;

constexpr int kRingId = 0x72696E67;
constexpr int kRowNameId = 0x72426173;
constexpr int kColumnNameId = 0x72547374;
constexpr int kValueId = 0x7256616C;
// Added to the text's width when a label is sized, so a text 46 wide gives a label 60 wide.
constexpr int kLabelRoom = 14;
// A gauge whose centre is nearer than this to a side of the grid gets its labels on the other side
// of the ring.
constexpr int kSideRoom = 100;
constexpr float kFadeMilliseconds = 800.0f;
constexpr float kFadeInterval = 40.0f;

// Null when there is no readout, no child with the ring's id, or a child that is not a mask
// widget, so callers test one result for all three.
CMaskWidget* Ring(CWidget* readout) {
  return dynamic_cast<CMaskWidget*>(readout ? readout->FindChildById(kRingId) : nullptr);
}

}  // namespace

// The ring with its two ticks, centred in the readout; the labels and the
// leader lines towards them.
int Panel::BuildReadout() {
  // Needs m_grid and the gauge size set beforehand, since the readout is sized from the grid and
  // the ring from the gauge height.
  m_readout = CWidget::CreateFromResource(kReadoutId, nullptr, nullptr);
  if (!m_readout) return kResultOutOfMemory;
  const int h = m_gaugeHeight;
  if (const int result = m_readout->SetSize(static_cast<float>(m_grid->GetWidth()),
                                            static_cast<float>(m_grid->GetHeight() / 2), 0))
    return result;
  m_readout->SetVisible(0, 0);
  // OnGridTick finds a gauge by climbing from the hover widget, and a climb from the readout,
  // which lies over the gauges, would not pass one. It and its direct children are therefore made
  // inactive.
  m_readout->SetActive(0);
  for (int i = 0; i < m_readout->GetChildCount(); ++i) m_readout->GetChildAt(i)->SetActive(0);
  CMaskWidget* ring = Ring(m_readout);
  if (!ring) return 0;
  // DrawLeaderLines reads this height back to find the rows of its lines, so both must work from
  // the same value.
  ring->SetUserValue(0, h);
  auto* mask = new (std::nothrow) CImage8(4 * h, 4 * h);
  if (!mask || !mask->HasPixels()) {
    delete mask;
    return kResultOutOfMemory;
  }
  const float side = static_cast<float>(4 * h - 1);
  // The two edges lie 1.5 pixels either side of 2h, as shares of the mask's side. With h = 20 the
  // side is 79 and the shares are about 0.525 and 0.487.
  MakeRingMask(mask, (2.0f * h + 1.5f) / side, (2.0f * h - 1.5f) / side);
  uint8_t* pixels = nullptr;
  if (!mask->LockAllPixels(&pixels) && pixels) {
    const int width = mask->GetWidth();
    const int height = mask->GetHeight();
    // Two ticks, two pixels wide, run outwards from h to one and a half h above and below the
    // centre. With h = 20 the mask is 80 high and they fill rows 10 to 19 and 60 to 69 in columns
    // 39 and 40.
    for (int d = 0; d < h / 2; ++d)
      for (int row : {height / 2 + d - h - h / 2, height / 2 + d + h})
        if (row >= 0 && row < height)
          for (int column : {width / 2 - 1, width / 2})
            pixels[row * mask->GetRowBytes() + column] = 255;
    mask->UnlockAllPixels();
  }
  ring->SetImage(mask, 1, 0);
  ring->SetPosition(static_cast<float>((m_readout->GetWidth() - 4 * h) / 2),
                    static_cast<float>((m_readout->GetHeight() - 4 * h) / 2), 0);
  return DrawLeaderLines(1, m_gaugeWidth / 2);
}

// Stores the side before looking for the ring, so the labels still change sides when there is no
// mask to draw in.
int Panel::DrawLeaderLines(int side, int length) {
  m_labelsLeft = side;
  CMaskWidget* ring = Ring(m_readout);
  CImage8* mask = ring ? ring->GetImage() : nullptr;
  if (!mask) return kResultResourceNotFound;
  const int s = ring->GetUserValue(0);
  uint8_t* pixels = nullptr;
  if (mask->LockAllPixels(&pixels) || !pixels) return kResultOutOfMemory;
  const int width = mask->GetWidth();
  const int height = mask->GetHeight();
  // Both spans include the two middle columns, which joins the line to its tick whichever side it
  // runs to.
  const int first = side ? width / 2 - length - 1 : width / 2 - 1;
  const int last = side ? width / 2 : width / 2 + length;
  for (int i = 0; i < 2; ++i)
    for (int row : {height / 2 + i - s - s / 2 - 1, height / 2 + i + s + s / 2 - 1}) {
      if (row < 0 || row >= height) continue;
      uint8_t* line = pixels + row * mask->GetRowBytes();
      // Writes the whole row, not just the span, so the line drawn earlier towards the other side
      // is wiped. With s = 20 these are rows 9, 10, 69 and 70, at the outer ends of the ticks.
      for (int x = 0; x < width; ++x) line[x] = x >= first && x <= last ? 255 : 0;
    }
  mask->UnlockAllPixels();
  ring->Invalidate(0);
  return 0;
}

// The id names a holder whose first child carries the text. The offsets count from the readout's
// centre: dx to the label's nearer edge, dy to its middle.
int Panel::PlaceReadoutLabel(int id, const tCString& text, int dx, int dy) {
  CWidget* label = m_readout ? m_readout->FindChildById(id) : nullptr;
  auto* words = dynamic_cast<CTxWidget*>(label && label->GetChildCount() ? label->GetChildAt(0)
                                                                          : nullptr);
  if (!words) return kResultResourceNotFound;
  if (const int result = words->SetText(text, 1, 0)) return result;
  label->SetWidth(static_cast<float>(words->GetWidth() + kLabelRoom), 0);
  const int width = m_readout->GetWidth();
  const int height = m_readout->GetHeight();
  // Uses the width just set, so the text must come first. In a readout 400 wide with dx 20, a
  // label 60 wide starts at 120 on the left or at 220 on the right.
  const int x = m_labelsLeft ? width / 2 - dx - label->GetWidth() : width / 2 + dx;
  label->SetPosition(static_cast<float>(x),
                     static_cast<float>(height / 2 + dy - label->GetHeight() / 2), 0);
  return 0;
}

// Called by the tick for the gauge under the pointer. Moves the readout, settles the side, fills
// the labels, restarts the fade and repaints, in that order.
int Panel::ShowReadout(int row, int column) {
  if (!m_readout || !m_grid) return 0;
  if (!m_rows || !m_columns) return kResultOutOfMemory;
  const tCRect frame = m_gridFrame ? m_gridFrame->GetFrame() : m_grid->GetFrame();
  const int innerWidth = frame.right - frame.left - 4;
  const int innerHeight = frame.bottom - frame.top - 4;
  // The extra one also keeps the division valid for an empty list.
  const int cellWidth = innerWidth / (GetColumnCount() + 1);
  const int cellHeight = innerHeight / (GetRowCount() + 1);
  const int x = column * (m_gaugeWidth + 1) + m_gaugeWidth / 2;
  const int y = row * (m_gaugeHeight + 1) + m_gaugeHeight / 2;
  // Taken before the move, as the old place must be redrawn too; left empty when the readout was
  // hidden.
  const tCRect was = m_readout->IsVisible() ? m_readout->GetFrame() : tCRect();
  tCPoint centre(x, y);
  if (m_gridFrame) m_gridFrame->PointToParent(centre);
  m_readout->SetPosition(static_cast<float>(centre.x - m_readout->GetWidth() / 2 + 1),
                         static_cast<float>(centre.y - m_readout->GetHeight() / 2 + 1), 0);
  // The side changes only near an edge and otherwise stays as it was, so it does not flip in
  // mid-grid. With an inner width of 400, labels go right once x is below 100 and return left only
  // above 300. This must precede the labels, which are placed by m_labelsLeft.
  if (x < kSideRoom && m_labelsLeft)
    DrawLeaderLines(0, cellWidth / 2);
  else if (x > innerWidth - kSideRoom && !m_labelsLeft)
    DrawLeaderLines(1, cellWidth / 2);
  const float value = QueryValue(row, column);
  PlaceReadoutLabel(kRowNameId, m_rows->GetString(row), cellWidth / 2, 0);
  PlaceReadoutLabel(kColumnNameId, m_columns->GetString(column), cellWidth / 2,
                    -3 * cellHeight / 2);
  tCString percent;
  // Rounded to the nearest whole percent with its sign kept: -0.256 reads -26%.
  percent.AssignNarrow((std::to_string(std::lround(value * 100.0f)) + "%").c_str());
  PlaceReadoutLabel(kValueId, percent, cellWidth / 2, 3 * cellHeight / 2);
  // Each call starts the fade again from full opacity, so it runs down only once the tick stops
  // finding a gauge.
  if (m_fade) m_fade->Start(255.0f, 0.0f, kFadeMilliseconds, kFadeInterval);
  if (!m_readout->IsVisible()) m_readout->SetVisible(1, 0);
  if (m_readout->GetOpacity() != 255) m_readout->SetOpacity(255, 0);
  RepaintReadout(was);
  return 0;
}

void Panel::RepaintReadout(const tCRect& was) {
  CWidget* host = m_readout ? m_readout->GetParent() : nullptr;
  if (!host) return;
  // An empty rectangle means there is no earlier place to redraw.
  if (was.right > was.left && was.bottom > was.top) host->InvalidateRect(was, 0);
  host->InvalidateRect(m_readout->GetFrame(), 1);
}

// The data is the panel itself and is used unchecked, so the panel must outlive the ticks.
int Panel::OnGridTick(intptr_t data, CWidget* widget) {
  auto* panel = reinterpret_cast<Panel*>(data);
  auto* backdrop = dynamic_cast<CBackdrop*>(widget ? widget->GetBackdrop() : nullptr);
  CWidget* hover = backdrop ? backdrop->GetHoverWidget() : nullptr;
  while (hover && hover->GetId() != kGaugeId && hover != widget) hover = hover->GetParent();
  // The hover widget may be a part inside a gauge, hence the climb to the gauge, whose user object
  // 1 is the control that knows its row and column.
  if (hover && hover->GetId() == kGaugeId)
    if (auto* control = dynamic_cast<CPipControl*>(hover->GetUserObject(1)))
      panel->ShowReadout(control->row, control->column);
  CWidget* readout = panel->m_readout;
  // Without a fade the readout is never hidden here and stays up once shown.
  if (!readout || !panel->m_fade) return 0;
  const int opacity =
      std::clamp(static_cast<int>(std::lround(panel->m_fade->GetValue())), 0, 255);
  // Opacity is rounded first, so a fade value of 0.4 already hides the readout while 0.6 still
  // shows it at 1.
  const int visible = opacity > 0 ? 1 : 0;
  // Spares a repaint on ticks where nothing changed, such as all those after the fade has ended.
  if (visible == readout->IsVisible() && opacity == readout->GetOpacity()) return 0;
  if (visible != readout->IsVisible()) readout->SetVisible(visible, 0);
  readout->SetOpacity(opacity, 0);
  // The readout has not moved since its last repaint, so its present frame is enough, also to
  // clear it when it was just hidden.
  panel->RepaintReadout(tCRect());
  return 0;
}
