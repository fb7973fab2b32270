#pragma once
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/XFormTurn.h"
#include "framework/widgets/XFormWidget.h"
#include "tests/framework/widgets/DrawTesting.h"
#include "tests/framework/widgets/WidgetTesting.h"

// A shown transform widget under the parent whose content of the given size
// sits with its centre at the point, unscaled and unturned.
inline CXFormWidget* AddPane(CWidget* parent, int width, int height, tCPointF centre) {
  auto* pane = new CXFormWidget();
  pane->SetVisible(1, 0);
  pane->SetHitTestable(1);
  parent->AddChild(pane, 0);
  pane->SetContentSizeDefault(width, height, 0);
  pane->SetCentre(centre, 1, 0);
  return pane;
}

// A content widget that paints its rectangle in one colour.
inline CWidget* AddPainted(CXFormWidget* pane, DrawLog& log, const tCRect& frame,
                           PixelARGB colour) {
  CPanel* panel = AddShown<CPanel>(pane, frame);
  DrawsInto(panel, log, colour);
  panel->Invalidate(0);
  return panel;
}

inline PixelARGB PixelAt(CImageBase* image, int x, int y) {
  CImNav nav(image);
  return nav.GetRow(y)[x];
}
