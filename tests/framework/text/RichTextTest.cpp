/*
 * Checks the editing operations of CRichText, which keeps a text beside lists of style runs,
 * paragraph runs and fonts that must stay in step with it. Most checks are rows of a table: each
 * builds a document, applies an edit, and gives the expected return value, text and lists. One
 * parameterised test runs the rows and compares the lists in the short text form that Describe
 * gives them. Separate tests after the table cover what a row cannot show, such as pointer
 * identity, buffer capacities, copies and the attribute comparisons. Positions count characters
 * from 0, and the last position of a range belongs to the range.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>

#include "framework/text/RichText.h"
#include "tests/framework/text/RichTextDescribe.h"

namespace {

using Style = CRichText::CCharProp;

// Colours have alpha in the top byte. None of these three equals the default 0xFF000000, so each
// shows up in the described runs.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00FF00;


// With family and charset left at 0, Font(0, u"Arial") equals the entry that a new document makes
// from its default face.
SRichFontEntry Font(int id, const char16_t* name, int family = 0, int charset = 0) {
  SRichFontEntry entry;
  entry.id = id;
  entry.family = family;
  entry.charset = charset;
  entry.name = name;
  return entry;
}

// A document built directly from its parts, without the editing rules.
CRichText Doc(const char16_t* chars, std::initializer_list<Style> styles = {},
              std::initializer_list<SRichRun> runs = {},
              std::initializer_list<SRichFontEntry> fonts = {}) {
  // The text goes in while the lists are empty, because AppendText moves a paragraph run that
  // stands at the end of the text. The runs are then added to the lists directly, so a case can
  // start from a state that the editing calls refuse, such as two runs with the same start.
  CRichText doc;
  doc.AppendText(chars);
  for (const Style& s : styles) doc.styles.Add(s);
  for (const SRichRun& r : runs) doc.runs.Add(r);
  for (const SRichFontEntry& f : fonts) doc.fonts.Add(f);
  return doc;
}

// Two-character documents to insert.
CRichText ArialRoman() { return Doc(u"xy", {{}}, {}, {Font(0, u"Arial", 2)}); }
// Family 1 matches the Arial entry of the documents that receive this one, so no second entry is
// needed; family 2 in ArialRoman forces one. The green tells the inserted run from its neighbours.
CRichText GreenArialSwiss() { return Doc(u"xy", {{.colour = kGreen}}, {}, {Font(0, u"Arial", 1)}); }
CRichText Centred() { return Doc(u"xy", {}, {{.alignment = 1}}); }
// Neither this document nor Centred has a font table, so inserting them tests the runs alone.
CRichText BoldCentred() { return Doc(u"xy", {{.bold = 1}}, {{.alignment = 1}}); }

// Callers choose the name only; the other two arguments are the same for every face.
CRichTextFont Face(const char16_t* face) {
  CRichTextFont font;
  font.Set(face, 0, 0);
  return font;
}

// One row of the table. The document comes from a function rather than a stored value, so each
// test edits a fresh one.
struct EditCase {
  // Also becomes the test's name once all but letters and digits is removed, so two names must not
  // differ in spaces or punctuation alone.
  const char* name;
  std::function<CRichText()> make;
  std::function<int(CRichText&)> edit;
  // What edit returns: mostly 0 for success or 6 for a refusal, but an index for the Find calls,
  // and a sum where a row makes several calls. Two refusals give 12.
  int result;
  const char16_t* text;
  // The expected runs as Describe writes them: the start, then the attributes that differ from the
  // default. "0 b, 2 i" is a bold run from 0 and an italic one from 2; f, s, c and x precede the
  // font index, size, colour and custom value.
  const char* styles;
  // Paragraph runs in the same form, with a before the alignment: "0, 2 a1" is a default run and
  // one of alignment 1 from position 2. An empty string means no runs at all, which differs from
  // "0".
  const char* runs;
  // Font entries as id and name, with fam and the family if that is not 0.
  const char* fonts;
};

// Paragraph runs after the first start on the line feed that ends the paragraph before, not on the
// character after it. In "ab\ncd" the second paragraph's run therefore starts at 2.
const EditCase kEditCases[] = {
    // Lookups create what a reader expects, and only that.
    {"FindStyleAt on no runs makes the default run", [] { return CRichText(); },
     [](CRichText& d) { return d.FindStyleAt(3); }, 0, u"", "0", "", ""},
    {"FindRunAt on no runs adds nothing", [] { return CRichText(); },
     [](CRichText& d) { return d.FindRunAt(0); }, -1, u"", "", "", ""},
    {"FindStyleAt before the first run", [] { return Doc(u"abc", {{.start = 2}}); },
     [](CRichText& d) { return d.FindStyleAt(1); }, -1, u"abc", "2", "", ""},
    {"GetRunAt makes the zero run", [] { return CRichText(); },
     [](CRichText& d) { return d.GetRunAt(0) != nullptr; }, 1, u"", "", "0", ""},

    // Building runs.
    {"InsertStyleAt refuses the preceding run's start",
     [] {
       // Index 2 puts the new run behind the one that starts at 3. Starts must rise strictly, so
       // an equal start is refused and the list stays as it was.
       return Doc(u"abcdef", {{.start = 0}, {.bold = 1, .start = 3}});
     },
     [](CRichText& d) { return d.InsertStyleAt({.italic = 1, .start = 3}, 2); }, 6, u"abcdef",
     "0, 3 b", "", ""},
    {"InsertStyleAt refuses the following run's start",
     [] {
       // The same start at index 1 now meets the run that follows it, so both neighbours have to
       // be compared.
       return Doc(u"abcdef", {{.start = 0}, {.bold = 1, .start = 3}});
     },
     [](CRichText& d) { return d.InsertStyleAt({.italic = 1, .start = 3}, 1); }, 6, u"abcdef",
     "0, 3 b", "", ""},
    {"InsertStyleAt between its neighbours",
     [] {
       // Start 2 lies strictly between 0 and 3, so the run goes in and nothing else moves.
       return Doc(u"abcdef", {{.start = 0}, {.bold = 1, .start = 3}});
     },
     [](CRichText& d) { return d.InsertStyleAt({.italic = 1, .start = 2}, 1); }, 0, u"abcdef",
     "0, 2 i, 3 b", "", ""},
    {"InsertStyleAt past the count", [] { return Doc(u"abcdef", {{.start = 0}}); },
     [](CRichText& d) { return d.InsertStyleAt({.bold = 1, .start = 4}, 5); }, 6, u"abcdef", "0",
     "", ""},
    {"InsertRunAt past the count", [] { return Doc(u"abcdef", {}, {{.start = 0}}); },
     [](CRichText& d) { return d.InsertRunAt({.alignment = 2, .start = 4}, 2); }, 6, u"abcdef", "",
     "0", ""},
    {"AppendStyle with replace overwrites the same start",
     [] {
       // The old run is replaced as a whole: the result is "1 i", without the bold it had.
       return Doc(u"ab", {{.start = 0}, {.bold = 1, .start = 1}});
     },
     [](CRichText& d) { return d.AppendStyle({.italic = 1, .start = 1}, 1); }, 0, u"ab", "0, 1 i",
     "", ""},
    {"AppendStyle with replace drops an equal run",
     [] { return Doc(u"ab", {{.bold = 1, .start = 0}}); },
     [](CRichText& d) { return d.AppendStyle({.bold = 1, .start = 1}, 1); }, 0, u"ab", "0 b", "",
     ""},
    {"AppendStyle without replace appends", [] { return Doc(u"ab", {{.bold = 1, .start = 0}}); },
     [](CRichText& d) { return d.AppendStyle({.bold = 1, .start = 1}, 0); }, 0, u"ab", "0 b, 1 b",
     "", ""},
    {"AppendStyle refuses a start before the last run's",
     [] {
       // Appending must not break the order of the starts: 0 lies before the last run's 1.
       return Doc(u"ab", {{.start = 0}, {.bold = 1, .start = 1}});
     },
     [](CRichText& d) { return d.AppendStyle({.italic = 1, .start = 0}, 0); }, 6, u"ab", "0, 1 b",
     "", ""},

    // Typing and inserting plain text.
    {"InsertChar at 0 keeps the first run at 0",
     [] {
       // The first run stays at 0 and so covers the typed character, which becomes red. The blue
       // run moves from 1 to 2 with its text.
       return Doc(u"bc", {{.colour = kRed, .start = 0}, {.colour = kBlue, .start = 1}});
     },
     [](CRichText& d) { return d.InsertChar(u'a', 0); }, 0, u"abc", "0 cFFFF0000, 2 cFF0000FF", "",
     ""},
    {"InsertText at 0 moves the first run too",
     [] {
       // Unlike InsertChar, this moves the run at 0 as well. The starts go from 0 and 1 to 2 and
       // 3, and no run covers the two new characters.
       return Doc(u"bc", {{.colour = kRed, .start = 0}, {.colour = kBlue, .start = 1}});
     },
     [](CRichText& d) { return d.InsertText(u"xy", 0); }, 0, u"xybc", "2 cFFFF0000, 3 cFF0000FF",
     "", ""},
    {"InsertChar past the end appends",
     [] {
       // Position 9 is taken as the end of the text, 2. No run moves, so the new character
       // continues the bold one.
       return Doc(u"ab", {{.start = 0}, {.bold = 1, .start = 1}});
     },
     [](CRichText& d) { return d.InsertChar(u'c', 9); }, 0, u"abc", "0, 1 b", "", ""},
    {"InsertText of nothing", [] { return Doc(u"ab", {{.start = 1}}); },
     [](CRichText& d) { return d.InsertText(nullptr, 0) + d.InsertText(u"", 0); }, 0, u"ab", "1",
     "", ""},
    {"InsertChar moves the paragraphs behind it",
     [] {
       // The insertion at 1 lies before the line feed at 2, so the second paragraph's run follows
       // it to 3.
       return Doc(u"ab\ncd", {}, {{.start = 0}, {.alignment = 1, .start = 2}});
     },
     [](CRichText& d) { return d.InsertChar(u'x', 1); }, 0, u"axb\ncd", "", "0, 3 a1", ""},
    {"InsertText at a line feed leaves its paragraph on it",
     [] {
       // The insertion point equals the run's start, and the run still moves, from 2 to 4.
       // Otherwise the new text would take the alignment of the paragraph below.
       return Doc(u"ab\ncd", {}, {{.start = 0}, {.alignment = 1, .start = 2}});
     },
     [](CRichText& d) { return d.InsertText(u"xy", 2); }, 0, u"abxy\ncd", "", "0, 4 a1", ""},
    {"InsertText at 0 leaves the first paragraph at 0",
     [] {
       // The paragraph run at 0 stays while the one at 2 moves to 4, so the new text joins the
       // first paragraph. Styles behave differently here: InsertText moves a style run at 0.
       return Doc(u"ab\ncd", {}, {{.alignment = 2, .start = 0}, {.start = 2}});
     },
     [](CRichText& d) { return d.InsertText(u"xy", 0); }, 0, u"xyab\ncd", "", "0 a2, 4", ""},
    {"AppendText moves a run at the end behind the text",
     [] {
       // The second run starts at 2, just behind the last character. It moves by the two appended
       // characters, which therefore belong to the first paragraph.
       return Doc(u"ab", {}, {{.start = 0}, {.alignment = 1, .start = 2}});
     },
     [](CRichText& d) { return d.AppendText(u"cd"); }, 0, u"abcd", "", "0, 4 a1", ""},
    {"AppendText of the text itself",
     [] {
       // Source and target are the same string. The call has to append the two characters it began
       // with, however the text changes as it grows.
       return Doc(u"ab", {}, {{}, {.alignment = 1, .start = 2}});
     },
     [](CRichText& d) { return d.AppendText(d.text); }, 0, u"abab", "", "0, 4 a1", ""},
    {"AppendText leaves the styles",
     [] {
       // A style run at the end stays at 2, unlike a paragraph run, so the appended text becomes
       // bold.
       return Doc(u"ab", {{.start = 0}, {.bold = 1, .start = 2}});
     },
     [](CRichText& d) { return d.AppendText(u"cd"); }, 0, u"abcd", "0, 2 b", "", ""},

    // Deleting.
    {"DeleteRange of everything clears the formatting",
     [] {
       // Positions 0 to 2 are the whole text. Styles, paragraphs and fonts all go with it, so
       // nothing is left to format later typing.
       return Doc(u"abc", {{.font = 1, .start = 0}}, {{.alignment = 1, .start = 0}},
                  {Font(0, u"Arial"), Font(1, u"Serif")});
     },
     [](CRichText& d) { return d.DeleteRange(0, 2); }, 0, u"", "", "", ""},
    {"DeleteRange with the bounds swapped",
     [] {
       // The bounds 5 and 2 mean 2 to 5, four characters. The bold run began inside the range and
       // now starts at its beginning, 2; the run at 7 moves to 3.
       return Doc(u"0123456789", {{.start = 0}, {.bold = 1, .start = 3}, {.start = 7}});
     },
     [](CRichText& d) { return d.DeleteRange(5, 2); }, 0, u"016789", "0, 2 b, 3", "", ""},
    {"DeleteRange keeps the last run that reaches past the range",
     [] {
       // Both later runs start inside the deleted 2 to 6. Bold covered only 3 and 4 and
       // disappears, while italic reaches past 6 and continues from 2.
       return Doc(u"0123456789",
                  {{.start = 0}, {.bold = 1, .start = 3}, {.italic = 1, .start = 5}});
     },
     [](CRichText& d) { return d.DeleteRange(2, 6); }, 0, u"01789", "0, 2 i", "", ""},
    {"DeleteRange merges the neighbours it brings together",
     [] {
       // The whole bold run is deleted, so two default runs would meet at 3; they become one.
       return Doc(u"0123456789", {{.start = 0}, {.bold = 1, .start = 3}, {.start = 5}});
     },
     [](CRichText& d) { return d.DeleteRange(3, 4); }, 0, u"01256789", "0", "", ""},
    {"DeleteRange clamps into the text",
     [] {
       // The last position 40 becomes 9. The bold run from 8 loses all its text and must not
       // remain behind the end at 7.
       return Doc(u"0123456789", {{.start = 0}, {.bold = 1, .start = 8}});
     },
     [](CRichText& d) { return d.DeleteRange(7, 40); }, 0, u"0123456", "0", "", ""},
    {"DeleteRange of an empty text", [] { return Doc(u"", {{.bold = 1, .start = 0}}); },
     [](CRichText& d) { return d.DeleteRange(0, 3); }, 0, u"", "0 b", "", ""},
    {"DeleteRange moves the paragraphs behind it",
     [] {
       // Deleting "aa" leaves the line feed as the first character. Its run moves from 2 to 0 and
       // takes the place of the first one, and the run at 5 moves to 3.
       return Doc(u"aa\nbb\ncc", {},
                  {{.start = 0}, {.alignment = 1, .start = 2}, {.alignment = 2, .start = 5}});
     },
     [](CRichText& d) { return d.DeleteRange(0, 1); }, 0, u"\nbb\ncc", "", "0 a1, 3 a2", ""},
    {"DeleteRange of a line feed keeps the paragraph after it",
     [] {
       // The deleted "bb\n" includes the line feed on which the last run starts. That run moves to
       // 3, so "cc" keeps its alignment.
       return Doc(u"aa\nbb\ncc", {},
                  {{.start = 0}, {.alignment = 1, .start = 2}, {.alignment = 2, .start = 5}});
     },
     [](CRichText& d) { return d.DeleteRange(3, 5); }, 0, u"aa\ncc", "", "0, 2 a1, 3 a2", ""},
    {"DeleteRange drops the unused fonts",
     [] {
       // Only the Serif run is left. Arial is dropped, Serif becomes entry 0, and the run's font
       // index has to change from 1 to 0 with it.
       return Doc(u"abcd", {{.start = 0}, {.font = 1, .start = 2}}, {},
                  {Font(0, u"Arial"), Font(1, u"Serif")});
     },
     [](CRichText& d) { return d.DeleteRange(0, 1); }, 0, u"cd", "0", "", "0 Serif"},

    // Colour over one and two runs, and on an empty text.
    {"SetColour over the head of one run", [] { return Doc(u"hello world", {{.colour = kRed}}); },
     [](CRichText& d) { return d.SetColour(kBlue, 0, 4); }, 0, u"hello world",
     "0 cFF0000FF, 5 cFFFF0000", "", ""},
    {"SetColour over the whole of one run", [] { return Doc(u"hello world", {{.colour = kRed}}); },
     [](CRichText& d) { return d.SetColour(kBlue, 0, 10); }, 0, u"hello world", "0 cFF0000FF", "",
     ""},
    {"SetColour across two runs",
     [] {
       // The range 2 to 10 starts inside the first run and ends inside the second. The first is
       // split at 2, the second is coloured from its start, and a run at 11 restores the plain
       // italic.
       return Doc(u"0123456789abcdefghij", {{.bold = 1}, {.italic = 1, .start = 5}});
     },
     [](CRichText& d) { return d.SetColour(kGreen, 2, 10); }, 0, u"0123456789abcdefghij",
     "0 b, 2 b cFF00FF00, 5 i cFF00FF00, 11 i", "", ""},
    {"SetColour on an empty text colours the default run", [] { return CRichText(); },
     [](CRichText& d) { return d.SetColour(kRed, 0, 0); }, 0, u"", "0 cFFFF0000", "", ""},
    {"a character typed after SetColour on an empty text takes the colour",
     [] { return CRichText(); },
     [](CRichText& d) { return d.SetColour(kRed, 0, 0) + d.InsertChar(u'a', 0); }, 0, u"a",
     "0 cFFFF0000", "", ""},
    {"SetColour clamps bounds before the text", [] { return Doc(u"abcdef", {{.start = 0}}); },
     [](CRichText& d) { return d.SetColour(kRed, -4, 1); }, 0, u"abcdef", "0 cFFFF0000, 2", "", ""},
    {"SetColour clamps bounds past the text", [] { return Doc(u"abcdef", {{.start = 0}}); },
     [](CRichText& d) { return d.SetColour(kRed, 8, 30); }, 0, u"abcdef", "0, 5 cFFFF0000", "", ""},
    {"SetColour with last before first does nothing",
     [] {
       // Reversed bounds are not swapped here as DeleteRange swaps them; the call succeeds without
       // a change.
       return Doc(u"abcdef", {{}, {.bold = 1, .start = 2}});
     },
     [](CRichText& d) { return d.SetColour(kRed, 4, -3); }, 0, u"abcdef", "0, 2 b", "", ""},

    // Flags, bytes and sizes.
    {"SetStyleFlag kind 0 with 0 sets all three", [] { return Doc(u"abc", {{}}); },
     [](CRichText& d) { return d.SetStyleFlag(0, 0, 0, 2); }, 0, u"abc", "0 b u i", "", ""},
    {"SetStyleFlag kind 0 with 1 clears all three",
     [] { return Doc(u"abc", {{.bold = 1, .underline = 1, .italic = 1}}); },
     [](CRichText& d) { return d.SetStyleFlag(0, 1, 0, 2); }, 0, u"abc", "0", "", ""},
    {"SetStyleFlag kinds 1 to 3", [] { return Doc(u"abc", {{}}); },
     [](CRichText& d) {
       // Kinds 1, 2 and 3 set bold, italic and underline in that order, and 5 sets a flag as well
       // as 1 does. Kind 0 works the other way round: there 0 sets and 1 clears.
       return d.SetStyleFlag(1, 5, 0, 0) + d.SetStyleFlag(2, 1, 1, 1) + d.SetStyleFlag(3, 1, 2, 2);
     },
     0, u"abc", "0 b, 1 i, 2 u", "", ""},
    {"SetStyleFlag of another kind changes nothing", [] { return Doc(u"abc", {{}}); },
     [](CRichText& d) { return d.SetStyleFlag(4, 1, 1, 1); }, 0, u"abc", "0", "", ""},
    {"SetCustomByte sets one byte", [] { return Doc(u"abc", {{.custom = 0x11223344}}); },
     [](CRichText& d) { return d.SetCustomByte(6, 0x1AB, 0, 2); }, 0, u"abc", "0 x11AB3344", "",
     ""},
    {"SetFontSize limits the size", [] { return Doc(u"abc", {{}}); },
     [](CRichText& d) { return d.SetFontSize(1e9f, 0, 0) + d.SetFontSize(-3.0f, 2, 2); }, 0, u"abc",
     "0 s2000, 1, 2 s0.01", "", ""},
    {"SetFontSize refuses a size that is not a number", [] { return Doc(u"abc", {{}}); },
     [](CRichText& d) { return d.SetFontSize(std::nanf(""), 0, 2); }, 6, u"abc", "0", "", ""},
    {"SetFontSize refuses an infinite size", [] { return Doc(u"abc", {{}}); },
     [](CRichText& d) { return d.SetFontSize(std::numeric_limits<float>::infinity(), 0, 2); }, 6,
     u"abc", "0", "", ""},

    // Faces and the font table.
    {"SetFontFace adds a face after the default", [] { return Doc(u"abcd", {{}}); },
     [](CRichText& d) { return d.SetFontFace(Face(u"Serif"), 0, 1); }, 0, u"abcd", "0 f1, 2", "",
     "0 Arial, 1 Serif"},
    {"SetFontFace over everything drops the old face", [] { return Doc(u"abcd", {{}}); },
     [](CRichText& d) { return d.SetFontFace(Face(u"Serif"), 0, 3); }, 0, u"abcd", "0", "",
     "0 Serif"},
    {"SetFontFace finds an entry by exact name",
     [] {
       // The entry has family 2 and is still found by its name, so no third entry appears. The new
       // run covers one character, and a run at 1 goes back to font 0.
       return Doc(u"abcd", {{.start = 0}, {.font = 1, .start = 2}}, {},
                  {Font(0, u"Arial"), Font(1, u"serif", 2)});
     },
     [](CRichText& d) { return d.SetFontFace(Face(u"serif"), 0, 0); }, 0, u"abcd", "0 f1, 1, 2 f1",
     "", "0 Arial, 1 serif fam2"},
    {"RemoveUnusedFonts renumbers the runs",
     [] {
       // The two unused entries stand before the used one, which moves from 2 to 0. A run that
       // kept index 2 would point past the end of the table.
       return Doc(u"abcd", {{.font = 2, .start = 0}}, {},
                  {Font(0, u"Arial"), Font(1, u"Mono"), Font(2, u"Serif")});
     },
     [](CRichText& d) { return d.RemoveUnusedFonts(); }, 0, u"abcd", "0", "", "0 Serif"},
    {"RenumberFonts maps a run by id and an unknown id to 0",
     [] {
       // Here the run's font is matched against the ids, not the places in the table. Id 7 is
       // found at index 1, 9 is not found and becomes 0, and the ids are then set to the indices.
       return Doc(u"abcd", {{.font = 7, .start = 0}, {.font = 9, .start = 2}}, {},
                  {Font(3, u"Arial"), Font(7, u"Serif")});
     },
     [](CRichText& d) { return d.RenumberFonts(); }, 0, u"abcd", "0 f1, 2", "", "0 Arial, 1 Serif"},
    {"RenumberFonts of an empty table makes the default", [] { return Doc(u"ab", {{}}); },
     [](CRichText& d) { return d.RenumberFonts(); }, 0, u"ab", "0", "", "0 Arial"},

    // Alignment covers whole paragraphs.
    {"SetAlignment on the last paragraph",
     [] {
       // Position 4 lies inside the second paragraph, whose run is changed at its start on the
       // line feed, 2, not split at 4.
       return Doc(u"ab\ncd", {}, {{.start = 0}, {.alignment = 2, .start = 2}});
     },
     [](CRichText& d) { return d.SetAlignment(1, 4, 4); }, 0, u"ab\ncd", "", "0, 2 a1", ""},
    {"SetAlignment on the first paragraph",
     [] {
       // The paragraph ends before the line feed at 2, so the second run keeps its alignment.
       return Doc(u"ab\ncd", {}, {{.start = 0}, {.alignment = 2, .start = 2}});
     },
     [](CRichText& d) { return d.SetAlignment(1, 0, 0); }, 0, u"ab\ncd", "", "0 a1, 2 a2", ""},
    {"SetAlignment of a middle paragraph splits one run",
     [] { return Doc(u"ab\ncd\nef", {}, {{.start = 0}}); },
     [](CRichText& d) { return d.SetAlignment(3, 4, 3); }, 0, u"ab\ncd\nef", "", "0, 2 a3, 5", ""},
    {"SetAlignment clamps its bounds", [] { return Doc(u"ab\ncd", {}, {{.start = 0}}); },
     [](CRichText& d) { return d.SetAlignment(2, 9, 20); }, 0, u"ab\ncd", "", "0, 2 a2", ""},
    {"SetAlignment before a final line feed leaves the empty last paragraph",
     [] {
       // The final line feed at 5 opens an empty paragraph with its own run. Only the run at 2
       // changes.
       return Doc(u"ab\ncd\n", {},
                  {{}, {.alignment = 1, .start = 2}, {.alignment = 2, .start = 5}});
     },
     [](CRichText& d) { return d.SetAlignment(3, 3, 3); }, 0, u"ab\ncd\n", "", "0, 2 a3, 5 a2", ""},
    {"SetAlignment on an empty text", [] { return CRichText(); },
     [](CRichText& d) { return d.SetAlignment(2, 0, 5); }, 0, u"", "", "0 a2", ""},

    // Sizes scaled.
    {"ScaleFontSizes by 0",
     [] {
       // Each size is raised to the lower limit 0.01. The two runs are now equal, yet scaling
       // leaves them unmerged.
       return Doc(u"ab", {{.size = 12}, {.size = 40, .start = 1}});
     },
     [](CRichText& d) { return d.ScaleFontSizes(0.0f); }, 0, u"ab", "0 s0.01, 1 s0.01", "", ""},
    {"ScaleFontSizes by a huge factor",
     [] {
       // 12 times 3e38 is more than a float can hold. The factor itself is finite, so it is
       // accepted and the sizes end at the upper limit 2000.
       return Doc(u"ab", {{.size = 12}, {.size = 40, .start = 1}});
     },
     [](CRichText& d) { return d.ScaleFontSizes(3e38f); }, 0, u"ab", "0 s2000, 1 s2000", "", ""},
    {"ScaleFontSizes by 1.5",
     [] {
       // 12 and 40 become 18 and 60, both inside the limits, so neither is cut.
       return Doc(u"ab", {{.size = 12}, {.size = 40, .start = 1}});
     },
     [](CRichText& d) { return d.ScaleFontSizes(1.5f); }, 0, u"ab", "0 s18, 1 s60", "", ""},
    {"ScaleFontSizes refuses a factor that is not finite",
     [] { return Doc(u"ab", {{.size = 12}}); },
     [](CRichText& d) {
       // Each call refuses with 6, which makes the expected 12, and the size stays as it was.
       return d.ScaleFontSizes(std::numeric_limits<float>::infinity()) +
              d.ScaleFontSizes(std::nanf(""));
     },
     12, u"ab", "0 s12", "", ""},

    // Inserting other documents.
    {"InsertRichText adds a font of another family",
     [] { return Doc(u"ab", {{}}, {}, {Font(0, u"Arial", 1)}); },
     [](CRichText& d) { return d.InsertRichText(ArialRoman(), 1); }, 0, u"axyb", "0, 1 f1, 3", "",
     "0 Arial fam1, 1 Arial fam2"},
    {"InsertRichText reuses a font of the same family and charset",
     [] { return Doc(u"ab", {{}}, {}, {Font(0, u"Arial", 1)}); },
     [](CRichText& d) { return d.InsertRichText(GreenArialSwiss(), 1); }, 0, u"axyb",
     "0, 1 cFF00FF00, 3", "", "0 Arial fam1"},
    {"InsertRichText keeps our runs on the default face", [] { return Doc(u"ab", {{}}); },
     [](CRichText& d) { return d.InsertRichText(ArialRoman(), 2); }, 0, u"abxy", "0, 2 f1", "",
     "0 Arial, 1 Arial fam2"},
    {"InsertRichText at a run's start",
     [] {
       // The bold run starts exactly at the insertion point. It moves to 3 and takes over behind
       // the block, so no extra run is needed to resume a style.
       return Doc(u"ab", {{}, {.bold = 1, .start = 1}}, {}, {Font(0, u"Arial", 1)});
     },
     [](CRichText& d) { return d.InsertRichText(GreenArialSwiss(), 1); }, 0, u"axyb",
     "0, 1 cFF00FF00, 3 b", "", "0 Arial fam1"},
    {"InsertRichText at 0 moves every run",
     [] { return Doc(u"ab", {{.bold = 1}}, {{.alignment = 2}}); },
     [](CRichText& d) { return d.InsertRichText(Centred(), 0); }, 0, u"xyab", "2 b", "0 a1, 2 a2",
     ""},
    {"InsertRichText resumes the paragraph after the block",
     [] { return Doc(u"ab\ncd", {}, {{.alignment = 2}}); },
     [](CRichText& d) { return d.InsertRichText(Centred(), 1); }, 0, u"axyb\ncd", "",
     "0 a2, 1 a1, 3 a2", ""},
    {"InsertRichText into unformatted text resumes the defaults after the block",
     [] { return Doc(u"abcd"); }, [](CRichText& d) { return d.InsertRichText(BoldCentred(), 1); },
     0, u"axybcd", "1 b, 3", "1 a1, 3", ""},
    {"InsertRichText drops a font whose only run the merge dropped",
     [] { return Doc(u"ab", {{}}, {}, {Font(0, u"Arial")}); },
     [](CRichText& d) {
       // The inserted run starts at 2, behind its document's last character, and so covers no
       // text. Once it is gone nothing uses Serif, which must not stay in the table.
       return d.InsertRichText(Doc(u"xy", {{.start = 2}}, {}, {Font(0, u"Serif")}), 1);
     },
     0, u"axyb", "0", "", "0 Arial"},
    {"InsertRichText of the document into itself",
     [] {
       // The source changes while it is being inserted unless it is taken first. The halves of
       // "ab" enclose a whole "ab", and the two bold b characters end up side by side in one run
       // from 2.
       return Doc(u"ab", {{}, {.bold = 1, .start = 1}}, {}, {Font(0, u"Arial")});
     },
     [](CRichText& d) { return d.InsertRichText(d, 1); }, 0, u"aabb", "0, 2 b", "", "0 Arial"},
    {"InsertRichText of an empty document changes no formatting",
     [] {
       // This document has no paragraph runs, and the insertion must not create any.
       return Doc(u"abcd", {{}, {.bold = 1, .start = 2}});
     },
     [](CRichText& d) {
       // The inserted document has formatting but no characters, so neither its italic nor its
       // alignment may reach the target.
       return d.InsertRichText(Doc(u"", {{.italic = 1}}, {{.alignment = 1}}), 1);
     },
     0, u"abcd", "0, 2 b", "", ""},

    // Normalising.
    {"Normalize merges a run equal to the one before a dropped run",
     [] {
       // The bold run has the same start as the one after it and covers nothing. Once it is
       // dropped, the run at 5 has to be compared with the run at 0, or two equal neighbours would
       // remain.
       return Doc(u"abcdefgh", {{}, {.bold = 1, .start = 5}, {.start = 5}});
     },
     [](CRichText& d) { return d.Normalize(); }, 0, u"abcdefgh", "0", "", ""},
    {"Normalize merges equal neighbours of both lists",
     [] {
       // Style starts 0 and 2 are equal, as are 4 and 6, and so are both paragraph runs; the
       // earlier start of each pair stays.
       return Doc(u"abcdefgh", {{}, {.start = 2}, {.bold = 1, .start = 4}, {.bold = 1, .start = 6}},
                  {{.alignment = 1}, {.alignment = 1, .start = 3}});
     },
     [](CRichText& d) { return d.Normalize(); }, 0, u"abcdefgh", "0, 4 b", "0 a1", ""},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EditCase. Without it a failure would print the row as raw bytes.
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class RichTextEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(RichTextEdit, GivesTheExpectedTextAndRuns) {
  const EditCase& c = GetParam();
  CRichText doc = c.make();
  // The edit runs first, as the checks below look at the document it leaves. They are all EXPECTs,
  // so one failing row reports each part that differs.
  EXPECT_EQ(c.edit(doc), c.result);
  EXPECT_EQ(doc.text, c.text);
  EXPECT_EQ(Describe(doc.styles), c.styles);
  EXPECT_EQ(Describe(doc.runs), c.runs);
  EXPECT_EQ(Describe(doc.fonts), c.fonts);
}

INSTANTIATE_TEST_SUITE_P(Table, RichTextEdit, ::testing::ValuesIn(kEditCases),
                         [](const ::testing::TestParamInfo<EditCase>& info) {
                           // GoogleTest rejects parameter names with spaces or punctuation and
                           // needs them unique. "ScaleFontSizes by 1.5" becomes
                           // "ScaleFontSizesby15".
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p) {
                             // isalnum is undefined for negative values, which a plain char may
                             // have; hence the cast.
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

TEST(RichText, NewDocumentHasLazyDefaults) {
  CRichText doc;
  EXPECT_EQ(doc.GetText(), nullptr);
  EXPECT_EQ(doc.defaultFace, u"Arial");
  // This has to come before the getters below, because those create the default entries.
  EXPECT_EQ(doc.styles.GetCount() + doc.runs.GetCount() + doc.fonts.GetCount(), 0);

  const Style* style = doc.GetStyleAt(0);
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->bold + style->underline + style->italic, 0);
  EXPECT_EQ(style->font, 0);
  EXPECT_EQ(style->size, 16.0f);
  EXPECT_EQ(style->colour, 0xFF000000u);
  EXPECT_EQ(style->custom, 0u);
  EXPECT_EQ(style->start, 0);
  // A negative index counts as 0. The equal pointer also shows that the second call did not add or
  // replace a run.
  EXPECT_EQ(doc.GetStyleAt(-3), style);
  EXPECT_EQ(doc.GetStyleAt(1), nullptr);

  const SRichFontEntry* entry = doc.GetFontEntry(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->id, 0);
  EXPECT_EQ(entry->family, 0);
  EXPECT_EQ(entry->charset, 0);
  EXPECT_EQ(entry->name, u"Arial");
  EXPECT_EQ(doc.GetFontEntry(-1), entry);
  EXPECT_EQ(doc.GetFontEntry(1), nullptr);

  const SRichRun* run = doc.GetRunAt(5);
  EXPECT_EQ(run, nullptr);
  // GetRunAt has added the default run although index 5 gave null. FindRunAt in the table adds
  // nothing.
  EXPECT_EQ(Describe(doc.runs), "0");
}

TEST(RichText, FirstFontEntryIsMadeFromTheDefaultFace) {
  CRichText text;
  // The face has to be set before the first lookup, since that is when the entry takes its name.
  text.SetDefaultFontFace(u"TN3_BaseFont");
  const SRichFontEntry* entry = text.GetFontEntry(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->name, u"TN3_BaseFont");
  // Asking again gives the same entry; past the end there is none.
  EXPECT_EQ(text.GetFontEntry(0), entry);
  EXPECT_EQ(text.GetFontEntry(3), nullptr);
  EXPECT_EQ(text.fonts.GetCount(), 1);
}

TEST(RichText, EmptyOrNullFaceEmptiesTheDefaultButKeepsItsBuffer) {
  // The cast gives both list elements the same pointer type; a bare nullptr would keep the loop's
  // list type from being deduced.
  for (const tChar* face : {static_cast<const tChar*>(nullptr), u""}) {
    CRichText text;
    // Taken while the face is still the initial "Arial", to show below that emptying the name does
    // not release or replace its buffer.
    const int capacity = text.defaultFace.GetCapacity();
    text.SetDefaultFontFace(face);
    EXPECT_TRUE(text.defaultFace.IsEmpty());
    EXPECT_EQ(text.defaultFace.GetCapacity(), capacity);
  }
}

TEST(RichText, CopiesTakeTheDefaultFaceAndAssignContentKeepsOurs) {
  CRichText source = Doc(u"ab\ncd", {{}, {.bold = 1, .start = 1}},
                         {{}, {.alignment = 1, .start = 2}}, {Font(0, u"Serif")});
  // Differs from the "Arial" of a new document, so the checks can tell a copied default face from
  // one that was kept.
  source.SetDefaultFontFace(u"Mono");

  const CRichText copied(source);
  CRichText assigned;
  assigned = source;
  CRichText content;
  EXPECT_EQ(content.AssignContent(source), 0);
  for (const CRichText* doc :
       std::initializer_list<const CRichText*>{&copied, &assigned, &content}) {
    EXPECT_EQ(doc->text, u"ab\ncd");
    EXPECT_EQ(Describe(doc->styles), "0, 1 b");
    EXPECT_EQ(Describe(doc->runs), "0, 2 a1");
    EXPECT_EQ(Describe(doc->fonts), "0 Serif");
  }
  EXPECT_EQ(copied.defaultFace, u"Mono");
  EXPECT_EQ(assigned.defaultFace, u"Mono");
  // AssignContent takes the text and the three lists but leaves the target's own default face.
  EXPECT_EQ(content.defaultFace, u"Arial");

  // The copies are independent, and copying onto itself changes nothing.
  source.DeleteRange(0, 4);
  // The source has just lost its whole text, and its lists with it; a copy that shared storage
  // would show that here.
  EXPECT_EQ(copied.text, u"ab\ncd");
  // The *& gives a self-assignment without the warning that compilers issue for a plain one. An
  // assignment that cleared its target before reading the source would lose everything.
  assigned = *&assigned;
  EXPECT_EQ(assigned.AssignContent(assigned), 0);
  EXPECT_EQ(Describe(assigned.styles), "0, 1 b");
}

TEST(RichText, ClearKeepsTheDefaultFaceAndTheTextBuffer) {
  CRichText doc = Doc(u"abc", {{.bold = 1}}, {{}}, {Font(0, u"Serif")});
  doc.SetDefaultFontFace(u"Mono");
  doc.Clear();
  EXPECT_EQ(doc.text, u"");
  // The text is empty but not null, unlike in a new document, because its buffer stays for reuse.
  // The lists do release theirs, as their capacities of 0 show.
  EXPECT_NE(doc.GetText(), nullptr);
  EXPECT_EQ(doc.styles.GetCapacity() + doc.runs.GetCapacity() + doc.fonts.GetCapacity(), 0);
  // The Serif entry is gone, so this lookup makes a new one from the default face, which Clear has
  // kept.
  EXPECT_EQ(doc.GetFontEntry(0)->name, u"Mono");
}

TEST(RichText, AppendCharGrowsTheTextAndLeavesTheRuns) {
  CRichText doc = Doc(u"", {{.bold = 1}}, {{}});
  // Fifteen characters are the most that a capacity of 16 takes; the sixteenth, below, doubles it
  // to 32.
  for (int i = 0; i < 15; ++i) doc.AppendChar(u'a');
  EXPECT_EQ(doc.text.GetCapacity(), 16);
  doc.AppendChar(u'\n');
  EXPECT_EQ(doc.text.GetCapacity(), 32);
  EXPECT_EQ(doc.text.GetLength(), 16);
  EXPECT_EQ(doc.text.View().back(), u'\n');
  EXPECT_EQ(Describe(doc.styles), "0 b");
  // The appended line feed starts a new paragraph but adds no run for it.
  EXPECT_EQ(Describe(doc.runs), "0");
}

TEST(RichText, SameAttributesIgnoreOnlyTheStart) {
  // Several attributes differ from the defaults, so that clearing one is a change as much as
  // setting one.
  const Style base{.bold = 1, .font = 2, .size = 11.5f, .colour = kRed, .custom = 7, .start = 3};
  Style moved = base;
  moved.start = 9;
  EXPECT_EQ(base.SameAttributes(moved), 1);
  // Each change touches one attribute, so a comparison that forgets it fails. Sizes 11.5 and 11.25
  // differ only in the fraction, and custom 7 and 0x700 hold the same value in different bytes.
  const std::function<void(Style&)> changes[] = {
      [](Style& s) { s.bold = 0; },       [](Style& s) { s.underline = 1; },
      [](Style& s) { s.italic = 1; },     [](Style& s) { s.font = 1; },
      [](Style& s) { s.size = 11.25f; },  [](Style& s) { s.colour = kBlue; },
      [](Style& s) { s.custom = 0x700; },
  };
  for (const auto& change : changes) {
    // A new copy each time keeps an earlier change from hiding that a later one goes unnoticed.
    Style other = base;
    change(other);
    EXPECT_EQ(base.SameAttributes(other), 0);
  }

  const SRichRun run{
      .leftIndent = 1, .rightIndent = 2, .firstIndent = 3, .alignment = 1, .start = 0};
  SRichRun otherRun = run;
  otherRun.start = 4;
  EXPECT_EQ(run.SameAttributes(otherRun), 1);
  otherRun.firstIndent = 0;
  EXPECT_EQ(run.SameAttributes(otherRun), 0);

  // The ids 0 and 5 differ and do not count. Name, family and charset decide, and the name is
  // compared with regard to case.
  EXPECT_EQ(Font(0, u"Arial", 1, 2).SameFont(Font(5, u"Arial", 1, 2)), 1);
  EXPECT_EQ(Font(0, u"Arial", 1, 2).SameFont(Font(0, u"arial", 1, 2)), 0);
  EXPECT_EQ(Font(0, u"Arial", 1, 2).SameFont(Font(0, u"Arial", 1, 0)), 0);
}

}  // namespace
