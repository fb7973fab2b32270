#pragma once
#include <cstdint>
#include <optional>
#include <vector>

// The modal colour chooser. Colours are 0xRRGGBB.
namespace platform {

// A display's chooser; the desktop backend installs one while it lives.
class ColourChooserBackend {
 public:
  virtual ~ColourChooserBackend() = default;
  // As ChooseColour.
  virtual bool Choose(uint64_t owner, uint32_t& rgb, uint32_t custom[16]) = 0;
};

// Not owned; null leaves the scripted answers.
void SetColourChooserBackend(ColourChooserBackend* backend);
ColourChooserBackend* GetColourChooserBackend();

// Opens the chooser over the owner window starting at the colour, with the
// sixteen custom colours offered (and kept when the user changes them):
// true with the choice in rgb, false when the user cancelled.
bool ChooseColour(uint64_t owner, uint32_t& rgb, uint32_t custom[16]);

// Without a display's chooser the next choosers answer these in order, an
// empty answer being a cancel; when they run out, every chooser cancels.
void SetScriptedColourAnswers(std::vector<std::optional<uint32_t>> answers);

}  // namespace platform
