/*
 * Holds the reader's control words in one constant table and finds a word by scanning it for an
 * exact match. The small builder functions pair each kind with a value of the enum that belongs to
 * it, stored as a plain number in index, so a row's index can be read only after its kind. The two
 * group tests compare positions in RtfProperty and so depend on its declaration order.
 */
#include "framework/text/RtfKeywords.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr RtfKeyword Char(std::string_view word, char16_t ch) {
  return {word, 0, false, RtfKind::kCharacter, ch};
}
constexpr RtfKeyword Dest(std::string_view word, RtfDestination dest) {
  return {word, 0, false, RtfKind::kDestination, static_cast<int32_t>(dest)};
}
constexpr RtfKeyword Skip(std::string_view word) { return Dest(word, RtfDestination::kSkip); }
// The value stands in for a missing parameter: "b" alone gives 1 and "fs" alone 24, while a
// written parameter takes its place.
constexpr RtfKeyword Prop(std::string_view word, int32_t value, RtfProperty property,
                          bool fixed = false) {
  return {word, value, fixed, RtfKind::kProperty, static_cast<int32_t>(property)};
}
// For words that carry their value in their name and disregard a parameter. Several can share one
// property, as "ql", "qc", "qr" and "qj" set kAlignment to 0, 1, 2 and 3.
constexpr RtfKeyword Fixed(std::string_view word, int32_t value, RtfProperty property) {
  return Prop(word, value, property, true);
}
constexpr RtfKeyword Special(std::string_view word, RtfSpecial special) {
  return {word, 0, false, RtfKind::kSpecial, static_cast<int32_t>(special)};
}
// Listing such a word keeps it apart from an unknown one, for which the lookup answers null. Its
// index has no meaning.
constexpr RtfKeyword Ignored(std::string_view word) { return {word, 0, false, RtfKind::kIgnored, 0}; }

using P = RtfProperty;

// Words are compared whole, so "f" does not hide "fs" and the order of rows matters only for a
// word listed twice, where the first row would win. They stand without their leading backslash;
// the "\\" row is the escaped backslash itself.
constexpr RtfKeyword kKeywords[] = {
    Prop("b", 1, P::kBold),
    Prop("ul", 1, P::kUnderline),
    Fixed("ulnone", 0, P::kUnderline),
    Prop("i", 1, P::kItalic),
    Prop("chcusta", 0, P::kCustomA),
    Prop("chcustb", 0, P::kCustomB),
    Prop("chcustc", 0, P::kCustomC),
    Prop("chcustd", 0, P::kCustomD),
    Prop("f", 0, P::kFont),
    Prop("fs", 24, P::kFontSize),
    Prop("fcharset", 0, P::kCharset),
    Fixed("fnil", 0, P::kFamily),
    Fixed("fswiss", 1, P::kFamily),
    Fixed("froman", 2, P::kFamily),
    Fixed("fmodern", 3, P::kFamily),
    Fixed("fscript", 4, P::kFamily),
    Fixed("fdecor", 5, P::kFamily),
    Prop("plain", 0, P::kPlain),
    Prop("cf", 0, P::kColour),
    Prop("uc", 1, P::kUnicodeSkip),
    Prop("u", 63, P::kUnicode),
    Prop("li", 0, P::kLeftIndent),
    Prop("ri", 0, P::kRightIndent),
    Prop("fi", 0, P::kFirstIndent),
    Fixed("ql", 0, P::kAlignment),
    Fixed("qc", 1, P::kAlignment),
    Fixed("qr", 2, P::kAlignment),
    Fixed("qj", 3, P::kAlignment),
    Fixed("pard", 0, P::kParagraphDefault),
    Prop("red", 0, P::kRed),
    Prop("green", 0, P::kGreen),
    Prop("blue", 0, P::kBlue),
    Prop("ansicpg", 1252, P::kCodePage),
    Char("par", u'\n'),
    Char("\n", u'\n'),
    Char("\r", u'\n'),
    Char("tab", u'\t'),
    Char("ldblquote", u'"'),
    Char("rdblquote", u'"'),
    Char("{", u'{'),
    Char("}", u'}'),
    Char("\\", u'\\'),
    Dest("fonttbl", RtfDestination::kFontTable),
    Dest("colortbl", RtfDestination::kColourTable),
    Special("bin", RtfSpecial::kBinary),
    Special("'", RtfSpecial::kHexByte),
    Special("*", RtfSpecial::kSkipUnknown),
    Skip("author"), Skip("buptim"), Skip("comment"), Skip("creatim"), Skip("doccomm"),
    Skip("footer"), Skip("footerf"), Skip("footerl"), Skip("footerr"), Skip("footnote"),
    Skip("ftncn"), Skip("ftnsep"), Skip("ftnsepc"), Skip("header"), Skip("headerf"),
    Skip("headerl"), Skip("headerr"), Skip("info"), Skip("keywords"), Skip("operator"),
    Skip("pict"), Skip("printim"), Skip("private1"), Skip("revtim"), Skip("rxe"),
    Skip("stylesheet"), Skip("subject"), Skip("tc"), Skip("title"), Skip("txe"), Skip("xe"),
    Ignored("cols"), Ignored("sbknone"), Ignored("sbkcol"), Ignored("sbkeven"),
    Ignored("sbkodd"), Ignored("sbkpage"), Ignored("pgnx"), Ignored("pgny"), Ignored("pgndec"),
    Ignored("pgnucrm"), Ignored("pgnlcrm"), Ignored("pgnucltr"), Ignored("pgnlcltr"),
    Ignored("paperw"), Ignored("paperh"), Ignored("margl"), Ignored("margr"), Ignored("margt"),
    Ignored("margb"), Ignored("pgnstart"), Ignored("facingp"), Ignored("landscape"),
};

}  // namespace

const RtfKeyword* FindRtfKeyword(std::string_view word) {
  // The result points into the constant table, so it stays valid for the whole program and is not
  // the caller's to delete.
  const auto found = std::find_if(std::begin(kKeywords), std::end(kKeywords),
                                  [word](const RtfKeyword& row) { return row.word == word; });
  return found == std::end(kKeywords) ? nullptr : found;
}

// A range test: a property declared between kBold and kUnicode joins this group without a change
// here.
bool IsCharacterProperty(RtfProperty property) {
  return property >= P::kBold && property <= P::kUnicode;
}

// The colour components and the code page come after this range and belong to neither group.
bool IsParagraphProperty(RtfProperty property) {
  return property >= P::kLeftIndent && property <= P::kParagraphDefault;
}
