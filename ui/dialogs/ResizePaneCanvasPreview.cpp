// The crop/expand preview: the container stands for the new canvas at a
// reduced scale, the knob for the painting's present picture at the same
// scale. Where the knob lies becomes the offset of the old content. A knob
// put at an anchor gives that anchor's exact offset; a dragged one its
// place along the way it can travel, scaled to the full sizes, so that the
// ends of the way are exact too.
#include <algorithm>
#include <cmath>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/Resampling.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetWatch.h"
#include "ui/dialogs/ResizePane.h"
#include "ui/kit/ModalPointerLoop.h"

namespace {

constexpr int kAnchorButtonGap = 10;
// Anchors count row by row: k % 3 is the column and k / 3 the row, so 4 is column 1, row 1.
constexpr int kCentreAnchor = 4;

CTN2ResizePane* PaneOf(intptr_t data) { return reinterpret_cast<CTN2ResizePane*>(data); }

// Column or row 0, 1 and 2 become 0, 0.5 and 1, the share of the spare room that GetContentOffset
// puts before the old content.
float AnchorFraction(int index) { return 0.5f * static_cast<float>(index); }

}  // namespace

// Fits the container to m_newSize and the knob to m_currentSize at one common scale, then puts the
// knob back at its anchor or, after a drag, at its former relative place. With a widget missing it
// does nothing and still returns 0.
int CTN2ResizePane::UpdateCanvasPreview(int redraw) {
  if (!m_previewContainer || !m_knob || !m_content) return 0;
  const int oldWidth = m_previewContainer->GetWidth();
  const int oldHeight = m_previewContainer->GetHeight();
  // The knob's centre as a fraction of the container has to be read before SetSize below changes
  // both. It is used only for a dragged knob; a container without size counts as centred.
  tCPointF centre{0.5f, 0.5f};
  if (oldWidth > 0 && oldHeight > 0) {
    centre.x = (m_knob->GetTopLeft().x + m_knob->GetWidth() / 2.0f) / oldWidth;
    centre.y = (m_knob->GetTopLeft().y + m_knob->GetHeight() / 2.0f) / oldHeight;
  }
  // The height alone sets the scale, and it never goes above 1: a canvas no taller than
  // kContainerMaxHeight is shown at full size. The lower bound of 1 keeps the division defined.
  const int newHeight = std::max(m_newSize.y, 1);
  const int height = std::min(newHeight, kContainerMaxHeight);
  const float scale = static_cast<float>(height) / static_cast<float>(newHeight);
  int width = RoundToInt(static_cast<double>(scale) * m_newSize.x);
  const int widest = m_content->GetWidth() - kContainerMargin;
  const bool fits = width <= widest;
  if (CWidget* tooWide = FindWidget(kPreviewTooWide)) {
    // Only the change from fitting to too wide resets the anchor to the centre. The knob is hidden
    // from then on, so GetContentOffset works from m_anchorX and m_anchorY; an anchor chosen from
    // the menu afterwards is kept while the canvas stays too wide.
    if (!fits && !tooWide->IsVisible()) {
      tooWide->SetVisible(1, 0);
      m_anchorX = 0.5f;
      m_anchorY = 0.5f;
      m_knobAnchor = kCentreAnchor;
    } else if (fits && tooWide->IsVisible()) {
      tooWide->SetVisible(0, 0);
    }
  }
  m_knob->SetVisible(fits ? 1 : 0, 0);
  // For a canvas that is too wide the container stops at the widest size and no longer matches the
  // scale. The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  width = std::clamp(width, 1, std::max(widest, 1));
  m_previewContainer->SetSize(static_cast<float>(width), static_cast<float>(height), 0);
  m_previewContainer->SetY(static_cast<float>(kContainerCentreY - height / 2), 0);
  if (CWidget* anchorButton = FindWidget(kAnchorMenuButton)) {
    const tCRect frame = m_previewContainer->GetFrame();
    anchorButton->SetPosition(static_cast<float>(frame.right + kAnchorButtonGap),
                              static_cast<float>(frame.top), 0);
  }
  if (fits) {
    const int knobWidth = std::max(1, RoundToInt(scale * static_cast<float>(m_currentSize.x)));
    const int knobHeight = std::max(1, RoundToInt(scale * static_cast<float>(m_currentSize.y)));
    m_knob->SetSize(static_cast<float>(knobWidth), static_cast<float>(knobHeight), 0);
    auto* picture = dynamic_cast<CImWidget*>(m_knob);
    if (picture && picture->GetImage() && m_previewImage)
      ResampleImage(picture->GetImage(), m_previewImage.get(), 1);
    // AnchorPlace reads the widgets' sizes, so both SetSize calls must come first.
    if (m_knobAnchor >= 0) {
      const tCPoint place = AnchorPlace(m_knobAnchor);
      m_knob->SetPosition(static_cast<float>(place.x), static_cast<float>(place.y), 0);
    } else {
      // A centre at 0.25 of a container now 300 wide lies at 75; a knob 100 wide then starts at
      // 25.
      m_knob->SetPosition(static_cast<float>(RoundToInt(width * centre.x) - knobWidth / 2),
                          static_cast<float>(RoundToInt(height * centre.y) - knobHeight / 2), 0);
    }
  }
  if (redraw) m_content->Present();
  return 0;
}

// Gives the knob's top left for anchor k. Both widgets must exist; the callers check that. When
// cropping, the spare is negative, so the last column or row puts the knob's start outside the
// container and lines up the far edges.
tCPoint CTN2ResizePane::AnchorPlace(int k) const {
  const int spareX = m_previewContainer->GetWidth() - m_knob->GetWidth();
  const int spareY = m_previewContainer->GetHeight() - m_knob->GetHeight();
  const auto along = [](int index, int whole, int part, int spare) {
    if (index == 0) return 0;
    return index == 1 ? whole / 2 - part / 2 : spare;
  };
  return {along(k % 3, m_previewContainer->GetWidth(), m_knob->GetWidth(), spareX),
          along(k / 3, m_previewContainer->GetHeight(), m_knob->GetHeight(), spareY)};
}

// The knob moves at once: an animated move would hold the interface in a
// loop of pumped messages.
int CTN2ResizePane::MoveKnob(int x, int y, int /*immediate*/, int redraw) {
  if (!m_knob) return 0;
  m_knob->SetPosition(static_cast<float>(x), static_cast<float>(y), 0);
  if (redraw && m_content) m_content->Present();
  return 0;
}

int CTN2ResizePane::ChooseAnchor(int k) {
  // Two records are kept: the fractions give the exact content offset, and the index lets
  // UpdateCanvasPreview find the place again after a change of size.
  if (k < 0 || k >= kAnchorCount || !m_previewContainer || !m_knob) return 0;
  m_anchorX = AnchorFraction(k % 3);
  m_anchorY = AnchorFraction(k / 3);
  m_knobAnchor = k;
  const tCPoint place = AnchorPlace(k);
  return MoveKnob(place.x, place.y, 0, 1);
}

// Range of the knob's top left. Expanding keeps the knob inside the container, cropping keeps the
// container covered: a container of 200 and a knob of 300 allow -100 to 0. The min and max keep
// each range in order for std::clamp even if rounding turns the sign of the spare.
tCRect CTN2ResizePane::KnobTravel() const {
  const int spareX = m_previewContainer->GetWidth() - m_knob->GetWidth();
  const int spareY = m_previewContainer->GetHeight() - m_knob->GetHeight();
  tCRect travel;
  travel.left = m_newSize.x >= m_currentSize.x ? 0 : std::min(spareX, 0);
  travel.right = m_newSize.x >= m_currentSize.x ? std::max(spareX, 0) : 0;
  travel.top = m_newSize.y >= m_currentSize.y ? 0 : std::min(spareY, 0);
  travel.bottom = m_newSize.y >= m_currentSize.y ? std::max(spareY, 0) : 0;
  return travel;
}

tCPoint CTN2ResizePane::GetContentOffset() const {
  // In mode 0 the whole picture is resampled to the new size, so there is nothing to place.
  if (m_mode == 0) return {0, 0};
  const double spareX = static_cast<double>(m_newSize.x) - m_currentSize.x;
  const double spareY = static_cast<double>(m_newSize.y) - m_currentSize.y;
  const bool knobShown = m_knob && m_previewContainer && m_knob->IsVisible();
  // Worked out from the full sizes, free of the preview's rounding: going from 1000 to 1500 wide,
  // the centre gives 250 and the right edge 500.
  if (!knobShown || m_knobAnchor >= 0)
    return {RoundToInt(spareX * m_anchorX), RoundToInt(spareY * m_anchorY)};
  // The share of its way the knob has gone, on the way the content goes.
  const auto along = [](int place, int spare, double fullSpare) {
    // A knob at -20 of a spare of -40 has gone half its way; with a full spare of -400 the offset
    // is -200. Without spare room there is no way to share out, and the offset is 0.
    return spare != 0 ? RoundToInt(static_cast<double>(place) / spare * fullSpare) : 0;
  };
  const int knobSpareX = m_previewContainer->GetWidth() - m_knob->GetWidth();
  const int knobSpareY = m_previewContainer->GetHeight() - m_knob->GetHeight();
  return {along(m_knob->GetTopLeft().x, knobSpareX, spareX),
          along(m_knob->GetTopLeft().y, knobSpareY, spareY)};
}

int CTN2ResizePane::OnKnobDrag(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point,
                               int phase) {
  CTN2ResizePane* pane = PaneOf(data);
  *handled = widget;
  if (phase == kPhaseBegin) {
    pane->m_grasp = point;
    return 0;
  }
  const tCRect travel = pane->KnobTravel();
  // The point is relative to the knob, which itself moves, so its present top left is added on
  // each call. With the knob at 40, the grasp at 10 and the point at 25, the new left edge is 40 +
  // 25 - 10 = 55.
  const tCPoint inContainer = point + widget->GetTopLeft();
  const int x = std::clamp(inContainer.x - pane->m_grasp.x, travel.left, travel.right);
  const int y = std::clamp(inContainer.y - pane->m_grasp.y, travel.top, travel.bottom);
  // A press that does not move the knob leaves the anchor, and with it the exact offset, in force.
  if (x != widget->GetTopLeft().x || y != widget->GetTopLeft().y) {
    pane->m_knobAnchor = -1;
    pane->MoveKnob(x, y, 1, 1);
  }
  return 0;
}

// The menu opens once the button is up, and only when the pointer is still
// over the container.
int CTN2ResizePane::OnPreviewRightDown(intptr_t data, CWidget* widget, CWidget** handled, tCPoint) {
  *handled = widget;
  // The pointer loop may run code that destroys the widget, so the watch is asked before the
  // widget is touched again.
  const CWidgetWatch watch(widget);
  const CModalPointerLoop::SEnd end =
      CModalPointerLoop::Run(widget, CModalPointerLoop::kRightButton);
  if (end.result || !watch.IsAlive()) return end.result;
  auto* backdrop = dynamic_cast<CBackdrop*>(widget->GetBackdrop());
  CWidget* hover = backdrop ? backdrop->GetHoverWidget() : nullptr;
  if (!hover || (hover != widget && !hover->IsDescendantOf(widget))) return 0;
  return PaneOf(data)->ShowAnchorMenu();
}

int CTN2ResizePane::ShowAnchorMenu() { return ShowMenu(kAnchorMenu, -1, m_previewContainer); }
