/*
 * Checks how file types are numbered, looked up by name or extension, and turned into a filter
 * string. Ids come from three places: small fixed numbers for built-in kinds, rows of three global
 * codec tables, and entries that a tCFTypeList owns. A codec id is the base of its table (0x10000
 * readable, 0x20000 writable, 0x30000 both) plus the row, so it depends on the order in which rows
 * were added. The fixture empties the tables first, and a test has to fill them before it uses a
 * codec id. The list tests rely on one order of positions: own entries, then ids, then the
 * all-files item.
 */
#include "framework/base/FileTypeList.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/framework/base/AllocationFailure.h"
#include "tests/framework/base/WideStringPrinter.h"

namespace {

// Type codes pack four ASCII characters with the first in the top byte: 0x4A is J, 0x50 is P, 0x45
// is E and 0x47 is G.
constexpr int kJpegCode = 0x4A504547;  // 'JPEG'
constexpr int kPsdCode = 0x38425053;   // '8BPS'
constexpr int kUnknownCode = 0x3F3F3F3F;

// Every test starts with empty codec tables and fills them either from the
// platform or with codecs of its own; the platform's are back afterwards.
class FileTypeListTest : public ::testing::Test {
 protected:
  void SetUp() override { FreeCodecTables(); }
  // The tables are global, so rows added by hand would outlast the test. They are freed before the
  // rebuild so that the platform's codecs start again at row 0.
  void TearDown() override {
    FreeCodecTables();
    BuildCodecTables();
  }

  // Takes the id from the row count before the entry is added, so the first row gets base + 0 and
  // the second base + 1, the numbering BuildCodecTables uses. The caller must pass the base that
  // belongs to the table, since nothing here ties the two together.
  static FileTypeId AddCodec(tCArray<tCFTypeEntry>& table, FileTypeId base, const tChar* description,
                             const tChar* extensions, const tChar* mimeType = u"") {
    tCFTypeEntry entry;
    entry.id = base + table.GetCount();
    entry.description = description;
    entry.extensions = extensions;
    entry.mimeType = mimeType;
    EXPECT_EQ(table.Add(entry), 0);
    return entry.id;
  }

  // A PNG codec with one pattern and a TIFF codec with two, readable and
  // writable.
  void AddPngAndTiff() {
    // Both codecs go into each table in the same order, so PNG is row 0 and TIFF row 1 everywhere:
    // 0x20001 and 0x30001 both mean TIFF.
    for (auto [table, base] : {std::pair{&ReadableCodecTable, kFileTypeReadableCodec},
                               std::pair{&WritableCodecTable, kFileTypeWritableCodec},
                               std::pair{&ReadWriteCodecTable, kFileTypeReadWriteCodec}}) {
      AddCodec(*table, base, u"PNG Image", u"*.PNG", u"image/png");
      AddCodec(*table, base, u"TIFF Image", u"*.TIF;*.TIFF", u"image/tiff");
    }
  }

  // Builds an entry for a list's own entries. The id is the caller's choice and may even equal
  // that of a built-in kind, and the fixed type code lets a test tell that an answer came from the
  // entry.
  static tCFTypeEntry OwnEntry(FileTypeId id, const tChar* description, const tChar* extensions) {
    tCFTypeEntry entry;
    entry.id = id;
    entry.description = description;
    entry.extensions = extensions;
    entry.typeCode = 0x50524553;  // 'PRES'
    return entry;
  }

  static std::vector<FileTypeId> Ids(const tCFTypeList& list) {
    std::vector<FileTypeId> ids;
    for (int i = 0; i < list.ids.GetCount(); ++i) ids.push_back(list.ids[i]);
    return ids;
  }

  // The filter's texts up to its closing empty text, checking that one is there.
  static std::vector<std::u16string> Filter(const tCFTypeList& list, int capacity = 4096) {
    // The buffer is filled with a visible character so that a missing terminator is not hidden by
    // zeros that happened to be there. A capacity above 4096 would reach past the stop in the last
    // element.
    std::vector<tChar> buffer(4097, u'#');
    buffer.back() = 0;  // a stop for reading an unclosed filter
    list.BuildFilterString(buffer.data(), capacity);
    std::vector<std::u16string> texts;
    // The texts lie one behind another, each with its own zero, so the step is the length plus 1.
    // A text of 5 characters at offset 0 puts the next at offset 6, and an empty text there ends
    // the walk.
    for (const tChar* text = buffer.data(); *text; text += texts.back().size() + 1) {
      // Reaching this offset means that the closing zero was not written inside the space the call
      // was given.
      if (text - buffer.data() >= capacity) {
        ADD_FAILURE() << "filter not closed within its capacity";
        break;
      }
      texts.emplace_back(text);
    }
    return texts;
  }
};

TEST_F(FileTypeListTest, CodecTablesNumberThePlatformCodecs) {
  ASSERT_EQ(BuildCodecTables(), 0);
  const auto codecs = platform::ImageCodecs();
  ASSERT_EQ(ReadableCodecTable.GetCount(), static_cast<int>(codecs.size()));
  for (int i = 0; i < ReadableCodecTable.GetCount(); ++i) {
    const tCFTypeEntry& entry = ReadableCodecTable[i];
    EXPECT_EQ(entry.id, 0x10000 + i);
    EXPECT_EQ(entry.description, tCString(codecs[i].formatDescription) + u" Image");
    EXPECT_EQ(entry.extensions, codecs[i].filenameExtension);
    EXPECT_EQ(entry.mimeType, codecs[i].mimeType);
    EXPECT_TRUE(entry.decoderClassId == codecs[i].classId);
    // A readable row carries just the decoder class; the encoder class stays at its default value.
    // Writable rows are the reverse, and rows of the third table carry the same class in both
    // fields.
    EXPECT_TRUE(entry.encoderClassId == platform::CodecClassId{});
    EXPECT_EQ(entry.typeCode, 0);
  }
  // Every codec but the decode-only ICO writes, and each of those also reads.
  ASSERT_EQ(WritableCodecTable.GetCount(), ReadableCodecTable.GetCount() - 1);
  ASSERT_EQ(ReadWriteCodecTable.GetCount(), WritableCodecTable.GetCount());
  for (int i = 0; i < WritableCodecTable.GetCount(); ++i) {
    const tCFTypeEntry& writable = WritableCodecTable[i];
    const tCFTypeEntry& both = ReadWriteCodecTable[i];
    EXPECT_EQ(writable.id, 0x20000 + i);
    // The row number is shared by the writable and the read-write table, so the two ids of one
    // codec differ by exactly 0x10000.
    EXPECT_EQ(both.id, 0x30000 + i);
    EXPECT_NE(writable.description, u"ICO Image");
    EXPECT_EQ(both.description, writable.description);
    EXPECT_TRUE(writable.decoderClassId == platform::CodecClassId{});
    EXPECT_TRUE(both.decoderClassId == both.encoderClassId);
    EXPECT_TRUE(both.encoderClassId == writable.encoderClassId);
  }
}

TEST_F(FileTypeListTest, CodecTablesKeepWhatWasAddedWhenMemoryRunsOut) {
  // Each round lets one more allocation succeed than the one before, so the build is made to fail
  // at every point in turn until it gets through.
  for (int allowed = 0;; ++allowed) {
    // Without this the rows that a failed round left behind would still be there when the next one
    // builds.
    FreeCodecTables();
    int result;
    {
      // The failure object lives in its own block so that it is gone before the checks below,
      // which may allocate themselves.
      AllocationFailure failure(allowed);
      result = BuildCodecTables();
    }
    // A failed build may leave the tables partly filled, but the rows that are there must still be
    // numbered from the base without a gap.
    for (const auto& [table, base] : {std::pair{&ReadableCodecTable, 0x10000},
                                      std::pair{&WritableCodecTable, 0x20000},
                                      std::pair{&ReadWriteCodecTable, 0x30000}})
      for (int i = 0; i < table->GetCount(); ++i) EXPECT_EQ((*table)[i].id, base + i);
    if (result == 0) break;
    ASSERT_EQ(result, 5) << "after " << allowed << " allocations";
    // Stops the loop if the build never succeeds, which would otherwise go on for ever.
    ASSERT_LT(allowed, 1000);
  }
  EXPECT_EQ(ReadWriteCodecTable.GetCount(), static_cast<int>(platform::ImageCodecs().size()) - 1);
}

// Nobody builds the tables here: the first lookups, made by several threads
// at once, fill them exactly once (ctest runs each test in a process of its
// own).
TEST(CodecTables, TheFirstLookupsFromSeveralThreadsFillThemOnce) {
  // This test does without the fixture because SetUp would touch the tables before the threads do.
  // Row 4 is PNG in the platform's order, and the next line checks that, so a changed order fails
  // there and not in the lookups.
  const FileTypeId png = kFileTypeReadableCodec + 4;
  ASSERT_EQ(tCString(platform::ImageCodecs()[4].formatDescription), u"PNG");
  std::vector<FileTypeId> found(8, kFileTypeNone);
  {
    // A jthread joins when it is destroyed, so the end of this block waits for all eight lookups
    // before found is read.
    std::vector<std::jthread> threads;
    // Every thread writes to its own element, and the vector does not grow while they run, so the
    // references stay valid and need no lock.
    for (FileTypeId& id : found) threads.emplace_back([&id] { id = FindFileTypeForReading(u"png"); });
  }
  for (const FileTypeId id : found) EXPECT_EQ(id, png);
  const int codecs = static_cast<int>(platform::ImageCodecs().size());
  EXPECT_EQ(ReadableCodecTable.GetCount(), codecs);
  EXPECT_EQ(WritableCodecTable.GetCount(), codecs - 1);
  // An explicit build on top adds nothing twice.
  EXPECT_EQ(BuildCodecTables(), 0);
  EXPECT_EQ(ReadableCodecTable.GetCount(), codecs);
}

TEST_F(FileTypeListTest, TypeCodeForExtension) {
  // Case is ignored and one leading dot is dropped, but nothing else is tidied: a second dot or a
  // trailing blank makes the extension unknown. The empty text and the star are unknown too.
  const std::pair<const tChar*, uint32_t> cases[] = {
      {u"psd", kPsdCode}, {u".psd", kPsdCode},        {u".PSD", kPsdCode},       {u"PsD", kPsdCode},
      {u"", kUnknownCode}, {u".*", kUnknownCode},     {u"*", kUnknownCode},      {u"ptg", 0x544E5447},
      {u".txt", 0x54455854}, {u".h", 0x54455854},     {u".trf", 0x54525346},     {u".wav", 0x2E574156},
      {u".doc", kUnknownCode}, {u"..psd", kUnknownCode}, {u".psd ", kUnknownCode},
  };
  for (const auto& [extension, code] : cases)
    EXPECT_EQ(TypeCodeForExtension(extension), code) << tCString(extension).ToNarrow();
}

TEST_F(FileTypeListTest, NormaliseFormatName) {
  // The name is cut at the word image in either case, trimmed and put in lower case. Nothing is
  // left of image/jpeg because the word stands at its start. A name without the word is not
  // trimmed, so " jpg" keeps its blank and so misses the change from jpg to jpeg. The full
  // Photoshop description is a special case that becomes psd.
  const std::pair<const tChar*, const tChar*> cases[] = {
      {u"PNG Image", u"png"},
      {u"JPEG2000 Image", u"jpeg2000"},
      {u"Photoshop PSD (*.psd)", u"psd"},
      {u"PNG", u"png"},
      {u"JPG", u"jpeg"},
      {u"JPG Image", u"jpeg"},
      {u"All Image Files.", u"all"},
      {u"image/jpeg", u""},
      {u"Photoshop image", u"photoshop"},
      {u"\t Tiff \r\nImage", u"tiff"},
      {u"Tintora Painting (*.ptg)", u"tintora painting (*.ptg)"},
      {u" jpg", u" jpg"},
      {u"", u""},
  };
  for (const auto& [name, normalised] : cases) {
    tCString text(name);
    NormaliseFormatName(text);
    EXPECT_EQ(text, normalised) << tCString(name).ToNarrow();
  }
}

TEST_F(FileTypeListTest, GetFileTypeInfo) {
  AddPngAndTiff();
  tCFTypeEntry entry;
  // The fields are filled beforehand to show what a lookup overwrites. A built-in kind leaves the
  // MIME type alone but resets the decoder class, so a reused entry can carry a MIME type over
  // from an earlier lookup.
  entry.mimeType = u"kept";
  entry.decoderClassId.bytes[0] = 1;
  ASSERT_EQ(GetFileTypeInfo(kFileTypePsd, entry), 0);
  EXPECT_EQ(entry.id, 9);
  EXPECT_EQ(entry.description, u"Photoshop PSD (*.psd)");
  EXPECT_EQ(entry.extensions, u".psd");
  EXPECT_EQ(entry.typeCode, kPsdCode);
  EXPECT_EQ(entry.mimeType, u"kept");
  EXPECT_TRUE(entry.decoderClassId == platform::CodecClassId{});

  // 0x20001 is row 1 of the writable table, which AddPngAndTiff made TIFF. A codec row does set
  // the MIME type, and its type code is 0.
  ASSERT_EQ(GetFileTypeInfo(0x20001, entry), 0);
  EXPECT_EQ(entry.description, u"TIFF Image");
  EXPECT_EQ(entry.mimeType, u"image/tiff");
  EXPECT_EQ(entry.typeCode, 0);

  // 0x10002 is the first row past the two in the readable table and 0x40000 lies beyond the three
  // bases. On failure the entry keeps the id of the last success.
  for (const FileTypeId id : {0, 25, 26, 27, 0x10002, 0x40000, -1}) {
    EXPECT_EQ(GetFileTypeInfo(id, entry), 6) << id;
    EXPECT_EQ(entry.id, 0x20001);
  }
}

TEST_F(FileTypeListTest, FindEncoderByName) {
  AddCodec(WritableCodecTable, 0x20000, u"JPEG Image", u"*.JPG", u"image/jpeg");
  AddCodec(WritableCodecTable, 0x20000, u"PNG Image", u"*.PNG", u"image/png");
  AddCodec(WritableCodecTable, 0x20000, u"TIFF Image", u"*.TIF", u"image/tiff");
  // Names are normalised before they are compared, which is why JPG finds the row described as
  // JPEG Image. Both image/jpeg and the empty text normalise to nothing, and an empty name is
  // answered with kind 8 instead of an error.
  const std::pair<const tChar*, FileTypeId> cases[] = {
      {u"PNG", 0x20001},  {u"png", 0x20001},       {u"PNG Image", 0x20001}, {u"TIFF", 0x20002},
      {u"JPG", 0x20000},  {u"jpeg", 0x20000},      {u"psd", 9},            {u"Photoshop", 9},
      {u"image/jpeg", 8}, {u"", 8},
  };
  for (const auto& [name, id] : cases) {
    tCFTypeEntry entry;
    EXPECT_EQ(FindEncoderByName(name, entry), 0) << tCString(name).ToNarrow();
    EXPECT_EQ(entry.id, id) << tCString(name).ToNarrow();
  }
  tCFTypeEntry entry;
  ASSERT_EQ(FindEncoderByName(u"PSD", entry), 0);
  EXPECT_EQ(entry.typeCode, kPsdCode);
  EXPECT_EQ(entry.extensions, u".psd");
  // 77 marks the entry so that a failed search can be seen to leave it alone.
  entry.id = 77;
  EXPECT_EQ(FindEncoderByName(u"GIF", entry), 6);
  EXPECT_EQ(entry.id, 77);
}

TEST_F(FileTypeListTest, FindDecoderByName) {
  AddCodec(ReadableCodecTable, 0x10000, u"PNG Image", u"*.PNG");
  AddCodec(ReadableCodecTable, 0x10000, u"JPEG  Image", u"*.JPG");
  AddCodec(ReadableCodecTable, 0x10000, u"Raw", u"*.RAW");
  // The test for the word is case-sensitive: "JPEG  image" does not count as containing it, so it
  // is compared with the cut description JPEG and misses. "JPEG Image" is compared whole and
  // misses because the description has two blanks. This differs from NormaliseFormatName, which
  // cuts at the word in either case.
  const std::pair<const tChar*, int> cases[] = {
      // A name with "Image" is compared whole, ignoring case.
      {u"PNG Image", 0x10000}, {u"png Image", 0x10000}, {u"JPEG Image", -1}, {u"JPEG  image", -1},
      // Otherwise with the descriptions cut at "Image" and trimmed.
      {u"png", 0x10000}, {u"Jpeg", 0x10001}, {u"png image", -1}, {u"raw", 0x10002}, {u"", -1},
  };
  for (const auto& [name, id] : cases) {
    tCFTypeEntry entry;
    // A value that no row has, so the same table column can stand for "not found" and for "id left
    // unchanged".
    entry.id = -1;
    EXPECT_EQ(FindDecoderByName(name, entry), id < 0 ? 6 : 0) << tCString(name).ToNarrow();
    EXPECT_EQ(entry.id, id) << tCString(name).ToNarrow();
  }
}

TEST_F(FileTypeListTest, FindFileTypeByExtension) {
  ASSERT_EQ(BuildCodecTables(), 0);
  // The rows follow the platform's codec order. Adding 0x10000 gives the writable id only for rows
  // in front of ICO, since that codec is left out of the writable table and later rows move up by
  // one.
  const FileTypeId png = 0x10000 + 4, jpeg = 0x10000 + 1, ico = 0x10000 + 6;
  // Built-in kinds give the same id for reading and writing, while codecs give one for each table.
  // The argument is an extension and not a file name, so a.b.png matches nothing.
  const std::tuple<const tChar*, FileTypeId, FileTypeId> cases[] = {
      // extension, readable kind, writable kind
      {u".png", png, png + 0x10000}, {u"PNG", png, png + 0x10000}, {u"jpe", jpeg, jpeg + 0x10000},
      {u".JFIF", jpeg, jpeg + 0x10000}, {u".ico", ico, 0},           {u".txt", 15, 15},
      {u"h", 16, 16},                  {u".trf", 19, 19},            {u".PTG", 12, 12},
      {u"psd", 9, 9},                  {u".wav", 23, 23},            {u"*", 1, 1},
      {u".xyz", 0, 0},                 {u"", 0, 0},                  {u"a.b.png", 0, 0},
  };
  for (const auto& [extension, reading, writing] : cases) {
    EXPECT_EQ(FindFileTypeForReading(extension), reading) << tCString(extension).ToNarrow();
    EXPECT_EQ(FindFileTypeForWriting(extension), writing) << tCString(extension).ToNarrow();
  }
}

TEST_F(FileTypeListTest, ExtensionListsSplitAtCommasAndSemicolonsAndAreTrimmed) {
  // The separators are mixed on purpose, with a blank after the comma, a tab after the semicolon
  // and a blank at the end. Any of them left in a pattern would keep def or ghi from matching.
  AddCodec(ReadableCodecTable, 0x10000, u"Odd Image", u"*.ABC, *.DEF;\t*.GHI ");
  EXPECT_EQ(FindFileTypeForReading(u"def"), 0x10000);
  EXPECT_EQ(FindFileTypeForReading(u".ghi"), 0x10000);
  EXPECT_EQ(FindFileTypeForWriting(u"def"), 0);
}

TEST_F(FileTypeListTest, AddTypeExpandsGroups) {
  AddPngAndTiff();
  AddCodec(ReadableCodecTable, 0x10000, u"ICO Image", u"*.ICO");
  // A table's base id stands for the whole table and also brings in built-in kinds: 9 and 12 for
  // the readable table, 9 alone for the other two. The same number is the id of row 0, so the
  // expansion of 0x10000 starts with 0x10000 itself.
  const std::pair<FileTypeId, std::vector<FileTypeId>> cases[] = {
      {8, {9}},
      {11, {12}},
      {14, {15, 16}},
      {18, {19, 20}},
      {22, {23}},
      {0x10000, {0x10000, 0x10001, 0x10002, 9, 12}},
      {0x20000, {0x20000, 0x20001, 9}},
      {0x30000, {0x30000, 0x30001, 9}},
  };
  for (const auto& [group, expected] : cases) {
    tCFTypeList list;
    EXPECT_EQ(list.AddType(group), 0);
    EXPECT_EQ(Ids(list), expected) << group;
  }
  // AddType takes groups and nothing else. A single kind such as 9 or a row such as 0x10001 is
  // refused with 6, and the list stays empty.
  for (const FileTypeId notAGroup : {0, 1, 6, 9, 12, 25, 26, 0x10001, 0x40000}) {
    tCFTypeList list;
    EXPECT_EQ(list.AddType(notAGroup), 6);
    EXPECT_EQ(list.ids.GetCount(), 0);
  }
}

TEST_F(FileTypeListTest, AddTypesAddsNonGroupsAsTheyAreUpToTheEndMarker) {
  tCFTypeList list;
  list.AddTypes(26);
  EXPECT_EQ(Ids(list), std::vector<FileTypeId>{});
  list.AddTypes(6, 26);
  EXPECT_EQ(Ids(list), std::vector<FileTypeId>({6}));
  // 26 ends the arguments, so the 14 behind it is not read. Group 11 becomes 12, 6 is no group and
  // goes in unchanged, and the second 6 is kept, as ids are added without a check for duplicates.
  list.AddTypes(11, 6, 26, 14);
  EXPECT_EQ(Ids(list), std::vector<FileTypeId>({6, 12, 6}));
  // The array form stops at the same marker, so an array without 26 at its end would be read past
  // its last element.
  const FileTypeId stored[] = {14, 1, 26};
  list.AddTypes(stored);
  EXPECT_EQ(Ids(list), std::vector<FileTypeId>({6, 12, 6, 15, 16, 1}));
}

TEST_F(FileTypeListTest, FilterOfReadWriteImages) {
  AddPngAndTiff();
  tCFTypeList list;
  list.AddType(0x30000);
  list.AddTypes(6, 26);
  // Each item is a pair of texts, first the label and then the patterns. Codec labels get their
  // patterns appended in lower case, whereas the Photoshop description already contains its own.
  const std::vector<std::u16string> expected = {
      u"PNG Image (*.png)",
      u"**.png",  // a single pattern goes through the comma rule
      u"TIFF Image (*.tif;*.tiff)",
      u"*.tif;*.tiff",
      u"Photoshop PSD (*.psd)",
      u"*.psd",
      u"All Image Files. (*.png;*.tif;*.tiff;*.ptg;*.psd)",
      u"*.png;*.tif;*.tiff;*.ptg;*.psd",
      u"All Files (*.*)",
      u"*.*",
  };
  EXPECT_EQ(Filter(list), expected);
  // The list holds the ids 0x30000, 0x30001, 9 and 6 at positions 0 to 3, so the all-files item
  // that the filter adds comes at 4.
  EXPECT_EQ(list.GetIndexOfType(0), 4);
  EXPECT_EQ(list.GetTypeAt(4), kFileTypeAllFiles);
  EXPECT_EQ(list.GetTypeAt(3), 6);
}

TEST_F(FileTypeListTest, FilterOfEachAllImagesKind) {
  AddCodec(ReadableCodecTable, 0x10000, u"PNG Image", u"*.PNG");
  AddCodec(ReadableCodecTable, 0x10000, u"ICO Image", u"*.ICO");
  AddCodec(ReadWriteCodecTable, 0x30000, u"PNG Image", u"*.PNG");
  // The kinds differ in the table they draw on and in whether *.ptg is included: 3 uses the
  // readable table, 5 and 6 both use the read-write one, and of those two only 6 adds *.ptg.
  const std::pair<FileTypeId, const tChar*> cases[] = {
      {3, u"*.png;*.ico;*.ptg;*.psd"},
      {4, u";*.psd"},  // no writable codecs
      {5, u"*.png;*.psd"},
      {6, u"*.png;*.ptg;*.psd"},
  };
  for (const auto& [id, patterns] : cases) {
    tCFTypeList list;
    // Leaves out the closing all-files item, so the filter consists of this one pair.
    list.includeAllFiles = 0;
    list.AddTypes(id, 26);
    const std::vector<std::u16string> expected = {u"All Image Files. (" + std::u16string(patterns) + u")",
                                                  patterns};
    EXPECT_EQ(Filter(list), expected) << id;
  }
}

TEST_F(FileTypeListTest, FilterListsOwnEntriesFirstWithTheCommaRule) {
  tCFTypeList list;
  list.entries.Add(OwnEntry(100, u"Preset (*.cpr)", u".cpr"));
  list.entries.Add(OwnEntry(101, u"Two", u".a,.b"));
  list.entries.Add(OwnEntry(102, u"None", u""));
  list.entries.Add(OwnEntry(103, u"Untrimmed", u".a, .b,"));
  list.AddTypes(14, 26);
  // The comma rule puts a star in front of each piece and turns commas into semicolons, so ".a,.b"
  // becomes "*.a;*.b" and an empty text becomes a lone star. Pieces are not trimmed, hence the
  // blank in "* .b". Labels of own entries are used as they are, with no patterns appended.
  const std::vector<std::u16string> expected = {
      u"Preset (*.cpr)",    u"*.cpr",  u"Two",     u"*.a;*.b", u"None",          u"*",
      u"Untrimmed",         u"*.a;* .b;*",          u"Text File (*.txt)", u"*.txt",
      u"Header File (*.h)", u"*.h",    u"All Files (*.*)",      u"*.*",
  };
  EXPECT_EQ(Filter(list), expected);
}

TEST_F(FileTypeListTest, FilterLeavesOutTheItemsThatDoNotFit) {
  tCFTypeList list;
  list.AddTypes(9, 26);
  // "Photoshop PSD (*.psd)" 21 + 1, "*.psd" 5 + 1, the closing 0.
  const int psdItem = 21 + 1 + 5 + 1;
  // An item goes in whole or not at all, and room for the closing zero is counted: 28 characters
  // and that zero need 29. At 28 the PSD item is dropped and the filter ends there, although the
  // all-files item with its 15 + 1 + 3 + 1 characters would have fitted.
  EXPECT_EQ(Filter(list, psdItem + 1), std::vector<std::u16string>({u"Photoshop PSD (*.psd)", u"*.psd"}));
  EXPECT_EQ(Filter(list, psdItem), std::vector<std::u16string>{});
  EXPECT_EQ(Filter(list, 1), std::vector<std::u16string>{});
  tChar untouched = u'#';
  // With no capacity there is no room even for the closing zero, so the buffer must not be
  // touched.
  list.BuildFilterString(&untouched, 0);
  EXPECT_EQ(untouched, u'#');
}

// Two own entries, then PSD, the TIFF codec and an id no row knows.
class FileTypeListPositions : public FileTypeListTest {
 protected:
  void SetUp() override {
    // The base class empties the tables, so it has to run before the codecs are added.
    FileTypeListTest::SetUp();
    AddPngAndTiff();
    list.entries.Add(OwnEntry(100, u"Preset File", u".cpr,.cp2"));
    list.entries.Add(OwnEntry(101, u"Brush Image", u".brs"));
    // This gives the positions used below: own entries at 0 and 1, PSD at 2, TIFF at 3, the
    // unknown 500 at 4 and the all-files item at 5.
    list.AddTypes(9, 0x30001, 500, 26);
  }
  tCFTypeList list;
};

TEST_F(FileTypeListPositions, TypeAtAndIndexOfType) {
  // A negative position answers with the first entry, and one past the ids answers with the
  // all-files kind, so no position is an error.
  const std::pair<int, FileTypeId> typeAt[] = {{-1, 100}, {0, 100}, {1, 101}, {2, 9},
                                               {3, 0x30001}, {4, 500}, {5, 1}, {99, 1}};
  for (const auto& [position, id] : typeAt) EXPECT_EQ(list.GetTypeAt(position), id) << position;

  // Zero, negative ids and 1 lead to the all-files position, 2 entries + 3 ids = 5. Any other id
  // that is not listed gives -1, and so does the group 0x30000, even though a row has that number.
  const std::pair<FileTypeId, int> indexOf[] = {{0, 5}, {-1, 5}, {1, 5}, {100, 0}, {101, 1},
                                                {9, 2}, {0x30001, 3}, {500, 4}, {12, -1}, {0x30000, -1}};
  for (const auto& [id, position] : indexOf) EXPECT_EQ(list.GetIndexOfType(id), position) << id;

  list.AddTypes(1, 9, 26);
  EXPECT_EQ(list.GetIndexOfType(1), 5);  // a listed all-files kind is found where it is
  EXPECT_EQ(list.GetIndexOfType(9), 2);  // the first of equal ids
}

TEST_F(FileTypeListPositions, ExtensionAt) {
  // Now 1 is listed at position 5, with the extension ".*", and the all-files item that belongs to
  // no id moves to 6.
  list.AddTypes(1, 26);
  // The first-only form drops the leading star and dot, changes to lower case and cuts at a
  // semicolon but not at a comma. That is why TIFF gives tif while the first own entry gives
  // "cpr,.cp2".
  const std::tuple<int, const tChar*, const tChar*> cases[] = {
      // position, extensions, first only
      {0, u".cpr,.cp2", u"cpr,.cp2"},
      {2, u".psd", u"psd"},
      {3, u"*.TIF;*.TIFF", u"tif"},
      {4, u"", u""},
      {5, u".*", u"*"},
      {6, u"", u""},  // the all-files item
      {40, u"", u""},
  };
  for (const auto& [position, all, first] : cases) {
    EXPECT_EQ(list.GetExtensionAt(position, 0), all) << position;
    EXPECT_EQ(list.GetExtensionAt(position, 1), first) << position;
  }
}

TEST_F(FileTypeListPositions, EntryAtAndTypeCodeAt) {
  tCFTypeEntry entry;
  ASSERT_EQ(list.GetEntryAt(1, entry), 0);
  EXPECT_EQ(entry.description, u"Brush Image");
  ASSERT_EQ(list.GetEntryAt(3, entry), 0);
  EXPECT_EQ(entry.id, 0x30001);
  EXPECT_EQ(entry.mimeType, u"image/tiff");
  ASSERT_EQ(list.GetEntryAt(2, entry), 0);
  EXPECT_EQ(entry.id, 9);
  entry.id = 77;
  // Positions 4 and 5 fail for different reasons, an id without a row and the all-files item, but
  // give the same code 2 and leave the entry as it was.
  EXPECT_EQ(list.GetEntryAt(4, entry), 2);  // 500 is no kind
  EXPECT_EQ(list.GetEntryAt(5, entry), 2);
  EXPECT_EQ(entry.id, 77);

  EXPECT_EQ(list.GetTypeCodeAt(0), 0x50524553);
  EXPECT_EQ(list.GetTypeCodeAt(2), kPsdCode);
  EXPECT_EQ(list.GetTypeCodeAt(3), 0);
  EXPECT_EQ(list.GetTypeCodeAt(4), 0);
  EXPECT_EQ(list.GetTypeCodeAt(5), 0);  // the last id, 500, is no built-in kind
}

TEST_F(FileTypeListTest, UnknownKindIsAnEntryAndAllFilesTakesTheLastIdsCode) {
  tCFTypeList list;
  // GetFileTypeInfo refuses 25, but the list still has an entry to give for it.
  list.AddTypes(25, 26);
  tCFTypeEntry entry;
  ASSERT_EQ(list.GetEntryAt(0, entry), 0);
  EXPECT_EQ(entry.description, u"Unknown File Type.");
  EXPECT_EQ(entry.extensions, u"");
  EXPECT_EQ(entry.typeCode, kUnknownCode);
  EXPECT_EQ(list.GetTypeCodeAt(1), kUnknownCode);

  list.AddTypes(6, 26);
  // The ids are now 25 and 6, so the all-files item is at 2 and takes the code of 6. A position
  // far past the end gives the same answer, and an empty list, having no last id, gives 0.
  EXPECT_EQ(list.GetTypeCodeAt(2), kJpegCode);
  EXPECT_EQ(list.GetTypeCodeAt(50), kJpegCode);
  EXPECT_EQ(tCFTypeList().GetTypeCodeAt(0), 0);
}

TEST_F(FileTypeListPositions, FormatNamesAndExtensionsByKind) {
  // An own entry may share its id with a built-in kind. The format name then comes from the own
  // entry, but the extensions do not.
  list.entries.Add(OwnEntry(25, u"Own Unknown", u".own"));
  // Format names are normalised descriptions, so Brush Image becomes brush. 0x30000 is read here
  // as row 0 of its table, PNG, and not as the group.
  const std::tuple<FileTypeId, const tChar*, const tChar*> cases[] = {
      // id, format name, extensions
      {9, u"psd", u".psd"},
      {3, u"all", u""},
      {12, u"tintora painting (*.ptg)", u".ptg"},
      {0x30000, u"png", u"*.PNG"},
      {0x20001, u"tiff", u"*.TIF;*.TIFF"},
      {0x10002, u"", u""},  // past its table
      {100, u"preset file", u".cpr,.cp2"},
      {101, u"brush", u".brs"},
      {25, u"own unknown", u""},  // the unknown kind has no extensions
      {0, u"", u""},
      {500, u"", u""},
  };
  for (const auto& [id, name, extensions] : cases) {
    EXPECT_EQ(list.GetTypeFormatName(id), name) << id;
    EXPECT_EQ(list.GetTypeExtensions(id), extensions) << id;
  }
}

TEST_F(FileTypeListPositions, TypeHasExtensionAndTransparency) {
  // The extension is trimmed, may start with a dot or a star and dot, and is compared without
  // regard to case, but it must match a whole pattern: ps and ti are not enough. Lists with commas
  // and lists with semicolons are both split.
  const std::tuple<FileTypeId, const tChar*, bool> cases[] = {
      {9, u"psd", true},      {9, u" .PSD\t", true},    {9, u"*.psd", true},   {9, u"ps", false},
      {0x30001, u"tiff", true}, {0x30001, u"TIF", true}, {0x30001, u"ti", false},
      {100, u"CP2", true},    {100, u"cpr", true},      {8, u"", false},       {500, u"", false},
  };
  for (const auto& [id, extension, has] : cases)
    EXPECT_EQ(list.TypeHasExtension(id, extension), has) << id << " " << tCString(extension).ToNarrow();

  // These become rows 2 and 3 of the read-write table. JPEG2000 keeps transparency and JPEG does
  // not, so a check that looked only at how the name begins would get one of them wrong.
  AddCodec(ReadWriteCodecTable, 0x30000, u"JPEG2000 Image", u"*.JP2;*.J2K");
  AddCodec(ReadWriteCodecTable, 0x30000, u"JPEG Image", u"*.JPG");
  const std::pair<FileTypeId, bool> transparency[] = {
      {0x30000, true}, {0x30001, true}, {0x30002, true}, {0x30003, false},
      {9, true},       {12, false},     {15, false},
  };
  for (const auto& [id, keepsAlpha] : transparency) EXPECT_EQ(list.IsTransparencyFormat(id), keepsAlpha) << id;
}

TEST_F(FileTypeListPositions, SelectTypeByName) {
  const std::pair<const tChar*, FileTypeId> cases[] = {
      {u"TIFF", 0x30001}, {u"tiff Image", 0x30001}, {u"Photoshop", 9}, {u"PSD", 9},
      {u"preset file", 100}, {u"Brush Image", 101},
  };
  for (const auto& [name, id] : cases) {
    // Clears the choice in each round, so that a name which finds nothing cannot pass on the id
    // chosen before it.
    list.SetChosenType(0);
    EXPECT_EQ(list.SelectTypeByName(name), 0);
    EXPECT_EQ(list.chosenType, id) << tCString(name).ToNarrow();
  }
  list.SetChosenType(9);
  // An unknown name also returns 0 and keeps the earlier choice, so the return value does not tell
  // whether the name was found.
  EXPECT_EQ(list.SelectTypeByName(u"GIF"), 0);
  EXPECT_EQ(list.chosenType, 9);
}

}  // namespace
