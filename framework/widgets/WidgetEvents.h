#pragma once
#include <cstdint>

#include "framework/app/GestureRecord.h"
#include "framework/base/Geometry.h"

class CImage;
class CWidget;
class tCCmdTarget;

// The event kinds a widget takes, one bit each in its event mask. A widget
// hears an event only while it is visible, active and has the kind's bit.
typedef uint32_t WidgetEventMask;

inline constexpr WidgetEventMask kEventKey = 0x001;
inline constexpr WidgetEventMask kEventTimer = 0x002;
inline constexpr WidgetEventMask kEventTick = 0x004;
inline constexpr WidgetEventMask kEventMouseMove = 0x008;
inline constexpr WidgetEventMask kEventLeftButton = 0x010;
inline constexpr WidgetEventMask kEventMiddleButton = 0x020;
inline constexpr WidgetEventMask kEventRightButton = 0x040;
inline constexpr WidgetEventMask kEventNotification = 0x080;
inline constexpr WidgetEventMask kEventWheel = 0x100;
inline constexpr WidgetEventMask kEventGesture = 0x200;
// A drag follows the pointer with any button and the wheel.
inline constexpr WidgetEventMask kEventDrag =
    kEventMouseMove | kEventLeftButton | kEventMiddleButton | kEventRightButton | kEventWheel;

// The entries of a widget's callback table, one per event.
enum WidgetCallbackIndex {
  kCallbackKeyDown = 0,
  kCallbackKeyUp = 1,
  kCallbackTimer = 2,
  kCallbackTick = 3,
  kCallbackMouseMove = 4,
  kCallbackLeftDown = 5,
  kCallbackLeftUp = 6,
  kCallbackMiddleDown = 7,
  kCallbackMiddleUp = 8,
  kCallbackRightDown = 9,
  kCallbackRightUp = 10,
  kCallbackMessage = 11,
  kCallbackDraw = 12,
  kCallbackWheel = 13,
  kCallbackGesture = 14,
  kCallbackDrag = 15,
  kCallbackCount = 16
};


// The phases of a gesture and of a left-button drag.
inline constexpr int kPhaseBegin = 0;
inline constexpr int kPhaseContinue = 1;
inline constexpr int kPhaseEnd = 2;

// Callbacks get the user data installed with them, then the widget. A
// callback that consumes its event writes a non-null widget (normally its
// own) into the handled word; the walk stops there. Every callback answers
// a result code: 0 goes on, anything else ends the dispatch and is passed
// up unchanged. Points are in the widget's own coordinates.
using WidgetKeyFunction = int (*)(intptr_t data, CWidget* widget, CWidget** handled, int value);
using WidgetTickFunction = int (*)(intptr_t data, CWidget* widget);
using WidgetPointerFunction = int (*)(intptr_t data, CWidget* widget, CWidget** handled,
                                      tCPoint point);
using WidgetMessageFunction = int (*)(intptr_t data, CWidget* widget, uint32_t code,
                                      tCCmdTarget* sender, int64_t value);
using WidgetDrawFunction = int (*)(intptr_t data, CWidget* widget, const tCRect& rect,
                                   CImage* target, int opacity);
using WidgetWheelFunction = int (*)(intptr_t data, CWidget* widget, CWidget** handled,
                                    tCPoint point, int first, int second);
using WidgetGestureFunction = int (*)(intptr_t data, CWidget* widget, CWidget** handled,
                                      tCPoint point, const SGestureRecord& record, int phase);
using WidgetDragFunction = int (*)(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point,
                                   int phase);

// One entry of the callback table. The function is stored in a neutral
// type and called through the kind that its entry's index names.
struct WidgetCallback {
  using Function = void (*)();
  Function function = nullptr;
  intptr_t data = 0;
};
