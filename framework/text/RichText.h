#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/base/BaseObject.h"
#include "framework/base/RichTextFont.h"
#include "framework/base/WideString.h"

// A paragraph run: indents (twips) and alignment from `start` up to the next
// run. Paragraphs are separated by line feeds; the run of a later paragraph
// starts at the line feed that ends the one before it.
struct SRichRun {
  int32_t leftIndent = 0;
  int32_t rightIndent = 0;
  int32_t firstIndent = 0;
  int32_t alignment = 0;  // 0 left, 1 centre, 2 right, 3 justified
  int32_t start = 0;

  // 1 when everything but the start is equal, else 0.
  int SameAttributes(const SRichRun& other) const;
};

// One font of a rich text's font table.
struct SRichFontEntry {
  int32_t id = 0;       // the number style runs use; equal to the index once renumbered
  int32_t family = 0;   // 0 nil, 1 swiss, 2 roman, 3 modern, 4 script, 5 decorative
  int32_t charset = 0;  // as RTF's \fcharset
  tCString name;        // the face name

  // 1 when family, charset and name (exactly, case included) are equal.
  int SameFont(const SRichFontEntry& other) const;
};

// Formatted text: the characters (UTF-16 units) and three ordered lists that
// format them. A run applies from its start up to the next run of its list;
// the last run to the end of the text. Positions are character indexes and
// ranges are inclusive (first..last).
//
// Readers find what they expect: a missing style run, paragraph run or font
// entry is created by the accessors that hand one out.
//
// Every edit moves the paragraph runs behind it along with the text, so a
// paragraph keeps its alignment through edits of the others; the run of the
// first paragraph stays at 0 whatever is typed in front of it.
class CRichTextFontList;

class CRichText : public tCBaseObject {
 public:
  // A style run: character formatting from `start` up to the next run.
  class CCharProp {
   public:
    // 1 when everything but the start is equal (size by float equality).
    int SameAttributes(const CCharProp& other) const;

    uint8_t bold = 0;
    uint8_t underline = 0;
    uint8_t italic = 0;
    int32_t font = 0;  // index into the font table
    float size = 16.0f;
    uint32_t colour = 0xFF000000;  // ARGB
    uint32_t custom = 0;           // four independent bytes, the first in bits 0-7
    int32_t start = 0;
  };

  CRichText();
  // Copies ignore allocation failures of the parts they copy.
  CRichText(const CRichText& other);
  CRichText& operator=(const CRichText& other);
  ~CRichText() override = default;

  // 1 when the clipboard holds rich text, Unicode text or plain text.
  static int CanPaste();
  // Puts first..last (clamped into the text; a first past last copies the
  // character at last) on the clipboard as RTF and as Unicode text. 0, 24
  // when the clipboard fails, or the RTF writer's code.
  int CopyToClipboard(int first, int last);
  // Inserts the clipboard's rich text with its formatting, else its plain
  // text (line ends become line feeds, breaks and blanks at the ends are
  // dropped). 0, 2 when nothing can be pasted, 24, 16 for clipboard data
  // of more than maxBytes (refused before it is decoded), or the RTF
  // reader's code.
  int PasteFromClipboard(int position, size_t maxBytes = SIZE_MAX);

  // The character buffer; null while the text has never held characters.
  virtual const tChar* GetText() const { return text.GetBuffer(); }

  // Everything but the default face; 0 or 5.
  int AssignContent(const CRichText& other);
  // Empty lists (storage released) and an empty text; the default face stays.
  void Clear();

  // A null or empty face empties the default face (its buffer is kept);
  // when memory runs out the face stays as it was.
  void SetDefaultFontFace(tCString face);

  // The run or entry at the index; a negative index gives the first, one at
  // or past the count null (and null when the default finds no memory).
  CCharProp* GetStyleAt(int index);
  SRichRun* GetRunAt(int index);
  SRichFontEntry* GetFontEntry(int index);
  // The index of the last run starting at or before the position, -1 when
  // the position lies before the first run. An empty style list first gets
  // its default run; an empty paragraph list answers -1.
  int FindStyleAt(int position);
  int FindRunAt(int position) const;

  // With replace set, a last run of the same start is overwritten and a run
  // equal to the last one dropped; else the run is appended. 0, 5, or 6 for
  // a run starting before the last one.
  int AppendStyle(const CCharProp& run, int replace);
  int AppendRun(const SRichRun& run, int replace);
  // Inserts a run at the index when it starts after the run before and
  // before the run at the index; else (and for an index outside 0..count) 6
  // and nothing changes.
  int InsertStyleAt(const CCharProp& run, int index);
  int InsertRunAt(const SRichRun& run, int index);
  int AddFontEntry(const SRichFontEntry& entry);

  // Points every style run at an entry and makes each entry's id its index;
  // an empty table first gets its default entry. 0 or 5.
  int RenumberFonts();
  // Removes the entries no style run uses, then renumbers. 0 or 5.
  int RemoveUnusedFonts();
  // Merges neighbouring runs of the same attributes and drops runs that
  // share their start with the next one. Always 0.
  int Normalize();

  // Appends one character; the runs are untouched, and a character that
  // finds no memory is dropped.
  void AppendChar(tChar ch);
  // The character takes the formatting of the one before it (at position 0,
  // of the first run). 0 or 5.
  int InsertChar(tChar ch, int position);
  // Style runs from the position on move behind the string, the first run
  // included. 0 or 5.
  int InsertText(const tChar* str, int position);
  // Style runs are untouched. 0 or 5.
  int AppendText(const tCString& str);
  // Deletes first..last (either order, clamped into the text); deleting
  // everything clears the formatting and the font table too.
  int DeleteRange(int first, int last);
  // Inserts the other text with its formatting and fonts; the text after it
  // keeps its own formatting.
  int InsertRichText(const CRichText& other, int position);

  // Range setters: bounds outside the text are clamped into it, and a last
  // before first changes nothing. 0, or 5 (6 for a size that is not finite).
  // Kind 0 sets bold, underline and italic when value is 0 and clears them
  // otherwise; kinds 1, 2 and 3 set bold, italic and underline to value != 0.
  int SetStyleFlag(unsigned kind, int value, int first, int last);
  int SetCustomByte(unsigned index, unsigned value, int first, int last);
  // The size is limited to kMinFontSize..kMaxFontSize.
  int SetFontSize(float size, int first, int last);
  int SetFontFace(const CRichTextFont& font, int first, int last);
  int SetColour(uint32_t colour, int first, int last);
  // Widens the range to whole paragraphs; bounds are clamped into the text.
  int SetAlignment(int alignment, int first, int last);
  // Every size times the factor, within kMinFontSize..kMaxFontSize. 0, or 6
  // for a factor that is not finite.
  int ScaleFontSizes(float factor);

  // Renames each font of the table to the installed family its name
  // denotes, or to the default face when none does, and makes the runs of
  // a name with style words bold or italic. Nothing without a list, fonts
  // or style runs; a name that cannot be stored stays.
  void ResolveFonts(const CRichTextFontList* list);

  static constexpr float kMinFontSize = 0.01f;
  static constexpr float kMaxFontSize = 2000.0f;

  tCArray<CCharProp> styles;
  tCArray<SRichRun> runs;
  tCArray<SRichFontEntry> fonts;
  tCString text;
  tCString defaultFace;  // the face of the entry made for an empty font table

 private:
  // The lazy default of an empty font table. 0 or 5.
  int EnsureDefaultFont();
  // Moves the paragraph runs behind an insertion of count characters.
  void ShiftParagraphRuns(int position, int count);
  // Applies a change to the style runs over first..last (already valid).
  template <class Change>
  int ChangeStyles(int first, int last, Change change);
  // The merge of neighbours and the font upkeep that end every restyling edit.
  int Tidy();
};
