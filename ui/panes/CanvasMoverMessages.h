#pragma once
#include <cstdint>

// What the canvas mover sends, hears and runs.
namespace canvas_mover {
// To the backbone, query or set: the view's zoom (a float factor), its
// rotation (a float fraction of a turn) and its position (a point).
inline constexpr uint32_t kMessageZoom = 0xFF001054u;
inline constexpr uint32_t kMessageRotation = 0xFF001055u;
inline constexpr uint32_t kMessageViewPosition = 0xFF003023u;
// 0 before and 1 after an interactive change of the view.
inline constexpr uint32_t kMessageViewChangingInteractively = 0xFF001087u;
// The canvas was set up anew: the whole view is read again.
inline constexpr uint32_t kMessagePaintingResized = 0xFF000002u;
inline constexpr uint32_t kMessageViewFitted = 0xFF00105Cu;

inline constexpr uint32_t kResetPositionCommand = 0xB2DFA08Cu;
inline constexpr uint32_t kResetScaleCommand = 0xB2DFA08Au;
inline constexpr uint32_t kShowStringPrompt = 0xB2DFA160u;
// The custom-data key under which a prompt names the readout it answers.
inline constexpr int32_t kPromptKey = static_cast<int32_t>(0xB2DFA19Cu);

inline constexpr int kPanLabel = static_cast<int>(3000000417u);
inline constexpr int kZoomLabel = static_cast<int>(3000000419u);
inline constexpr int kQuarterTurnPrefix = static_cast<int>(3000000416u);
inline constexpr int kPercentUnit = static_cast<int>(3000000272u);
inline constexpr int kDegreeUnit = static_cast<int>(3000000273u);
inline constexpr int kZoomQuestion = 128040;
inline constexpr int kAngleQuestion = static_cast<int>(3000000415u);
inline constexpr float kQuarterTurnHoverOpacity = 200.0f;
inline constexpr int kEnterKey = 13;
inline constexpr int kEscapeKey = 27;
// The dial's labels.
inline constexpr char16_t kLabelFace[] = u"Helvetica";
inline constexpr int kLabelPixels = 12;
// The pane while a drag changes the view.
inline constexpr float kDragOpacity = 0.35f;
}  // namespace canvas_mover
