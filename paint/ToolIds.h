#pragma once

// The id of each tool of the program, as settings records, scripts,
// paintings and the tool commands carry it. Kept here, below the tools, so
// that the canvas and the layers can name a tool without depending on the
// tools; the rest of what is known of each tool is its row of the tool
// table (tools/base/ToolTable.h). There is no tool 4907.
namespace tool_id {

inline constexpr int kOilBrush = 4900;
inline constexpr int kPencil = 4901;
inline constexpr int kCrayon = 4902;
inline constexpr int kChalk = 4903;
inline constexpr int kPen = 4904;
inline constexpr int kPaletteKnife = 4905;
inline constexpr int kEraser = 4906;
inline constexpr int kTube = 4908;
inline constexpr int kSampler = 4909;
inline constexpr int kMove = 4910;
inline constexpr int kRotate = 4911;
inline constexpr int kScale = 4912;
inline constexpr int kGlitter = 4913;
inline constexpr int kAirbrush = 4914;
inline constexpr int kRoller = 4915;
inline constexpr int kWaterColour = 4916;
inline constexpr int kInkPen = 4917;
inline constexpr int kGloopPen = 4918;
inline constexpr int kText = 4919;
inline constexpr int kStickerSpray = 4920;
inline constexpr int kFill = 4921;
inline constexpr int kSelection = 4922;

}  // namespace tool_id
