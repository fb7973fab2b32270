/*
 * Tests the sorted list of font families: filling it from the installed fonts, matching the names
 * documents write onto its families, and using it to rename the fonts of a rich text. FindFont is
 * the tolerant lookup, which splits off style words and reports them as bold and italic, while
 * Find takes only the exact name. ResolveFonts puts both results into the document, as font
 * entries and as style runs.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "framework/text/RichText.h"
#include "framework/text/RichTextFontList.h"
#include "tests/framework/text/FontTesting.h"
#include "tests/framework/text/RichTextDescribe.h"

namespace {

// The result of AddFace is dropped, so a duplicate among the faces would go unnoticed here.
void Fill(CRichTextFontList& list, std::initializer_list<const char16_t*> faces) {
  for (const char16_t* face : faces) list.AddFace(face);
}

// An empty name shows as nothing before its separator, hence the leading "|" in an expectation
// below.
std::string Faces(const CRichTextFontList& list) {
  std::string out;
  for (int i = 0; i < list.GetCount(); ++i) out += (i ? "|" : "") + list.GetFont(i).face.ToNarrow();
  return out;
}

using InstalledFontList = FontTest;

TEST_F(InstalledFontList, RefreshListsOutlineFamiliesSortedAndOnce) {
  InstallFont(kDejaVuSans, "a.ttf");
  InstallFont(kDejaVuSansBold, "b.ttf");
  InstallFont("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "c.ttf");
  InstallFont("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "d.ttf");
  // A bitmap font, which Refresh must leave out. It is written without InstallFont, so the reload
  // has to be asked for.
  scratch.WriteFile("fonts/box.bdf", BoxFontBdf());
  platform::ReloadInstalledFonts();
  CRichTextFontList list;
  list.AddFace(u"stale");
  EXPECT_EQ(list.Refresh(), 0);
  // The regular and bold files share one family and give one entry, and the face added by hand is
  // gone.
  EXPECT_EQ(Faces(list), "DejaVu Sans|DejaVu Sans Mono|DejaVu Serif");
  EXPECT_EQ(list.GetFont(0).firstAttribute, -1);
  EXPECT_EQ(list.GetFont(0).secondAttribute, -1);
}

TEST(RichTextFontList, KeepsCodeUnitOrderAndRefusesDuplicates) {
  CRichTextFontList list;
  Fill(list, {u"b", u"B", u"", u"a", u"@Mincho"});
  EXPECT_EQ(list.AddFace(u"a"), 29);
  // The order is by code unit: the empty name, then @ (0x40), B (0x42), a (0x61) and b (0x62).
  EXPECT_EQ(Faces(list), "|@Mincho|B|a|b");
}

TEST(RichTextFontList, FindFontMapsWrittenNamesOntoFamilies) {
  CRichTextFontList list;
  Fill(list, {u"Arial", u"Arial Black", u"Times New Roman", u"Gill Sans", u"Courier New"});
  struct Case {
    const char16_t* name;
    const char16_t* family;  // null: a miss
    int bold;
    int italic;
  };
  const Case cases[] = {
      {u"Arial Black", u"Arial Black", 0, 0},
      {u"Arial Bold", u"Arial", 1, 0},
      {u"Arial-BoldItalicMT", u"Arial", 1, 1},
      {u"TimesNewRomanPSMT", u"Times New Roman", 0, 0},
      {u"TimesNewRomanPS-ItalicMT", u"Times New Roman", 0, 1},
      {u"GillSans-Heavy", u"Gill Sans", 1, 0},
      {u"CourierNewPS-BoldMT", u"Courier New", 1, 0},
      // Sorts differently in compact form ("ArialBlack" before "Arial
      // Black"'s neighbours): found by the scan all the same.
      {u"Arial-Black", u"Arial Black", 0, 0},
      {u"Helvetica-BoldItalics", nullptr, 1, 1},
  };
  for (const Case& c : cases) {
    // Starting at -1 shows that FindFont writes both flags, even when it finds no family.
    int bold = -1;
    int italic = -1;
    const int found = list.FindFont(c.name, &bold, &italic);
    const std::string name = tCString(c.name).ToNarrow();
    if (c.family) {
      // Stops the test on a miss, because -1 must not reach GetFont as an index.
      ASSERT_GE(found, 0) << name;
      EXPECT_EQ(list.GetFont(found).face.View(), c.family) << name;
    } else {
      EXPECT_EQ(found, -1) << name;
    }
    EXPECT_EQ(bold, c.bold) << name;
    EXPECT_EQ(italic, c.italic) << name;
  }
  // Exact lookups stay exact after the compact ones.
  CRichTextFont key;
  key.face = u"ArialBlack";
  EXPECT_EQ(list.Find(key), -1);
  key.face = u"Arial Black";
  // The list is sorted, so "Arial Black" stands at 1, right after "Arial".
  EXPECT_EQ(list.Find(key), 1);
}

TEST(RichTextFontList, ResolveFontsRenamesAndStylesRuns) {
  CRichTextFontList list;
  Fill(list, {u"Arial", u"Times New Roman"});
  CRichText doc;
  doc.AppendText(u"abc");
  const char16_t* names[] = {u"Arial-BoldMT", u"TimesNewRomanPS-ItalicMT", u"Nowhere-Bold"};
  for (int i = 0; i < 3; ++i) {
    CRichTextFont font;
    font.Set(names[i], -1, -1);
    doc.SetFontFace(font, i, i);
  }
  doc.SetDefaultFontFace(u"Calibri");
  doc.ResolveFonts(&list);
  EXPECT_EQ(Describe(doc.fonts), "0 Arial, 1 Times New Roman, 2 Calibri");
  // The third name has no match, so its entry takes the default face Calibri, and the Bold in its
  // name does not make the run bold.
  EXPECT_EQ(Describe(doc.styles), "0 b, 1 i f1, 2 f2");
  // A null list is accepted.
  doc.ResolveFonts(nullptr);
  CRichText empty;
  empty.ResolveFonts(&list);
  // Resolving an empty document must not create a font entry.
  EXPECT_EQ(empty.fonts.GetCount(), 0);
}

}  // namespace
