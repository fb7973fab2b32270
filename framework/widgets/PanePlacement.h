#pragma once

// Where a floating pane opens, as its code describes it. Cleared to all 0
// before it is filled.
struct PanePlacement {
  // The requested centre, or fractions of the area's width and height.
  float x = 0.0f;
  float y = 0.0f;
  int xFraction = 0;
  int yFraction = 0;
  // Measured from the area's right (bottom) edge.
  int xFromFarEdge = 0;
  int yFromFarEdge = 0;
  // Kept for the code that fills the record; the placement reads none.
  float spare[2] = {};
  int spareFlags[4] = {};
  // The widget's whole width (height) is subtracted from the position.
  int xAlignFar = 0;
  int yAlignFar = 0;
  // Centred on that axis of the area, the axis's other flags ignored and
  // not kept inside.
  int xCentre = 0;
  int yCentre = 0;

  void Clear() { *this = PanePlacement(); }
  bool HasModes() const {
    return xFraction || yFraction || xFromFarEdge || yFromFarEdge || xAlignFar || yAlignFar ||
           xCentre || yCentre;
  }
};

// The area a pane in its own window is placed in.
enum PlacementArea {
  // The work area of the monitor under the requested point.
  kPlacementMonitorAtPoint = 0,
  kPlacementPrimaryWorkArea = 1,
  // The first monitor that is not the primary one, else the primary.
  kPlacementSecondMonitor = 2,
  // The monitor that holds the main window.
  kPlacementMainWindowMonitor = 3,
  kPlacementMainWindow = 4,
};
