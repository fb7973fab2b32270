/*
 * Keeps the installed outline font families ordered by name and maps a requested font name, often
 * a PostScript-style one, to an index in that list. The lookup goes from strict to loose: the
 * exact name, the name without blanks and hyphens, then without vendor suffixes and style words.
 * Style words taken off are reported as bold and italic flags.
 */
#include "framework/text/RichTextFontList.h"

#include <string_view>

#include "framework/base/Result.h"
#include "platform/InstalledFonts.h"

namespace {

// Code unit by code unit, case included: negative when the element's face
// sorts before the key's.
int CompareNames(const CRichTextFont* key, const CRichTextFont* element, void*) {
  // The element stands on the left, so the sign is that of element against key, although the key
  // is the first parameter.
  const std::u16string_view a = element->face.View();
  const std::u16string_view b = key->face.View();
  return a < b ? -1 : (a == b ? 0 : 1);
}

tCString Compact(const tCString& face) {
  tCString compact = face;
  compact.RemoveChars(u"\t \n\r-");
  return compact;
}

bool EndsWith(const tCString& text, std::u16string_view end) { return text.View().ends_with(end); }

void DropEnd(tCString& text, int count) { text.Delete(text.GetLength() - count, count); }

// Deletes the first occurrence of the word; false when there is none.
bool DeleteWord(tCString& text, std::u16string_view word) {
  const size_t at = text.View().find(word);
  if (at == std::u16string_view::npos) return false;
  text.Delete(static_cast<int>(at), static_cast<int>(word.size()));
  return true;
}

}  // namespace

CRichTextFontList::CRichTextFontList() { m_fonts.SetCompareFunction(CompareNames, nullptr); }

// Rebuilds the list from nothing, so indices found earlier no longer hold.
int CRichTextFontList::Refresh() {
  m_fonts.RemoveAll();
  for (const std::u16string& family : platform::ListOutlineFontFamilies())
    AddFace(tCString(family.data(), static_cast<int>(family.size())));
  return kResultSuccess;
}

int CRichTextFontList::AddFace(const tCString& face) {
  CRichTextFont font;
  if (font.Set(face, -1, -1)) return kResultOutOfMemory;
  return m_fonts.AddKey(font);
}

int CRichTextFontList::Find(const CRichTextFont& key) const { return m_fonts.FindKey(key); }

// The key must already be compact, as only the list's names are compacted here. Case still counts.
int CRichTextFontList::FindCompact(const tCString& key) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (Compact(GetFont(i).face) == key) return i;
  }
  return -1;
}

// Works on its own copy, so the caller's key keeps its suffix. "TimesNewRomanPSMT" is tried as
// "TimesNewRomanPS", then as "TimesNewRoman".
int CRichTextFontList::FindCompactWithoutSuffix(tCString key) const {
  if (EndsWith(key, u"MT") || EndsWith(key, u"LT")) {
    DropEnd(key, 2);
    if (const int found = FindCompact(key); found >= 0) return found;
  }
  if (EndsWith(key, u"PS")) {
    DropEnd(key, 2);
    return FindCompact(key);
  }
  return -1;
}

int CRichTextFontList::FindFont(const tCString& name, int* bold, int* italic) const {
  *bold = *italic = 0;
  CRichTextFont exact;
  exact.face = name;
  if (const int found = Find(exact); found >= 0) return found;
  tCString key = Compact(name);
  if (const int found = FindCompact(key); found >= 0) return found;
  if (const int found = FindCompactWithoutSuffix(key); found >= 0) return found;
  // The longer word goes first, or "Italics" would leave an "s" behind. The flags stay set even if
  // no font is found, while a match before this point leaves both at 0, as for an installed "Arial
  // Black".
  if (DeleteWord(key, u"Italics") || DeleteWord(key, u"Italic")) *italic = 1;
  if (DeleteWord(key, u"Bold") || DeleteWord(key, u"Black") || DeleteWord(key, u"Heavy")) *bold = 1;
  if (const int found = FindCompact(key); found >= 0) return found;
  // The vendor suffixes again, "PS" included, which style words in front
  // of "MT" hid the first time (TimesNewRomanPS-ItalicMT).
  if (const int found = FindCompactWithoutSuffix(key); found >= 0) return found;
  if (EndsWith(key, u"MT") || EndsWith(key, u"LT")) DropEnd(key, 2);
  // Now the vendor letters may stand inside the name: "ArialMTLight" is tried as "ArialLight". The
  // second pass works on what the first left.
  for (const std::u16string_view vendor : {u"MT", u"LT"}) {
    if (DeleteWord(key, vendor)) {
      if (const int found = FindCompact(key); found >= 0) return found;
    }
  }
  return -1;
}
