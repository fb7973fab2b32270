/*
 * Holds two independent widget pointers that callers set and clear; nothing here clears them when
 * a widget goes away.
 */
#include "framework/widgets/PointerCapture.h"

namespace {

CWidget* gActiveDragWidget = nullptr;
CWidget* gGestureClaim = nullptr;

}  // namespace

CWidget* GetActiveDragWidget() { return gActiveDragWidget; }
void SetActiveDragWidget(CWidget* widget) { gActiveDragWidget = widget; }
CWidget* GetGestureClaim() { return gGestureClaim; }
void SetGestureClaim(CWidget* widget) { gGestureClaim = widget; }
