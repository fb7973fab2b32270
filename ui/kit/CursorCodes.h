#pragma once
#include <cstdint>

#include "framework/base/ChunkHeader.h"
#include "paint/ToolIds.h"

// The pointer images a cursor query can answer (a CursorCode). The same
// numbers are the ids of the custom cursor widgets in the resource file,
// so that a custom cursor is found by its code.
using CursorCode = int32_t;

namespace cursor_code {

// Over the canvas, leave the choice to the canvas.
inline constexpr CursorCode kNoWish = ChunkTag('n', 'o', 'p', 'e');
// The platform's arrow (or the standard type in force).
inline constexpr CursorCode kPlainPointer = -1;
// No image: the current tool's outline is drawn into the canvas view.
inline constexpr CursorCode kOutline = -2;
inline constexpr CursorCode kHidden = 0;
// The standard type the backbone names for the pointer (text tool).
inline constexpr CursorCode kDocument = 2;
inline constexpr CursorCode kResizeFirst = 30;
inline constexpr CursorCode kResizeLast = 33;
inline constexpr CursorCode kPrecise = 34;
inline constexpr CursorCode kMove = 35;
inline constexpr CursorCode kMoveMagnified = 36;
inline constexpr CursorCode kRotateMagnified = 37;
inline constexpr CursorCode kScaleMagnified = 38;
inline constexpr CursorCode kUnanswered = 39;
inline constexpr CursorCode kRotate = 40;
inline constexpr CursorCode kPreciseMagnified = 41;
inline constexpr CursorCode kScale = 42;
// One image per tool.
inline constexpr CursorCode kToolFirst = 125010;
inline constexpr CursorCode kToolLast = 125027;

// The custom cursor widgets, in the order they are loaded.
struct SCursorRange {
  CursorCode first;
  CursorCode last;
};
inline constexpr SCursorRange kCustomCursorRanges[] = {{30, 42}, {kToolFirst, kToolLast}};

}  // namespace cursor_code

// What the outline state can outline besides a tool id.
namespace outline_shape {

inline constexpr int32_t kNone = -1;
inline constexpr int32_t kEllipseMarquee = ChunkTag('e', 'l', 'p', 's');
inline constexpr int32_t kLasso = ChunkTag('l', 'p', 'x', 'y');

}  // namespace outline_shape
