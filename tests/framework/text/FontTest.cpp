/*
 * Tests how a font name is turned into a face, how damaged font records are reported, and when the
 * font library opens and closes. A fixture test first writes its records, then calls OpenFontFile,
 * which copies them into the application's font file, so a record added later would not be in it;
 * installed fonts may still come afterwards. The record's family name marks where a face came
 * from, since it differs from the name asked for. Fonts that are found stay in the font pool,
 * which several tests count to see whether a lookup loaded something or reused it.
 */
#include "framework/text/Font.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/base/Result.h"
#include "framework/text/GlyphCache.h"
#include "tests/framework/text/FontTesting.h"

namespace {

using FontLookupTest = FontTest;

// The names come from inside the font file, not from the name the font was requested under, so
// they tell which file served a lookup. Both helpers need a font that already has a face.
std::string FamilyOf(tCFont* font) { return font->GetFace()->family_name; }
std::string StyleOf(tCFont* font) { return font->GetFace()->style_name; }

TEST_F(FontLookupTest, ARecordWinsOverAnInstalledFaceOfTheSameName) {
  AddFontRecord(u"DejaVu Sans", BoxFontBdf("Recorded"));
  OpenFontFile();
  InstallFont(kDejaVuSans, "DejaVuSans.ttf");
  tCFont* font = nullptr;
  ASSERT_EQ(tCFont::FindOrLoad(&font, u"DejaVu Sans"), 0);
  EXPECT_EQ(FamilyOf(font), "Recorded");
  EXPECT_EQ(resources.GetPool(kFontPool)->GetCount(), 1);
}

TEST_F(FontLookupTest, InstalledFacesAreFoundByFullNameOrFamilyAndStyleNeverBySubstitute) {
  // Opened without records, so no Arial is there to fall back on and the last lookup can fail.
  OpenFontFile();
  InstallFont(kDejaVuSans, "DejaVuSans.ttf");
  InstallFont(kDejaVuSansBold, "DejaVuSans-Bold.ttf");
  tCFont* font = nullptr;
  ASSERT_EQ(tCFont::FindOrLoad(&font, u"DejaVu Sans Bold"), 0);
  EXPECT_EQ(StyleOf(font), "Bold");
  // Case does not matter, and the plain family name picks the regular face, whose style this font
  // calls Book.
  ASSERT_EQ(tCFont::FindOrLoad(&font, u"dejavu sans"), 0);
  EXPECT_EQ(StyleOf(font), "Book");
  // Neither the face nor the fallback exists: nothing close is taken.
  EXPECT_EQ(tCFont::FindOrLoad(&font, u"DejaVu"), kResultPreferenceFailed);
}

TEST_F(FontLookupTest, AMissingFaceIsServedByTheFallbackUnderItsOwnNameFromThePool) {
  AddFontRecord(u"Arial", BoxFontBdf("Fallback"));
  OpenFontFile();
  tCFont* first = nullptr;
  ASSERT_EQ(tCFont::FindOrLoad(&first, u"Helvetica"), 0);
  EXPECT_EQ(FamilyOf(first), "Fallback");
  // The font keeps the requested name rather than Arial, which lets the next request for Helvetica
  // match it in the pool.
  EXPECT_EQ(first->GetName(), u"Helvetica");
  // The second request is the pool's.
  InstallFont(kDejaVuSans, "DejaVuSans.ttf");
  tCFont* second = nullptr;
  ASSERT_EQ(tCFont::FindOrLoad(&second, u"Helvetica"), 0);
  EXPECT_EQ(second, first);
  EXPECT_EQ(resources.GetPool(kFontPool)->GetCount(), 1);
}

TEST_F(FontLookupTest, TheFallbackKeepsTheStyleWords) {
  AddFontRecord(u"Arial", BoxFontBdf("Regular"));
  AddFontRecord(u"Arial Bold", BoxFontBdf("Bold"));
  AddFontRecord(u"Arial Bold Italic", BoxFontBdf("BoldItalic"));
  OpenFontFile();
  struct Case {
    const char16_t* name;
    const char* family;
  } cases[] = {{u"NoSuchFace Bold", "Bold"},
               {u"NoSuchFace Bold Italic", "BoldItalic"},
               {u"NoSuchFace", "Regular"}};
  // Each record's family spells its style, so "NoSuchFace Bold" must arrive at the record "Arial
  // Bold", whose family is "Bold".
  for (const Case& c : cases) {
    tCFont* font = nullptr;
    ASSERT_EQ(tCFont::FindOrLoad(&font, c.name), 0);
    EXPECT_EQ(FamilyOf(font), c.family) << tCString(c.name).ToNarrow();
  }
}

TEST_F(FontLookupTest, BeforeTheLibraryExistsLookupsFailAndTouchNothing) {
  AddFontRecord(u"Box", BoxFontBdf());
  OpenFontFile();
  // SetUp made the only start, so this one stop closes the library. The further stop in TearDown
  // then does nothing.
  DoneFontLibrary();
  tCFont* font = nullptr;
  EXPECT_EQ(tCFont::FindOrLoad(&font, u"Box"), kResultCreateFailed);
  EXPECT_EQ(tCFont::OpenInstalledFont(u"Box", 0), kResultCreateFailed);
  EXPECT_EQ(resources.GetPool(kFontPool)->GetCount(), 0);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(FontLookupTest, DamagedRecordsAreReportedAndLeaveNoFace) {
  // Builds the four count bytes of a font record followed by the data. The count is given
  // separately from the data so that the two can disagree.
  const auto bytes = [](int32_t size, const std::string& rest) {
    return std::string(reinterpret_cast<const char*>(&size), 4) + rest;
  };
  // Announces 1000 bytes, but only 10 follow.
  AddRecord(kResourceTypeFont, 1, u"Short", bytes(1000, std::string(10, 'x')));
  AddRecord(kResourceTypeFont, 2, u"Negative", bytes(-5, "x"));
  // The count of 4 is right, so reading succeeds and the failure comes only when a face is made
  // from the bytes.
  AddRecord(kResourceTypeFont, 4, u"NoFont", bytes(4, "junk"));
  // The last record, so that the size runs into the end of the file.
  AddRecord(kResourceTypeFont, 3, u"NoSize", "ab");
  OpenFontFile();
  struct Case {
    const char16_t* name;
    int result;
    const char16_t* report;
  } cases[] = {
      {u"Short", kResultReadWriteFailed, u"Font failed to load from resources."},
      {u"Negative", kResultReadWriteFailed, u"Font failed to load from resources."},
      {u"NoSize", kResultReadWriteFailed, u"Font load size failed."},
      {u"NoFont", kResultCreateFailed, u"Font failed to create from loaded resources."},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so that a size of 1 below means exactly one report for this record.
    boxes.boxes.clear();
    tCFont font;
    EXPECT_EQ(font.LoadFromResourceName(c.name, nullptr, nullptr), c.result);
    EXPECT_EQ(font.GetFace(), nullptr);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find(c.report), std::u16string::npos)
        << tCString(boxes.boxes[0].text.c_str()).ToNarrow();
  }
  // A missing record is no failure to tell about.
  boxes.boxes.clear();
  tCFont font;
  EXPECT_EQ(font.LoadFromResourceName(u"Absent", nullptr, nullptr), kResultResourceNotFound);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(FontLookupTest, SizeCallsKeepTheGlyphCacheOnlyForTheSameSize) {
  AddFontRecord(u"DejaVu", ReadWholeFile(kDejaVuSans), 7);
  OpenFontFile();
  ASSERT_EQ(tCFont::LoadIntoPoolById(7, nullptr, nullptr), 0);
  auto* font = static_cast<tCFont*>(resources.GetPool(kFontPool)->GetAt(0));
  FT_Face face = font->GetFace();
  ASSERT_EQ(font->SetCharSize(12.0f, 1.0f), 0);
  // Setting a point size turns the pixel size to -1, and the other way round further down: only
  // the size set last is in force.
  EXPECT_EQ(font->GetPixelSize(), -1);
  // This call also creates the cache when there is none and hangs it on face->generic.data, which
  // is why the test can watch that pointer.
  ASSERT_NE(GetGlyphCache(face), nullptr);
  ASSERT_EQ(font->SetCharSize(12.0f, 1.0f), 0);
  EXPECT_NE(face->generic.data, nullptr);
  // Only the scale changes: the size is set again and the cache dropped.
  ASSERT_EQ(font->SetCharSize(12.0f, 1.5f), 0);
  EXPECT_EQ(face->generic.data, nullptr);
  // 12 points at scale 1.5 give 18 pixels per em.
  EXPECT_EQ(face->size->metrics.x_ppem, 18);

  ASSERT_NE(GetGlyphCache(face), nullptr);
  ASSERT_EQ(font->SetPixelSize(20, 1.0f), 0);
  EXPECT_EQ(font->GetPointSize(), -1.0f);
  EXPECT_EQ(face->generic.data, nullptr);
  EXPECT_EQ(face->size->metrics.y_ppem, 20);

  tCFont empty;
  // A font without a face refuses both size calls with a result code.
  EXPECT_EQ(empty.SetPixelSize(10, 1.0f), kResultCreateFailed);
  EXPECT_EQ(empty.SetCharSize(10.0f, 1.0f), kResultCreateFailed);
}

TEST_F(FontLookupTest, KerningIsNotAppliedWhileTheTableIsEmpty) {
  AddFontRecord(u"Box", BoxFontBdf());
  OpenFontFile();
  tCFont* font = nullptr;
  ASSERT_EQ(tCFont::FindOrLoad(&font, u"Box"), 0);
  // 99 is a marker: the call returns 1 and must leave the value unwritten.
  int value = 99;
  EXPECT_EQ(font->GetKerning(font->GetFace(), 'A', 'V', &value), 1);
  EXPECT_EQ(value, 99);
}

// Two application objects alive at once: the first to go leaves the
// library, and the faces it serves, to the other.
TEST(FontLibrary, ItClosesAtTheLastOfItsStops) {
  ASSERT_EQ(InitFontLibrary(), 0);
  ASSERT_EQ(InitFontLibrary(), 0);
  DoneFontLibrary();
  EXPECT_NE(GetFontLibrary(), nullptr);
  DoneFontLibrary();
  EXPECT_EQ(GetFontLibrary(), nullptr);
  DoneFontLibrary();  // a stop too many changes nothing
  // One start is enough after the surplus stop, so the count of starts did not fall below zero.
  ASSERT_EQ(InitFontLibrary(), 0);
  EXPECT_NE(GetFontLibrary(), nullptr);
  DoneFontLibrary();
  EXPECT_EQ(GetFontLibrary(), nullptr);
}

}  // namespace
