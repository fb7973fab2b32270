/*
 * Breaks news text into items in stages: pieces at "_", then the attribute block at "}", then key
 * and value pairs, then colours. Each stage works on what the one before cut out, so an underscore
 * separates items even inside a block. Bad markup raises no error: unknown keys are skipped and
 * unreadable colours fall back to the defaults.
 */
#include "update/NewsMarkup.h"

#include "framework/base/Array.h"
#include "framework/base/Result.h"

namespace {

constexpr tChar kBlanks[] = u"\t \n\r";

// The text before the first separator and the text after it, both
// trimmed; no separator puts everything in the head.
void SplitTrimmed(const tCString& text, tChar separator, tCString& head, tCString& tail) {
  const std::u16string_view view = text.View();
  const size_t at = view.find(separator);
  if (at == view.npos) {
    head = text;
    tail.Empty();
  } else {
    head = text.Left(static_cast<int>(at));
    tail = text.Tail(static_cast<int>(at) + 1);
  }
  head.Trim(kBlanks);
  tail.Trim(kBlanks);
}

// A colour that does not read leaves the item's default: an item never
// shows in a colour nobody chose.
void ApplyColour(const tCString& value, uint32_t& colour, uint32_t fallback) {
  if (ParseNewsColour(value, colour)) colour = fallback;
}

// The block is taken by value because it is edited here. It arrives without its "}", which the
// split removed, but still with its "{". When a key is repeated, the later value wins.
void ApplyAttributes(tCString block, SNewsItem& item) {
  block.RemoveChars(u"{");
  tCArray<tCString> attributes;
  block.SplitByChar(attributes, u';');
  for (int i = 0; i < attributes.GetCount(); ++i) {
    tCString key;
    tCString value;
    // The cut is at the first "=", so "URL=page?id=5" keeps "page?id=5" whole as its value.
    SplitTrimmed(attributes[i], u'=', key, value);
    key.MakeUpper();
    if (key == u"URL")
      item.address = value;
    else if (key == u"COMMAND")
      item.command = value;
    else if (key == u"TEXTCOL")
      ApplyColour(value, item.textColour, kNewsTextColour);
    else if (key == u"BACKCOL")
      ApplyColour(value, item.backColour, kNewsBackColour);
  }
}

}  // namespace

int ParseNewsColour(const tCString& value, uint32_t& colour) {
  tCString kind;
  tCString argument;
  SplitTrimmed(value, u'-', kind, argument);
  kind.MakeUpper();
  if (kind == u"RGB") {
    tCArray<tCString> pieces;
    argument.SplitByChar(pieces, u',');
    if (pieces.GetCount() != 3) return kResultBadParameter;
    // The mask keeps a large number out of the neighbouring channels: 300 counts as 44.
    const uint32_t red = static_cast<uint32_t>(pieces[0].Trimmed(kBlanks).ToInt()) & 0xFF;
    const uint32_t green = static_cast<uint32_t>(pieces[1].Trimmed(kBlanks).ToInt()) & 0xFF;
    const uint32_t blue = static_cast<uint32_t>(pieces[2].Trimmed(kBlanks).ToInt()) & 0xFF;
    // "RGB-255,128,0" on an opaque colour gives 0xFFFF8000.
    colour = (colour & 0xFF000000u) | red << 16 | green << 8 | blue;
    return kResultSuccess;
  }
  if (kind == u"GREY" || kind == u"GRAY") {
    const uint32_t level = static_cast<uint32_t>(argument.ToInt()) & 0xFF;
    // Unlike RGB, grey sets full alpha whatever the colour held: "GREY-128" gives 0xFF808080.
    colour = 0xFF000000u | level << 16 | level << 8 | level;
    return kResultSuccess;
  }
  return kResultBadParameter;
}

std::vector<SNewsItem> ParseNewsMarkup(const tCString& news) {
  std::vector<SNewsItem> items;
  tCArray<tCString> pieces;
  news.SplitByChar(pieces, u'_');
  // The limit counts kept items, so pieces without text do not use it up.
  for (int i = 0; i < pieces.GetCount() && items.size() < kMostNewsItems; ++i) {
    tCString piece = pieces[i].Trimmed(kBlanks);
    SNewsItem item;
    tCString block;
    // Without a "{" the piece is all text, and a stray "}" stays in it.
    if (piece.View().find(u'{') == std::u16string_view::npos) {
      item.text = piece;
    } else {
      // Everything before the first "}" is the block; without one the
      // whole item is, and it has no text.
      SplitTrimmed(piece, u'}', block, item.text);
      if (piece.View().find(u'}') == std::u16string_view::npos) item.text.Empty();
    }
    if (item.text.IsEmpty()) continue;
    if (!block.IsEmpty()) ApplyAttributes(block, item);
    items.push_back(std::move(item));
  }
  return items;
}
