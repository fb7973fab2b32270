/*
 * Checks how CTextList and CText read their resource records, and how a list behaves once it is
 * filled. The helpers build payload bytes by hand; Write puts them in a memory file behind a
 * version record, reads the directory back and rewinds, and the test then loads by id or by name
 * and compares entries, result codes and recorded message boxes. The fixture's pools are the
 * application's during a test, so lists shared through them last until TearDown.
 */
#include "framework/text/TextList.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/base/AppResources.h"
#include "framework/base/MemFile.h"
#include "framework/base/ResourceDirectory.h"
#include "framework/base/ResourceFileWriter.h"
#include "framework/base/Result.h"
#include "framework/base/StringFileWriter.h"
#include "framework/base/StringTable.h"
#include "framework/text/Text.h"
#include "tests/framework/base/RecordingMessageBox.h"

namespace {

// The four bytes lie in the machine's own order, as the value does in memory.
std::string Int32(int32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }
// A string inside a record's data: UTF-16 units and a zero unit.
std::string RecordText(const std::u16string& text) {
  // The count is in bytes and takes in the zero unit that c_str() guarantees: "One" gives 2 * (3 +
  // 1) = 8.
  return std::string(reinterpret_cast<const char*>(text.c_str()), 2 * (text.size() + 1));
}

// A resource file of one version in memory, with the application's pools.
class TextListTest : public testing::Test {
 protected:
  void SetUp() override { SetAppResources(&resources); }
  // The resources are a member of the fixture, so the application's pointer to them must be reset
  // before they are destroyed. The pools are emptied first, while it is still set.
  void TearDown() override {
    for (int pool = 0; pool < tCAppResources::kPoolCount; ++pool) resources.GetPool(pool)->Clear();
    SetAppResources(nullptr);
  }

  // A file of the version record and one record, with its directory.
  static void Write(tCMemFile& file, tCResourceDirectory& directory, int version, int type, int id,
                    const char16_t* name, const std::string& data) {
    // A failed ASSERT in this helper returns from the helper alone; the calling test runs on.
    tCResourceFileWriter writer(&file);
    ASSERT_EQ(writer.WriteVersion(version), 0);
    ASSERT_EQ(writer.WriteRecord(type, id, name, data.data(), static_cast<int>(data.size())), 0);
    ASSERT_EQ(directory.Read(&file), 0);
    file.SeekToStart();
  }
  void Write(int version, int type, int id, const char16_t* name, const std::string& data) {
    Write(file, directory, version, type, id, name, data);
  }

  RecordingMessageBox boxes;
  tCAppResources resources;
  tCMemFile file;
  tCResourceDirectory directory;
};

TEST_F(TextListTest, EntriesAreReadInTheLayoutOfTheFilesVersion) {
  tCMemFile strings;
  tCStringFileWriter stringWriter(&strings);
  ASSERT_EQ(stringWriter.WriteEntry(500, u"k", u"First|Second"), 0);
  strings.SeekToStart();
  tCStringTable table;
  ASSERT_EQ(table.Load(&strings, 1), 0);

  // Version 1 stores bare texts, whose value reads as -1; version 2 puts a value after each text.
  // Version 3 stores a string id and the index of a part between bars, so 500 and 1 give "Second",
  // and the id becomes the value. Version 4 loads without an error but yields no entries.
  struct Case {
    int version;
    std::string entries;
    std::vector<std::pair<std::string, int>> expected;
  } cases[] = {
      {1, Int32(2) + RecordText(u"One") + RecordText(u"Two"), {{"One", -1}, {"Two", -1}}},
      {2, Int32(2) + RecordText(u"One") + Int32(7) + RecordText(u"Two") + Int32(8),
       {{"One", 7}, {"Two", 8}}},
      {3, Int32(3) + Int32(500) + Int32(1) + Int32(500) + Int32(0) + Int32(999) + Int32(0),
       {{"Second", 500}, {"First", 500}, {"%%String Table Error", 999}}},
      {4, Int32(1) + RecordText(u"One"), {}},
  };
  for (const Case& c : cases) {
    tCMemFile versioned;
    tCResourceDirectory entries;
    // An integer, 0 here, comes before the entry count in each list record.
    Write(versioned, entries, c.version, kResourceTypeTextList, 30, u"Choices",
          Int32(0) + c.entries);
    CTextList list;
    ASSERT_EQ(list.LoadFromResourceId(30, &versioned, &entries, &table), 0) << c.version;
    std::vector<std::pair<std::string, int>> read;
    for (int row = 0; row < list.GetCount(); ++row)
      read.emplace_back(list.GetString(row).ToNarrow(), list.GetValue(row));
    EXPECT_EQ(read, c.expected) << c.version;
  }
  // Neither the missing string 999 nor version 4 brings up a message box.
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(TextListTest, WithoutADirectoryTheFirstLayoutIsRead) {
  // The file says version 2, yet no value follows "One": only the first layout fits these bytes.
  Write(2, kResourceTypeTextList, 30, u"Choices", Int32(0) + Int32(1) + RecordText(u"One"));
  CTextList list;
  ASSERT_EQ(list.LoadFromResourceName(u"Choices", &file, nullptr, nullptr), 0);
  EXPECT_EQ(list.GetValue(0), -1);
}

TEST_F(TextListTest, ATruncatedListKeepsTheEntriesReadAndReportsItsHeader) {
  // The count promises 1000 entries but the record holds one, so loading fails after the first.
  Write(1, kResourceTypeTextList, 30, u"Choices", Int32(0) + Int32(1000) + RecordText(u"One"));
  CTextList list;
  EXPECT_NE(list.LoadFromResourceId(30, &file, &directory, nullptr), 0);
  EXPECT_EQ(list.GetCount(), 1);
  // Load gives no list at all for the same record, where LoadFromResourceId leaves a partial one.
  EXPECT_EQ(CTextList::Load(30, &file, &directory, nullptr), nullptr);

  tCMemFile shortFile;
  tCResourceDirectory shortEntries;
  Write(shortFile, shortEntries, 1, kResourceTypeTextList, 31, u"Short", Int32(0));
  // The failed loads above may have left boxes, and exactly one is expected below.
  boxes.boxes.clear();
  EXPECT_NE(list.LoadFromResourceId(31, &shortFile, &shortEntries, nullptr), 0);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_NE(boxes.boxes[0].text.find(u"Error reading number of entries"), std::u16string::npos);
}

TEST_F(TextListTest, RowsOutsideTheEntriesChangeNothing) {
  CTextList list;
  EXPECT_EQ(list.GetValue(0), -1);
  EXPECT_EQ(list.GetString(0), u"");
  ASSERT_EQ(list.Add(u"a", 1), 0);
  ASSERT_EQ(list.Add(u"b", 2), 0);
  EXPECT_EQ(list.Select(1), u"b");
  // The rows just outside 0 to 1; the selection must stay on row 1.
  for (int row : {-1, 2}) {
    EXPECT_EQ(list.Select(row), u"");
    EXPECT_EQ(list.GetCurrentIndex(), 1);
  }
  EXPECT_EQ(list.RemoveAt(2), kResultBadParameter);
  EXPECT_EQ(list.GetCount(), 2);
  ASSERT_EQ(list.InsertAt(0, u"z", 9), 0);
  EXPECT_EQ(list.GetString(0), u"z");
  // The insertion moved "b" from row 1 to row 2, and its value went with it.
  EXPECT_EQ(list.GetValue(2), 2);
  ASSERT_EQ(list.RemoveAt(0), 0);
  EXPECT_EQ(list.GetString(0), u"a");
  EXPECT_EQ(list.Clear(), 0);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(TextListTest, FindOrLoadSharesOneListThroughThePool) {
  Write(1, kResourceTypeTextList, 30, u"Choices", Int32(0) + Int32(1) + RecordText(u"One"));
  CTextList* first = CTextList::FindOrLoad(30, &file, &directory, nullptr);
  ASSERT_NE(first, nullptr);
  // The same pointer must come back by id and by name. The test doesn't delete it, as the pool
  // holds it until TearDown.
  EXPECT_EQ(CTextList::FindOrLoad(30, &file, &directory, nullptr), first);
  EXPECT_EQ(CTextList::FindOrLoadByName(u"Choices", &file, &directory, nullptr), first);
  EXPECT_TRUE(first->IsPooled());
  EXPECT_EQ(CTextList::FindOrLoad(31, &file, &directory, nullptr), nullptr);
}

TEST_F(TextListTest, ATextRecordKeepsItsStringWhole) {
  Write(1, kResourceTypeText, 40, u"Greeting", RecordText(u"Hello\r\nthere"));
  CText text;
  ASSERT_EQ(text.LoadFromResourceName(u"Greeting", &file, &directory), 0);
  EXPECT_EQ(text.GetText(), u"Hello\r\nthere");
  // A missing record is told by the result code alone, without a message box, unlike a damaged
  // one.
  EXPECT_EQ(text.LoadFromResourceId(41, &file, &directory), kResultResourceNotFound);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(TextListTest, AStringThatRunsPastItsRecordIsReported) {
  // The record ends before the zero unit; the next record's bytes would
  // otherwise be read as the rest of the text.
  const std::string unended = RecordText(u"Hello").substr(0, 10);
  tCMemFile textFile;
  tCResourceDirectory textEntries;
  {
    // Written out here because Write puts just one record after the version.
    tCResourceFileWriter writer(&textFile);
    ASSERT_EQ(writer.WriteVersion(1), 0);
    // Ten bytes are the five units of "Hello" without the two of the zero unit.
    ASSERT_EQ(writer.WriteRecord(kResourceTypeText, 40, u"Cut", unended.data(), 10), 0);
    const std::string next = RecordText(u"Next");
    ASSERT_EQ(writer.WriteRecord(kResourceTypeText, 41, u"Next", next.data(),
                                 static_cast<int>(next.size())),
              0);
    ASSERT_EQ(textEntries.Read(&textFile), 0);
  }
  // The earlier text makes it visible that a failed load leaves the object as it was.
  CText text(u"kept");
  EXPECT_EQ(text.LoadFromResourceId(40, &textFile, &textEntries), kResultReadWriteFailed);
  EXPECT_EQ(text.GetText(), u"kept");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_NE(boxes.boxes[0].text.find(u"Error reading CText string."), std::u16string::npos);

  // The second entry lacks its zero unit, so the load fails with "One" already in the list.
  Write(1, kResourceTypeTextList, 30, u"Choices",
        Int32(0) + Int32(2) + RecordText(u"One") + unended);
  CTextList list;
  EXPECT_EQ(list.LoadFromResourceId(30, &file, &directory, nullptr), kResultReadWriteFailed);
  EXPECT_EQ(list.GetCount(), 1);
}

}  // namespace
