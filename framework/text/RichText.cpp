/*
 * Stores rich text as characters plus style runs, paragraph runs and a font table, and keeps them
 * in step through edits. Insertions and deletions shift the starts of the runs; range setters
 * split the runs at the ends of the range and change those inside. Deletions, rich insertions and
 * range setters end in Tidy, which merges equal neighbours, drops fonts without users and
 * renumbers the rest, so a font index or run pointer taken earlier may no longer hold. Result
 * codes are 0 on success, and the early returns rest on that.
 */
#include "framework/text/RichText.h"

#include <algorithm>
#include <cmath>

#include "framework/text/RichRunList.h"

int SRichRun::SameAttributes(const SRichRun& other) const {
  return leftIndent == other.leftIndent && rightIndent == other.rightIndent &&
         firstIndent == other.firstIndent && alignment == other.alignment;
}

int SRichFontEntry::SameFont(const SRichFontEntry& other) const {
  return family == other.family && charset == other.charset && name == other.name;
}

int CRichText::CCharProp::SameAttributes(const CCharProp& other) const {
  return bold == other.bold && underline == other.underline && italic == other.italic &&
         font == other.font && size == other.size && custom == other.custom &&
         colour == other.colour;
}

CRichText::CRichText() : defaultFace(u"Arial") {}

CRichText::CRichText(const CRichText& other) : tCBaseObject() { *this = other; }

CRichText& CRichText::operator=(const CRichText& other) {
  if (this != &other) {
    AssignContent(other);
    defaultFace.Assign(other.defaultFace);
  }
  return *this;
}

int CRichText::AssignContent(const CRichText& other) {
  // Clear would empty the source if it were this object. After a failure the old content is gone
  // and the parts copied so far stay.
  if (this == &other) return kResultSuccess;
  Clear();
  if (styles.Copy(other.styles) || runs.Copy(other.runs) || fonts.Copy(other.fonts) ||
      text.Assign(other.text))
    return kResultOutOfMemory;
  return kResultSuccess;
}

void CRichText::Clear() {
  styles.RemoveAll();
  runs.RemoveAll();
  fonts.RemoveAll();
  text.Empty();
}

void CRichText::SetDefaultFontFace(tCString face) { defaultFace.Assign(face); }

CRichText::CCharProp* CRichText::GetStyleAt(int index) {
  if (styles.GetCount() == 0 && styles.Add(CCharProp{})) return nullptr;
  if (index >= styles.GetCount()) return nullptr;
  return &styles[index];
}

SRichRun* CRichText::GetRunAt(int index) {
  if (runs.GetCount() == 0 && runs.Add(SRichRun{})) return nullptr;
  if (index >= runs.GetCount()) return nullptr;
  return &runs[index];
}

SRichFontEntry* CRichText::GetFontEntry(int index) {
  if (EnsureDefaultFont() || index >= fonts.GetCount()) return nullptr;
  return &fonts[index];
}

int CRichText::FindStyleAt(int position) {
  if (styles.GetCount() == 0 && styles.Add(CCharProp{})) return -1;
  return rich_runs::Find(styles, position);
}

int CRichText::FindRunAt(int position) const { return rich_runs::Find(runs, position); }

int CRichText::AppendStyle(const CCharProp& run, int replace) {
  return rich_runs::Append(styles, run, replace);
}

int CRichText::AppendRun(const SRichRun& run, int replace) {
  return rich_runs::Append(runs, run, replace);
}

int CRichText::InsertStyleAt(const CCharProp& run, int index) {
  return rich_runs::InsertAt(styles, run, index);
}

int CRichText::InsertRunAt(const SRichRun& run, int index) {
  return rich_runs::InsertAt(runs, run, index);
}

int CRichText::AddFontEntry(const SRichFontEntry& entry) { return fonts.Add(entry); }

// The entry's id 0 matches the font 0 of a default style run, so runs made while the table was
// empty find it.
int CRichText::EnsureDefaultFont() {
  if (fonts.GetCount() > 0) return kResultSuccess;
  SRichFontEntry entry;
  if (entry.name.Assign(defaultFace)) return kResultOutOfMemory;
  return fonts.Add(entry);
}

// Style runs name fonts by id. The first loop turns those ids into indexes and must finish before
// the ids are overwritten, or the lookup would be lost. With entry 0 removed from ids 0, 1, 2, a
// style of font 2 finds id 2 at index 1 and becomes 1. An id found nowhere falls back to entry 0.
// Afterwards id and index are the same number, which lets SetFontFace and InsertRichText store an
// index in a style.
int CRichText::RenumberFonts() {
  if (const int result = EnsureDefaultFont()) return result;
  const int count = fonts.GetCount();
  for (int s = 0; s < styles.GetCount(); ++s) {
    int& font = styles[s].font;
    if (font >= 0 && font < count && fonts[font].id == font) continue;
    int found = 0;
    for (int e = 0; e < count; ++e) {
      if (fonts[e].id == font) {
        found = e;
        break;
      }
    }
    font = found;
  }
  for (int e = 0; e < count; ++e) fonts[e].id = e;
  return kResultSuccess;
}

int CRichText::RemoveUnusedFonts() {
  const int count = fonts.GetCount();
  if (count == 0) return kResultSuccess;
  tCArray<uint8_t> used;
  if (used.SetSize(count)) return kResultOutOfMemory;
  for (int s = 0; s < styles.GetCount(); ++s) {
    for (int e = 0; e < count; ++e) {
      if (fonts[e].id == styles[s].font) used[e] = 1;
    }
  }
  // Backwards, so that used[e] keeps matching fonts[e] while entries go. Without style runs the
  // whole table goes, and RenumberFonts puts the default entry back.
  for (int e = count - 1; e >= 0; --e) {
    if (!used[e]) fonts.RemoveAt(e, 1);
  }
  return RenumberFonts();
}

int CRichText::Normalize() {
  rich_runs::Normalize(styles);
  rich_runs::Normalize(runs);
  return kResultSuccess;
}

int CRichText::Tidy() {
  // Merging first: a run dropped by the merge may have been the last user
  // of its font.
  Normalize();
  return RemoveUnusedFonts();
}

void CRichText::AppendChar(tChar ch) { text.Append(&ch, 1); }

// A run starting right at the position moves too: with runs at 0 and 5, two characters put in at 5
// join the paragraph before, and the second run goes to 7.
void CRichText::ShiftParagraphRuns(int position, int count) {
  // The first paragraph begins at 0 whatever is put in front of it.
  for (int r = 0; r < runs.GetCount(); ++r) {
    if (runs[r].start >= position && runs[r].start > 0) runs[r].start += count;
  }
}

int CRichText::InsertChar(tChar ch, int position) {
  position = std::clamp(position, 0, text.GetLength());
  if (const int result = text.InsertChar(ch, position)) return result;
  // Counts from 1, so the first run stays and takes in what is typed at 0. A later run starting
  // right at the position moves on: runs at 0 and 3 become 0 and 4 after an insertion at 3.
  for (int s = 1; s < styles.GetCount(); ++s) {
    if (styles[s].start >= position) ++styles[s].start;
  }
  ShiftParagraphRuns(position, 1);
  return kResultSuccess;
}

int CRichText::InsertText(const tChar* str, int position) {
  const int length = WideLength(str);
  if (length == 0) return kResultSuccess;
  // A copy made before the buffer changes, so str may point into this very text. A length that
  // falls short is how a failed allocation shows.
  const tCString inserted(str, length);
  if (inserted.GetLength() != length) return kResultOutOfMemory;
  position = std::clamp(position, 0, text.GetLength());
  if (const int result = text.Insert(inserted, position)) return result;
  // Counts from 0, unlike InsertChar: four characters put in at 0 move a run from 0 to 4, and
  // FindStyleAt then answers -1 for positions 0 to 3.
  for (int s = 0; s < styles.GetCount(); ++s) {
    if (styles[s].start >= position) styles[s].start += length;
  }
  ShiftParagraphRuns(position, length);
  return kResultSuccess;
}

// A style run already set at the old end formats the added text, as style starts do not move.
int CRichText::AppendText(const tCString& str) {
  // Read first: the string may be our own text.
  const int position = text.GetLength();
  const int added = str.GetLength();
  if (const int result = text.Append(str)) return result;
  ShiftParagraphRuns(position, added);
  return kResultSuccess;
}

int CRichText::DeleteRange(int first, int last) {
  const int length = text.GetLength();
  if (length == 0) return kResultSuccess;
  if (last < first) std::swap(first, last);
  // last is bounded before first is clamped against it, which gives the first <= last < length
  // that RemoveSpan demands.
  last = std::clamp(last, 0, length - 1);
  first = std::clamp(first, 0, last);
  if (first == 0 && last == length - 1) {
    Clear();
    return kResultSuccess;
  }
  // RemoveSpan needs the length before the deletion to tell whether the last run goes on past the
  // range. In six characters with runs at 0, 2 and 5, deleting 2..3 leaves runs at 0, 2 and 3.
  rich_runs::RemoveSpan(styles, first, last, length);
  rich_runs::RemoveSpan(runs, first, last, length);
  text.Delete(first, last - first + 1);
  return Tidy();
}

int CRichText::InsertRichText(const CRichText& other, int position) {
  // The steps below read the other text while changing this one, so inserting a text into itself
  // works from a copy.
  if (&other == this) {
    CRichText copy;
    if (copy.AssignContent(other)) return kResultOutOfMemory;
    return InsertRichText(copy, position);
  }
  // An empty block formats no character: its runs would only restyle ours.
  const int inserted = other.text.GetLength();
  if (inserted == 0) return kResultSuccess;
  const int length = text.GetLength();
  position = std::clamp(position, 0, length);

  // Fonts: the other's entries map onto equal ones of ours or are added. Our
  // runs may still rely on the default entry, which must keep index 0.
  if (other.fonts.GetCount() > 0) {
    if (const int result = EnsureDefaultFont()) return result;
  }
  tCArray<int> fontMap;
  if (fontMap.SetSize(other.fonts.GetCount())) return kResultOutOfMemory;
  const int ownFonts = fonts.GetCount();
  for (int j = 0; j < other.fonts.GetCount(); ++j) {
    const SRichFontEntry& entry = other.fonts[j];
    // Searches the entries that were here before the loop, not those it adds. With Arial and Times
    // here, an equal Times and a new Courier of the other text map to 1 and 2.
    int index = 0;
    while (index < ownFonts && !fonts[index].SameFont(entry)) ++index;
    if (index == ownFonts) {
      index = fonts.GetCount();
      if (fonts.Add(entry)) return kResultOutOfMemory;
      fonts[index].id = index;
    }
    fontMap[j] = index;
  }

  // The text after the block keeps its formatting, paragraphs included:
  // otherwise the other's last paragraph format would run on over every
  // following paragraph that has no run of its own.
  int styleAt = 0;
  int runAt = 0;
  // With ten characters, runs at 0 and 6 and a block of four put in at 3, the run at 6 moves to 10
  // and a copy of the first one resumes at 7. The block's runs then belong at index 1, between the
  // two.
  if (rich_runs::MakeRoomForBlock(styles, position, inserted, length, other.styles.GetCount() > 0,
                                  styleAt) ||
      rich_runs::MakeRoomForBlock(runs, position, inserted, length, other.runs.GetCount() > 0,
                                  runAt))
    return kResultOutOfMemory;

  tCArray<CCharProp> newStyles;
  if (newStyles.Copy(other.styles)) return kResultOutOfMemory;
  for (int s = 0; s < newStyles.GetCount(); ++s) {
    CCharProp& style = newStyles[s];
    style.start += position;
    for (int j = 0; j < other.fonts.GetCount(); ++j) {
      // Matched by id, since the other table need not be renumbered. The break matters: with a map
      // of 1 and 2, font 0 becomes 1, and going on would take that for the other's id 1 and turn
      // it into 2.
      if (other.fonts[j].id == style.font) {
        style.font = fontMap[j];
        break;
      }
    }
  }
  tCArray<SRichRun> newRuns;
  if (newRuns.Copy(other.runs)) return kResultOutOfMemory;
  for (int r = 0; r < newRuns.GetCount(); ++r) newRuns[r].start += position;
  if (styles.InsertArrayAt(styleAt, newStyles) || runs.InsertArrayAt(runAt, newRuns))
    return kResultOutOfMemory;

  if (const int result = text.Insert(other.text, position)) return result;
  return Tidy();
}

template <class Change>
int CRichText::ChangeStyles(int first, int last, Change change) {
  // Without this run, a change at 3 in a text without styles would leave the characters before it
  // uncovered.
  if (styles.GetCount() == 0 && styles.Add(CCharProp{})) return kResultOutOfMemory;
  // One run over ten characters, changed in 3..5, becomes runs at 0, 3 and 6, the last with the
  // old attributes. Tidy joins them again where the change made no difference.
  if (const int result = rich_runs::ChangeRange(styles, first, last, text.GetLength(), change))
    return result;
  return Tidy();
}

namespace {

// The range setters' bounds inside the text; false when last lies before
// first. An empty text still formats position 0 for what is typed next.
bool ClampRange(int length, int& first, int& last) {
  // Compared before clamping, so a reversed range is refused wherever it lies. A range wholly past
  // the end falls on the last character: 8..9 in five characters becomes 4..4.
  if (last < first) return false;
  const int end = std::max(length - 1, 0);
  first = std::clamp(first, 0, end);
  last = std::clamp(last, 0, end);
  return true;
}

}  // namespace

int CRichText::SetStyleFlag(unsigned kind, int value, int first, int last) {
  if (!ClampRange(text.GetLength(), first, last)) return kResultSuccess;
  const uint8_t on = value != 0;
  return ChangeStyles(first, last, [kind, on](CCharProp& style) {
    switch (kind) {
      case 0:
        // The plain flag: setting it clears all three, clearing it sets them.
        style.bold = style.underline = style.italic = !on;
        break;
      case 1:
        style.bold = on;
        break;
      case 2:
        style.italic = on;
        break;
      case 3:
        style.underline = on;
        break;
      default:
        break;
    }
  });
}

int CRichText::SetCustomByte(unsigned index, unsigned value, int first, int last) {
  if (!ClampRange(text.GetLength(), first, last)) return kResultSuccess;
  // The index wraps at four and the value keeps its low eight bits. Index 1 with 0xAB gives a
  // shift of 8 and turns 0x11223344 into 0x1122AB44.
  const unsigned shift = (index & 3) * 8;
  return ChangeStyles(first, last, [shift, value](CCharProp& style) {
    style.custom = (style.custom & ~(0xFFu << shift)) | ((value & 0xFFu) << shift);
  });
}

int CRichText::SetFontSize(float size, int first, int last) {
  // Checked before the clamp, which would let a NaN through; a NaN size equals nothing, itself
  // included, so its runs would never merge.
  if (!std::isfinite(size)) return kResultBadParameter;
  if (!ClampRange(text.GetLength(), first, last)) return kResultSuccess;
  size = std::clamp(size, kMinFontSize, kMaxFontSize);
  return ChangeStyles(first, last, [size](CCharProp& style) { style.size = size; });
}

int CRichText::SetFontFace(const CRichTextFont& font, int first, int last) {
  if (!ClampRange(text.GetLength(), first, last)) return kResultSuccess;
  // The runs outside the range may still rely on the default entry.
  if (const int result = EnsureDefaultFont()) return result;
  // Compares the name alone, while InsertRichText also wants equal family and charset. The index
  // holds until ChangeStyles tidies, which may drop the font used before and renumber this one.
  int index = 0;
  while (index < fonts.GetCount() && !(fonts[index].name == font.face)) ++index;
  if (index == fonts.GetCount()) {
    SRichFontEntry entry;
    entry.id = index;
    if (entry.name.Assign(font.face) || fonts.Add(entry)) return kResultOutOfMemory;
  }
  return ChangeStyles(first, last, [index](CCharProp& style) { style.font = index; });
}

int CRichText::SetColour(uint32_t colour, int first, int last) {
  if (!ClampRange(text.GetLength(), first, last)) return kResultSuccess;
  return ChangeStyles(first, last, [colour](CCharProp& style) { style.colour = colour; });
}

int CRichText::SetAlignment(int alignment, int first, int last) {
  const int length = text.GetLength();
  if (length == 0) {
    SRichRun* run = GetRunAt(0);
    if (!run) return kResultOutOfMemory;
    run->alignment = alignment;
    return Tidy();
  }
  // The position just past the last character is allowed, so a caret at the end reaches the last
  // paragraph. A reversed range shrinks to first instead of being ignored.
  first = std::clamp(first, 0, length);
  last = std::clamp(last, 0, length);
  if (last < first) last = first;
  // Whole paragraphs: back to the line feed that starts the first one, on
  // to the character before the line feed that ends the last one. A line
  // feed at the very end opens the empty last paragraph, which keeps its own
  // alignment.
  const std::u16string_view chars = text.View();
  while (first > 0 && (first >= length || chars[first] != u'\n')) --first;
  // In "ab\ncd\nef" the range 3..4 has first moved back to the line feed at 2; k stops at 5 and
  // last stays 4, so a run at 5 resumes the old alignment. When k does not get past first, last
  // becomes k itself, as last must not fall below first.
  if (last < length - 1) {
    int k = last;
    while (k < length && chars[k] != u'\n') ++k;
    if (k == length)
      last = length - 1;
    else
      last = k > first ? k - 1 : k;
  }
  if (const int result = rich_runs::ChangeRange(
          runs, first, last, length, [alignment](SRichRun& run) { run.alignment = alignment; }))
    return result;
  return Tidy();
}

int CRichText::ScaleFontSizes(float factor) {
  if (!std::isfinite(factor)) return kResultBadParameter;
  // The clamp can make neighbours equal: 1500 and 1800 doubled both end at 2000. They stay
  // separate runs here, as no Tidy follows, until a later edit merges them.
  for (int s = 0; s < styles.GetCount(); ++s) {
    styles[s].size = std::clamp(styles[s].size * factor, kMinFontSize, kMaxFontSize);
  }
  return kResultSuccess;
}
