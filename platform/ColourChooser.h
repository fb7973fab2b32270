#pragma once
#include <cstdint>
#include <optional>
#include <vector>

// The modal colour chooser. Colours are 0xRRGGBB.
namespace platform {

// Opens the chooser over the owner window starting at the colour, with the
// sixteen custom colours offered (and kept when the user changes them):
// true with the choice in rgb, false when the user cancelled.
bool ChooseColour(uint64_t owner, uint32_t& rgb, uint32_t custom[16]);

// A display backend's chooser; null leaves the scripted answers.
using ColourChooserFunction = bool (*)(uint64_t owner, uint32_t& rgb, uint32_t custom[16]);
void SetColourChooser(ColourChooserFunction chooser);

// Without a display's chooser the next choosers answer these in order, an
// empty answer being a cancel; when they run out, every chooser cancels.
void SetScriptedColourAnswers(std::vector<std::optional<uint32_t>> answers);

}  // namespace platform
