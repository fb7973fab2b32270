/*
 * Checks a table of strings that is filled from a stream of records and looked up by id or by key,
 * a text being split into fields at its bars. A test builds its stream from Entry values through
 * the writer, or byte by byte with RecordBytes where the layout has to be odd or damaged, loads it
 * and compares the texts found with literals. A failed lookup shows as the text kStringTableError,
 * so the helpers expect status 0 for hits and misses alike. The last tests search a stream without
 * a table and fix the writer's byte layout.
 */
#include "framework/base/StringTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/MemBlock.h"
#include "framework/base/StringFileWriter.h"
#include "tests/framework/base/RecordBytes.h"
#include "tests/framework/base/StreamTestKinds.h"
#include "tests/framework/base/WideStringPrinter.h"

namespace {

struct Entry {
  int id;
  const char16_t* key;
  const char16_t* text;
};

// A string file of the entries, written with the program's own writer.
std::unique_ptr<tCStream> StringFile(StreamMaker& maker, StreamKind kind,
                                     const std::vector<Entry>& entries) {
  std::unique_ptr<tCStream> stream = maker.Make(kind);
  tCStringFileWriter writer(stream.get());
  for (const Entry& entry : entries)
    EXPECT_EQ(writer.WriteEntry(entry.id, entry.key, entry.text, 99), 0);
  // Writing leaves the stream behind the last record, so it is rewound for the reader. The checks
  // here are EXPECT and not ASSERT because a fatal GoogleTest assertion needs a function that
  // returns void.
  EXPECT_EQ(stream->SeekToStart(), 0);
  return stream;
}

tCString Lookup(const tCStringTable& table, int id, int part = 0) {
  tCString text;
  EXPECT_EQ(table.GetString(text, id, part), 0);
  return text;
}

tCString LookupKey(const tCStringTable& table, const tCString& key) {
  tCString text;
  EXPECT_EQ(table.GetStringByKey(text, key), 0);
  return text;
}

// String ids are 3,000,000,000 + n, stored in an int32.
constexpr int kMenuId = static_cast<int>(0xB2D05E01u);

class StringTableTest : public testing::Test {
 protected:
  StreamMaker maker;
};

// kMenuId is 3,000,000,001 as unsigned, which reads as -1,294,967,295 in an int, so a negative id
// goes through writing, loading and lookup here.
TEST_F(StringTableTest, GetStringSelectsTheFieldsBetweenBars) {
  tCStringTable table;
  // The stream is a temporary that dies at the end of this statement. The lookups below must
  // therefore be answered from what the table itself holds.
  ASSERT_EQ(table.Load(StringFile(maker, StreamKind::Memory,
                                  {{kMenuId, u"Menu", u"Open|Close"},
                                   {2, u"Empty", u""},
                                   {3, u"Trailing", u"Left|"},
                                   {4, u"Gap", u"a||c"}})
                           .get(),
                       1),
            0);
  EXPECT_EQ(table.GetCount(), 4);
  struct Case {
    int id;
    int part;
    const char16_t* expected;
  };
  // Fields count from 0. Field 1 of "a||c" is an empty text, which has to stay distinct from the
  // error text for a field that does not exist.
  const Case cases[] = {
      {kMenuId, 0, u"Open"},
      {kMenuId, 1, u"Close"},
      {kMenuId, 2, kStringTableError},
      {2, 0, kStringTableError},  // an empty text has no field at all
      {3, 0, u"Left"},
      {3, 1, kStringTableError},  // the field would start at the very end
      {4, 1, u""},
      {4, 2, u"c"},
      {5, 0, kStringTableError},  // no such id
  };
  for (const Case& c : cases) EXPECT_EQ(Lookup(table, c.id, c.part), c.expected) << c.id << c.part;
}

TEST_F(StringTableTest, ReplaceOneKeepsTheLastTextAndReplaceZeroTheFirst) {
  const std::vector<Entry> first = {{1, u"a", u"first"}, {2, u"b", u"kept"}};
  const std::vector<Entry> second = {{1, u"a", u"second"}, {3, u"c", u"added"}};
  for (const int replace : {0, 1}) {
    SCOPED_TRACE(replace);
    tCStringTable table;
    ASSERT_EQ(table.Load(StringFile(maker, StreamKind::Disk, first).get(), 1), 0);
    ASSERT_EQ(table.Load(StringFile(maker, StreamKind::Disk, second).get(), replace), 0);
    // Both files hold id 1, so 2 + 2 records leave 3 entries. The flag decides the text of that
    // one id; 2 and 3 come through the same either way.
    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_EQ(Lookup(table, 1), replace ? u"second" : u"first");
    EXPECT_EQ(Lookup(table, 2), u"kept");
    EXPECT_EQ(Lookup(table, 3), u"added");
  }
  // Within one file the same rule holds between its records.
  tCStringTable table;
  ASSERT_EQ(
      table.Load(
          StringFile(maker, StreamKind::Memory, {{7, u"x", u"one"}, {7, u"y", u"two"}}).get(), 0),
      0);
  EXPECT_EQ(table.GetCount(), 1);
  EXPECT_EQ(Lookup(table, 7), u"one");
}

// FF FE marks little-endian text and FE FF big-endian text; the mark is
// dropped and its byte order lasts until the next mark.
TEST_F(StringTableTest, ByteOrderMarksInLinesSwitchTheByteOrder) {
  // A record is two 32-bit integers, then the key line and the text line. In the first record the
  // mark stands before the key; in the second the key is still big-endian and the mark before the
  // text turns the order back. The integers are written the same way throughout, so a mark has no
  // effect on them.
  RecordBytes bytes;
  bytes.Int32(1).Int32(0).Bytes({0xFE, 0xFF}).BigEndianText(u"key\r\n").BigEndianText(u"big\r\n");
  bytes.Int32(2).Int32(0).BigEndianText(u"k2\r\n").Bytes({0xFF, 0xFE}).Text(u"little\r\n");
  tCStringTable table;
  // Without this the keys are not kept and LookupKey would give the error text.
  table.SetKeepKeys(1);
  ASSERT_EQ(table.Load(maker.MakeWith(StreamKind::Memory, bytes.Get()).get(), 1), 0);
  EXPECT_EQ(Lookup(table, 1), u"big");
  EXPECT_EQ(LookupKey(table, u"key"), u"big");
  EXPECT_EQ(Lookup(table, 2), u"little");
  EXPECT_EQ(LookupKey(table, u"k2"), u"little");
}

TEST_F(StringTableTest, ShortAndDamagedFiles) {
  // Up to 8 bytes there is at most the pair of integers and no key. That counts as the end of the
  // file and not as damage, so the result stays 0 with no entry.
  for (int size = 0; size <= 8; ++size) {
    tCStringTable table;
    const std::vector<uint8_t> bytes(static_cast<size_t>(size), 0x41);
    EXPECT_EQ(table.Load(maker.MakeWith(StreamKind::Memory, bytes).get(), 1), 0) << size;
    EXPECT_EQ(table.GetCount(), 0);
  }
  const RecordBytes good = RecordBytes().Int32(1).Int32(0).Text(u"k\r\n").Text(u"good\r\n");
  // The second record is broken in three ways: its text has no line end, its key has none, or a
  // zero character stands inside the text. Each case starts from a copy of the good record.
  const RecordBytes damaged[] = {
      RecordBytes(good).Int32(2).Int32(0).Text(u"k2\r\n").Text(u"no line end"),
      RecordBytes(good).Int32(2).Int32(0).Text(u"k2"),
      RecordBytes(good).Int32(2).Int32(0).Text(u"k2\r\n").Text(u"zero").Bytes({0, 0}).Text(u"\r\n"),
  };
  for (const RecordBytes& bytes : damaged) {
    tCStringTable table;
    EXPECT_EQ(table.Load(maker.MakeWith(StreamKind::Memory, bytes.Get()).get(), 1),
              kResultReadWriteFailed);
    // The records before the damage stay.
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_EQ(Lookup(table, 1), u"good");
  }
}

TEST_F(StringTableTest, RefusesStreamsItCannotRead) {
  tCStringTable table;
  tCFile closed;
  CMemBlock block;
  ASSERT_TRUE(block.Resize(32, 1));
  tCMemFile borrowed(&block);
  // No stream, a file that was not opened and a memory file laid over a caller's block are refused
  // alike.
  for (tCStream* stream : {static_cast<tCStream*>(nullptr), static_cast<tCStream*>(&closed),
                           static_cast<tCStream*>(&borrowed)}) {
    EXPECT_EQ(table.Load(stream, 1), kResultBadParameter);
    EXPECT_EQ(tCStringTable::Create(stream, 0), nullptr);
  }
}

TEST_F(StringTableTest, KeyedTablesFindEntriesByKey) {
  std::unique_ptr<tCStringTable> table(tCStringTable::Create(
      StringFile(maker, StreamKind::Memory,
                 {{1, u"Title", u"Painting"}, {2, u"Blank", u""}, {3, u"Title", u"Other"}})
          .get(),
      1));
  ASSERT_TRUE(table);
  // Two ids with one key leave one entry: the later, with replace 1.
  EXPECT_EQ(table->GetCount(), 2);
  EXPECT_EQ(LookupKey(*table, u"Title"), u"Other");
  // Id 1 went with the entry that was replaced, so it is no longer found although its key is.
  EXPECT_EQ(Lookup(*table, 1), kStringTableError);
  // An empty text is found by its key, but has no field to give by id.
  EXPECT_EQ(LookupKey(*table, u"Blank"), u"");
  EXPECT_EQ(Lookup(*table, 2), kStringTableError);
  EXPECT_EQ(LookupKey(*table, u"title"), kStringTableError);

  std::unique_ptr<tCStringTable> plain(
      tCStringTable::Create(StringFile(maker, StreamKind::Memory, {{1, u"Title", u"T"}}).get(), 0));
  ASSERT_TRUE(plain);
  EXPECT_EQ(LookupKey(*plain, u"Title"), kStringTableError);
}

TEST_F(StringTableTest, SetStringReloadAndClear) {
  tCStringTable table;
  ASSERT_EQ(table.Load(StringFile(maker, StreamKind::Memory, {{1, u"a", u"old"}}).get(), 1), 0);
  EXPECT_EQ(table.SetString(1, u"new"), 0);
  EXPECT_EQ(Lookup(table, 1), u"new");
  EXPECT_EQ(table.SetString(2, u"absent"), kResultBadParameter);
  EXPECT_EQ(table.GetCount(), 1);

  // Reload drops the old entries, unlike a second Load, so id 1 is gone afterwards.
  ASSERT_EQ(table.Reload(StringFile(maker, StreamKind::Memory, {{2, u"b", u"only"}}).get()), 0);
  EXPECT_EQ(table.GetCount(), 1);
  EXPECT_EQ(Lookup(table, 1), kStringTableError);
  table.Clear();
  EXPECT_EQ(table.GetCount(), 0);
  EXPECT_EQ(Lookup(table, 2), kStringTableError);
}

TEST_F(StringTableTest, LoadFromFileReadsBelowTheProgramFolder) {
  ScratchFolder scratch;
  ASSERT_TRUE(scratch.IsReady());
  tCFile file;
  const std::string path = scratch.WriteFile("program/Resources/version.tsf");
  const tCFRef reference(WidePath(path));
  ASSERT_EQ(file.Open(&reference, kFileReadWrite), 0);
  ASSERT_EQ(tCStringFileWriter(&file).WriteEntry(5, u"Version", u"3.1"), 0);
  ASSERT_EQ(file.Close(), 0);

  tCStringTable table;
  EXPECT_EQ(table.LoadFromFile(u"Resources:version.tsf", 1), 0);
  EXPECT_EQ(Lookup(table, 5), u"3.1");
  EXPECT_EQ(table.LoadFromFile(u"Resources:missing.tsf", 1), kResultOpenFailed);
  EXPECT_EQ(table.LoadFromFile(u"", 1), kResultBadParameter);
}

// The parameter is the stream kind: each TEST_P body below runs for the kinds the macro supplies,
// with maker and MakeWith taken from the base class.
class FindStringInStreamTest : public StreamKindTest {};
TINTORA_ON_BOTH_STREAM_KINDS(FindStringInStreamTest);

TEST_P(FindStringInStreamTest, FindsTheFieldOfTheFirstRecordWithTheKey) {
  std::unique_ptr<tCStream> stream =
      StringFile(maker, GetParam(), {{1, u"Name", u"Tintora|Paint"}, {2, u"Name", u"Later"}});
  tCString text;
  // Wherever the stream stands, the search starts at the beginning.
  ASSERT_EQ(stream->SeekToEnd(), 0);
  FindStringInStream(text, stream.get(), u"Name", 1);
  EXPECT_EQ(text, u"Paint");
  FindStringInStream(text, stream.get(), u"Name", 2);
  EXPECT_EQ(text, kStringTableError);
  FindStringInStream(text, stream.get(), u"name", 0);
  EXPECT_EQ(text, kStringTableError);
  FindStringInStream(text, nullptr, u"Name", 0);
  EXPECT_EQ(text, kStringTableError);
}

TEST_P(FindStringInStreamTest, ADamagedRecordEndsTheSearch) {
  const RecordBytes bytes =
      RecordBytes().Int32(1).Int32(0).Text(u"A\r\n").Text(u"x\r\n").Int32(2).Int32(0).Text(u"B");
  std::unique_ptr<tCStream> stream = MakeWith(bytes.Get());
  tCString text;
  // The key B is there but its line end is not, so the search gives up. Searching for A afterwards
  // works because it starts over from the beginning.
  FindStringInStream(text, stream.get(), u"B", 0);
  EXPECT_EQ(text, kStringTableError);
  FindStringInStream(text, stream.get(), u"A", 0);
  EXPECT_EQ(text, u"x");
}

TEST(StringFileWriter, WritesTheRecordLayout) {
  tCMemFile file;
  tCStringFileWriter writer(&file);
  // The integers go out low byte first, 0x01020304 as 4, 3, 2, 1. No mark states the byte order
  // and no zero ends the texts: 8 bytes, 6 for the key line and 10 for the text line make 24.
  ASSERT_EQ(writer.WriteEntry(0x01020304, u"k", u"t|u", 9), 0);
  const std::vector<uint8_t> expected = {
      4,    3, 2,    1, 9,    0, 0,    0, 0x6B, 0, 0x0D, 0, 0x0A, 0,  // id, value, "k" CR LF
      0x74, 0, 0x7C, 0, 0x75, 0, 0x0D, 0, 0x0A, 0};                   // "t|u" CR LF
  EXPECT_EQ(ContentOf(&file), expected);
  // A line break inside a key would end its line early. U+FFFE is stored as the bytes FE FF, which
  // a reader takes for the big-endian mark. Both entries are refused without writing a byte, as
  // the unchanged length shows.
  EXPECT_EQ(writer.WriteEntry(1, u"two\nlines", u"t"), kResultBadParameter);
  EXPECT_EQ(writer.WriteEntry(1, u"k", u"\uFFFEmark"), kResultBadParameter);
  EXPECT_EQ(file.GetLength(), static_cast<int64_t>(expected.size()));
  EXPECT_EQ(tCStringFileWriter(nullptr).WriteEntry(1, u"k", u"t"), kResultBadParameter);
}

}  // namespace
