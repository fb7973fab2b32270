#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/base/WideString.h"

// The small markup of the update server's news text: items separated by
// "_", each optionally opened by an attribute block "{KEY=value;...}" that
// ends at the item's first "}". The keys (any case) are URL, COMMAND,
// TEXTCOL and BACKCOL; colours read "RGB-r,g,b" or "GREY-v" / "GRAY-v".
// Nothing here acts on an item: the news pane decides what an address or
// a command may do.

inline constexpr uint32_t kNewsTextColour = 0xFF000000u;
inline constexpr uint32_t kNewsBackColour = 0xFFFFFFFFu;

struct SNewsItem {
  tCString text;
  // As the server wrote them; empty when not given.
  tCString address;
  tCString command;
  uint32_t textColour = kNewsTextColour;
  uint32_t backColour = kNewsBackColour;
};

// A reply may hold more items; the pane shows no more than these, so that
// a server cannot make it build widgets without end.
inline constexpr size_t kMostNewsItems = 200;

// The items that have text, in the order they stand, up to kMostNewsItems;
// items without text are left out with their attributes.
std::vector<SNewsItem> ParseNewsMarkup(const tCString& news);

// Reads a colour value into the colour: 0, or 6 for a value that is no
// colour (the colour then stays as it was). "RGB" keeps the colour's alpha;
// each number counts by its low 8 bits.
int ParseNewsColour(const tCString& value, uint32_t& colour);
