#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"
#include "ui/manager/ToolTipPane.h"

class CRoRectWidget;
class CTxWidget;

// The one tool tip of the program: a rounded rectangle in the interface
// tint with one line of text, floating in a window of its own just below
// and to the right of the pointer. The window takes neither the focus nor
// the pointer, so a click on the tip reaches the control below. The tip
// closes once the pointer has moved more than 4 pixels from where it was
// shown. Its place and visibility are never remembered.
class CTN3ToolTip : public CTN3ToolTipPane {
 public:
  static constexpr int kPaneId = 128400;
  static constexpr int kBackgroundId = 128041;
  static constexpr int kTextId = 128402;
  // A move of more than this, in x or in y, closes the tip.
  static constexpr int kMoveTolerance = 4;
  // The tip's width beyond its text's, and its placement box beside the
  // pointer.
  static constexpr int kTextMargin = 20;
  static constexpr int kBoxMargin = 40;
  static constexpr int kBoxHeight = 40;

  CTN3ToolTip();

  // 24 when the layout lacks the background or the text.
  int Build(int64_t first, int64_t second) override;
  int RefreshGrip() override { return 0; }
  // The first parameter points to the text; without one (2) the tip does
  // not open.
  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  void OnHidden() override;
  void ApplyTint(uint32_t tint, int present) override;
  int SaveState() override { return 0; }

  int ShowText(tCString text, int update, int move) override;
  int OnToolTipTick() override;

  int IsArmed() const { return m_armed; }
  tCPoint GetAnchor() const { return m_anchor; }
  // Where the tip goes for the anchor and the text's width: beside the
  // pointer, shifted left and up to stay inside the work area's right and
  // bottom edges, never shifted at its left and top.
  static tCPoint Placement(tCPoint anchor, int textWidth, const tCRect& workArea);

 private:
  static int OnFrameTick(intptr_t tip, CWidget* widget);
  int TextWidth() const;

  CRoRectWidget* m_background = nullptr;
  CTxWidget* m_tipText = nullptr;
  tCPoint m_anchor;
  int m_armed = 0;
};
