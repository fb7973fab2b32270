/*
 * Covers how resource files are walked, searched and written. A file is a run of records, each
 * with a type, a length and that many bytes; for a resource these are an id, a UTF-16 name closed
 * by CR LF, and the data. tCResourceDirectory lists the ids, names and offsets of a file, while
 * tCResourceObject looks for one record, scanning from the stream's position or helped by a
 * directory. Good files come from the program's writer and damaged ones from RecordBytes, and the
 * tests set the stream position on purpose, because searches start from it.
 */
#include "framework/base/ResourceDirectory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/base/MemBlock.h"
#include "framework/base/ResourceFileWriter.h"
#include "framework/base/ResourceObject.h"
#include "framework/base/ResourceRecord.h"
#include "tests/framework/base/RecordBytes.h"
#include "tests/framework/base/StreamTestKinds.h"
#include "tests/framework/base/WideStringPrinter.h"

namespace {

struct Resource {
  int type;
  int id;
  const char16_t* name;
  std::string data;
};

// Id 10 under two types, and a record with an empty name.
const Resource kResources[] = {
    {kResourceTypeImage, 10, u"Paper", "encoded image"},
    {kResourceTypeWidget, 10, u"Panel", "W"},
    {kResourceTypeGradient, 20, u"Sky", ""},
    {kResourceTypeText, 30, u"", "untitled"},
};
constexpr int kResourceCount = static_cast<int>(std::size(kResources));
constexpr int kFileVersion = 7;

// The data the stream is positioned at, as far as the resource's data goes.
std::string DataAt(tCStream* stream, size_t size) {
  std::string data(size, '\0');
  // Asking for zero bytes must succeed as well; the Sky record, which has no data, takes that
  // path.
  EXPECT_EQ(stream->ReadExact(data.data(), static_cast<int64_t>(size)), 0);
  return data;
}

// The resource file of kResources behind a version record, on either kind
// of stream, written with the program's own writer; each record's offset
// is noted as it is written.
class ResourceFile : public testing::TestWithParam<StreamKind> {
 protected:
  void SetUp() override {
    stream = maker.Make(GetParam());
    ASSERT_TRUE(stream);
    tCResourceFileWriter writer(stream.get());
    ASSERT_EQ(writer.WriteVersion(kFileVersion), 0);
    for (const Resource& resource : kResources) {
      // Noted before the write, so it is the position of the record's type field. The version
      // record takes 12 bytes for type, length and value, hence offsets[0] is 12.
      offsets.push_back(static_cast<int>(stream->GetPosition()));
      ASSERT_EQ(writer.WriteRecord(resource.type, resource.id, resource.name, resource.data.data(),
                                   static_cast<int>(resource.data.size())),
                0);
    }
    ASSERT_EQ(stream->SeekToStart(), 0);
  }

  StreamMaker maker;
  std::unique_ptr<tCStream> stream;
  std::vector<int> offsets;
};

INSTANTIATE_TEST_SUITE_P(Both, ResourceFile,
                         testing::Values(StreamKind::Memory, StreamKind::Disk),
                         [](const auto& info) { return StreamKindName(info.param); });

TEST_P(ResourceFile, DirectoryListsEveryRecordAndTheVersion) {
  tCResourceDirectory directory;
  ASSERT_EQ(directory.Read(stream.get()), 0);
  EXPECT_EQ(directory.GetVersion(), kFileVersion);
  // The version record is not a resource and adds no entry.
  ASSERT_EQ(directory.GetCount(), kResourceCount);
  for (int i = 0; i < kResourceCount; ++i) {
    EXPECT_EQ(directory.GetEntry(i).id, kResources[i].id);
    // An entry's offset is where its record begins, not where its data begins.
    EXPECT_EQ(directory.GetEntry(i).offset, offsets[i]);
    EXPECT_EQ(directory.GetEntry(i).name, kResources[i].name);
  }
  // Reading again replaces the entries.
  ASSERT_EQ(directory.Read(stream.get()), 0);
  // The count stays at four instead of growing to eight. The test does not rewind between the two
  // reads, so Read must cope with the position the first one left.
  EXPECT_EQ(directory.GetCount(), kResourceCount);
}

TEST_P(ResourceFile, DirectoryFindsTheFirstEntryByIdOrExactName) {
  tCResourceDirectory directory;
  ASSERT_EQ(directory.Read(stream.get()), 0);
  EXPECT_EQ(directory.FindById(10), offsets[0]);
  EXPECT_EQ(directory.FindById(20), offsets[2]);
  EXPECT_EQ(directory.FindById(11), -1);
  EXPECT_EQ(directory.FindByName(u"Panel"), offsets[1]);
  // Case and length both count: neither a small p nor a missing last letter matches.
  EXPECT_EQ(directory.FindByName(u"panel"), -1);
  EXPECT_EQ(directory.FindByName(u"Pane"), -1);
  // The empty name is looked up like other names and finds the untitled record; it does not mean
  // "no name given".
  EXPECT_EQ(directory.FindByName(u""), offsets[3]);
  directory.Clear();
  EXPECT_EQ(directory.GetCount(), 0);
  EXPECT_EQ(directory.FindById(10), -1);
}

// Each seek starts where the one before left the stream, so some find their
// record only after wrapping to the start.
TEST_P(ResourceFile, SeeksLeaveTheStreamAtTheRecordsData) {
  // Round one begins at 0, round two at the end of the file, where reading the last record's data
  // left the stream.
  for (int round = 0; round < 2; ++round) {
    for (const Resource& resource : kResources) {
      tCResourceObject byId;
      ASSERT_EQ(byId.SeekById(resource.type, resource.id, stream.get()), 0);
      EXPECT_EQ(byId.GetId(), resource.id);
      EXPECT_EQ(byId.GetName(), resource.name);
      // This read moves the stream past the record, so the search by name that follows has to go
      // right round the file to reach the same record again.
      EXPECT_EQ(DataAt(stream.get(), resource.data.size()), resource.data);

      tCResourceObject byName;
      ASSERT_EQ(byName.SeekByName(resource.type, resource.name, stream.get()), 0);
      EXPECT_EQ(byName.GetId(), resource.id);
      EXPECT_EQ(byName.GetName(), resource.name);
      EXPECT_EQ(DataAt(stream.get(), resource.data.size()), resource.data);
    }
  }
}

TEST_P(ResourceFile, SeekWrapsOnceAroundTheFile) {
  tCResourceObject object;
  // The Paper record lies at 12 and this position is 78, so only the wrapped part of the search
  // can reach it.
  ASSERT_EQ(stream->SetPosition(offsets[2]), 0);
  ASSERT_EQ(object.SeekById(kResourceTypeImage, 10, stream.get()), 0);
  EXPECT_EQ(object.GetName(), u"Paper");
  // The start of the file, a record boundary and the very end: from each, a failed search must
  // look through the whole file, stop, and put the stream back where it was.
  for (const int64_t start : {int64_t{0}, int64_t{offsets[2]}, stream->GetLength()}) {
    ASSERT_EQ(stream->SetPosition(start), 0);
    EXPECT_EQ(object.SeekById(kResourceTypeImage, 11, stream.get()), kResultResourceNotFound);
    EXPECT_EQ(stream->GetPosition(), start);
    EXPECT_EQ(object.SeekByName(kResourceTypeImage, u"paper", stream.get()),
              kResultResourceNotFound);
    // Types are compared: the widget of id 10 is no image of that name.
    EXPECT_EQ(object.SeekByName(kResourceTypeImage, u"Panel", stream.get()),
              kResultResourceNotFound);
  }
}

// A load that stopped inside a record's data leaves the stream there; the
// next seek still finds records on both sides of it.
TEST_P(ResourceFile, SeekFromInsideARecordFindsEveryRecord) {
  tCResourceObject object;
  for (const Resource& resource : {kResources[0], kResources[3]}) {
    // Three bytes past the start is still inside the four-byte type field, so what is read here as
    // a header is not one. Paper lies before this point and the untitled record after it.
    ASSERT_EQ(stream->SetPosition(offsets[1] + 3), 0);
    ASSERT_EQ(object.SeekByName(resource.type, resource.name, stream.get()), 0);
    EXPECT_EQ(DataAt(stream.get(), resource.data.size()), resource.data);
  }
}

// The directory only knows that id 10 is first an image; the widget of the
// same id is found by scanning on from there.
TEST_P(ResourceFile, LoadsUseTheDirectoryAndScanOnForAnotherType) {
  tCResourceDirectory directory;
  ASSERT_EQ(directory.Read(stream.get()), 0);
  tCResourceObject widget(kResourceTypeWidget);
  tCStream* source = nullptr;
  ASSERT_EQ(widget.FindRecordById(10, stream.get(), &directory, &source), 0);
  // The call also reports which stream holds the record; the data is then read from that one.
  EXPECT_EQ(source, stream.get());
  EXPECT_EQ(widget.GetName(), u"Panel");
  EXPECT_EQ(DataAt(source, 1), "W");

  tCResourceObject gradient(kResourceTypeGradient);
  ASSERT_EQ(gradient.FindRecordByName(u"Sky", stream.get(), &directory, &source), 0);
  EXPECT_EQ(gradient.GetId(), 20);
  // Sky has no data, so the place where its data would start is already the start of the next
  // record.
  EXPECT_EQ(stream->GetPosition(), offsets[3]);

  // The file has no sound record, so the id listed in the directory leads to an image and the scan
  // from there finds nothing.
  tCResourceObject missing(kResourceTypeSound);
  EXPECT_EQ(missing.FindRecordById(10, stream.get(), &directory, &source),
            kResultResourceNotFound);
  // Paper exists only as an image. With no directory given, the plain scan has to reach the same
  // answer.
  EXPECT_EQ(missing.FindRecordByName(u"Paper", stream.get(), nullptr, &source),
            kResultResourceNotFound);
}

TEST(ResourceDirectory, RefusesStreamsItCannotRead) {
  tCResourceDirectory directory;
  tCResourceObject object;
  tCFile closed;
  CMemBlock block;
  ASSERT_TRUE(block.Resize(64, 1));
  // A memory file laid over a separate block is refused even though the block has 64 bytes; the
  // default-built memory files in the tests below are accepted.
  tCMemFile borrowed(&block);
  // The directory answers such streams with a bad parameter, while the object's searches below
  // call them an invalid file.
  EXPECT_EQ(directory.Read(nullptr), kResultBadParameter);
  EXPECT_EQ(directory.Read(&closed), kResultBadParameter);
  EXPECT_EQ(directory.Read(&borrowed), kResultBadParameter);
  // No application resources are registered in these tests.
  EXPECT_EQ(object.SeekById(kResourceTypeImage, 1, nullptr), kResultInvalidFile);
  EXPECT_EQ(object.SeekById(kResourceTypeImage, 1, &closed), kResultInvalidFile);
  EXPECT_EQ(object.SeekByName(kResourceTypeImage, u"a", &borrowed), kResultInvalidFile);
  // Set to a stream beforehand, so the null expected below proves that the failed call cleared it.
  tCStream* source = &closed;
  EXPECT_EQ(object.FindRecordById(1, nullptr, nullptr, &source), kResultInvalidFile);
  EXPECT_EQ(source, nullptr);
}

TEST(ResourceDirectory, FilesOfEightBytesOrLessHoldNoRecord) {
  // Type and length alone take eight bytes, so a file of this size has no room for an id. It
  // counts as empty, not as damaged.
  for (int size = 0; size <= 8; ++size) {
    tCMemFile file;
    // The bytes are all alike so that the search below, for id 0x41414141, would succeed if they
    // were ever taken for an id.
    const std::vector<uint8_t> bytes(static_cast<size_t>(size), 0x41);
    ASSERT_EQ(file.Write(bytes.data(), size), 0);
    tCResourceDirectory directory;
    EXPECT_EQ(directory.Read(&file), 0) << size;
    EXPECT_EQ(directory.GetCount(), 0);
    tCResourceObject object;
    EXPECT_EQ(object.SeekById(kResourceTypeImage, 0x41414141, &file), kResultResourceNotFound);
  }
}

// One good image record, id 1, named "good", followed by the case's bytes.
RecordBytes GoodRecord() {
  // The length 4 + 12 + 2 = 18 counts the id, the six units of the name with its line end, and two
  // data bytes. The type and length fields are not counted, so the whole record takes 26 bytes.
  return RecordBytes().Int32(kResourceTypeImage).Int32(4 + 12 + 2).Int32(1).Text(u"good\r\n").Bytes(
      {0xAA, 0xBB});
}

struct DamagedCase {
  const char* what;
  RecordBytes bytes;
  // The seek for a missing name reads every image record's name; a damage
  // the record walk steps over leaves it "not found".
  int seekResult;
};

std::vector<DamagedCase> DamagedCases() {
  const int image = kResourceTypeImage;
  // Each length is worked out to break one rule. Followed blindly, -12 would send the walk
  // backwards. 4 + 2 leaves room for one unit of the name, 4 + 6 holds "abc" with no line end, and
  // 4 + 10 spans "ab", the zero unit and CR LF. The version record holds 2 bytes where its value
  // needs 4, but its length fits the file, so a search can still step over it.
  return {
      {"negative length", GoodRecord().Int32(image).Int32(-12).Int32(2).Text(u"x\r\n"),
       kResultReadWriteFailed},
      {"length beyond the data", GoodRecord().Int32(image).Int32(1000).Int32(2).Text(u"x\r\n"),
       kResultReadWriteFailed},
      {"no room for the id", GoodRecord().Int32(image).Int32(2).Bytes({1, 2}).Int32(0),
       kResultReadWriteFailed},
      {"name runs past the record",
       GoodRecord().Int32(image).Int32(4 + 2).Int32(2).Text(u"n").Text(u"ame\r\n"),
       kResultReadWriteFailed},
      {"name without a line end", GoodRecord().Int32(image).Int32(4 + 6).Int32(2).Text(u"abc"),
       kResultReadWriteFailed},
      {"name ends at a zero unit",
       GoodRecord().Int32(image).Int32(4 + 10).Int32(2).Text(u"ab").Bytes({0, 0}).Text(u"\r\n"),
       kResultReadWriteFailed},
      {"version record without its value",
       GoodRecord().Int32(kResourceTypeVersion).Int32(2).Bytes({7, 0}),
       kResultResourceNotFound},
  };
}

TEST(ResourceDirectory, DamagedRecordsEndTheWalkWithAnError) {
  StreamMaker maker;
  for (const DamagedCase& damaged : DamagedCases()) {
    SCOPED_TRACE(damaged.what);
    std::unique_ptr<tCStream> file = maker.MakeWith(StreamKind::Memory, damaged.bytes.Get());
    tCResourceDirectory directory;
    EXPECT_EQ(directory.Read(file.get()), kResultReadWriteFailed);
    // What came before the damage stays.
    ASSERT_EQ(directory.GetCount(), 1);
    EXPECT_EQ(directory.GetEntry(0).name, u"good");

    tCResourceObject object;
    ASSERT_EQ(file->SeekToStart(), 0);
    // No record has this name, so the search passes the good record and runs into the damaged one.
    EXPECT_EQ(object.SeekByName(kResourceTypeImage, u"missing", file.get()), damaged.seekResult);
    ASSERT_EQ(file->SeekToStart(), 0);
    // The good record comes first, so this search ends there and does not meet the damage.
    EXPECT_EQ(object.SeekById(kResourceTypeImage, 1, file.get()), 0);
    // The seeks never grow the data.
    EXPECT_EQ(file->GetLength(), damaged.bytes.Size());
  }
}

TEST(ResourceDirectory, UpToEightBytesAfterTheLastRecordAreIgnored) {
  StreamMaker maker;
  // The trailing eight bytes are a full header whose length promises 4 more bytes that do not
  // follow. They make neither an entry nor an error.
  std::unique_ptr<tCStream> file =
      maker.MakeWith(StreamKind::Memory, GoodRecord().Int32(kResourceTypeImage).Int32(4).Get());
  tCResourceDirectory directory;
  EXPECT_EQ(directory.Read(file.get()), 0);
  EXPECT_EQ(directory.GetCount(), 1);
  tCResourceObject object;
  // The good record fills bytes 0 to 25 and its name bytes 12 to 23, so 20 starts the search at
  // the name's CR.
  for (const int start : {26, 20}) {  // in the trailing bytes, inside the record
    ASSERT_EQ(file->SetPosition(start), 0);
    EXPECT_EQ(object.SeekById(kResourceTypeImage, 2, file.get()), kResultResourceNotFound);
    EXPECT_EQ(object.SeekById(kResourceTypeImage, 1, file.get()), 0);
  }
}

// FF FE is the mark of little-endian text and FE FF of big-endian text;
// either is dropped, and the byte order it sets lasts until the next mark.
TEST(ResourceDirectory, ByteOrderMarksInNamesSwitchTheByteOrder) {
  const int image = kResourceTypeImage;
  RecordBytes bytes;
  // The mark counts towards the length: 4 for the id, 2 for the mark and 8 for four units.
  bytes.Int32(image).Int32(4 + 10).Int32(1).Bytes({0xFF, 0xFE}).Text(u"ab\r\n");
  bytes.Int32(image).Int32(4 + 10).Int32(2).Bytes({0xFE, 0xFF}).BigEndianText(u"cd\r\n");
  // With no mark of its own, this name reads correctly only if the order set by record 2 outlives
  // that record. The type, length and id stay little-endian throughout; only name units are
  // swapped.
  bytes.Int32(image).Int32(4 + 8).Int32(3).BigEndianText(u"ef\r\n");
  bytes.Int32(image).Int32(4 + 10).Int32(4).Bytes({0xFF, 0xFE}).Text(u"gh\r\n");
  StreamMaker maker;
  std::unique_ptr<tCStream> file = maker.MakeWith(StreamKind::Memory, bytes.Get());
  tCResourceDirectory directory;
  ASSERT_EQ(directory.Read(file.get()), 0);
  ASSERT_EQ(directory.GetCount(), 4);
  const char16_t* names[] = {u"ab", u"cd", u"ef", u"gh"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(directory.GetEntry(i).name, names[i]);
}

TEST(ResourceFileWriter, WritesTheRecordLayout) {
  tCMemFile file;
  tCResourceFileWriter writer(&file);
  ASSERT_EQ(writer.WriteVersion(7), 0);
  ASSERT_EQ(writer.WriteRecord(kResourceTypeImage, 5, u"ab", "xy", 2), 0);
  // The version record's length covers just its value. The image's 14 is 4 for the id, 8 for the
  // name with CR LF and 2 for the data.
  const std::vector<uint8_t> expected = {
      0x73, 0x72, 0x65, 0x76, 4,    0, 0,    0, 7,    0, 0,    0,     // vers, 4, 7
      0x67, 0x61, 0x6D, 0x69, 14,   0, 0,    0, 5,    0, 0,    0,     // imag, 14, id 5
      0x61, 0,    0x62, 0,    0x0D, 0, 0x0A, 0, 0x78, 0x79};  // "ab" CR LF, data
  EXPECT_EQ(ContentOf(&file), expected);
}

TEST(ResourceFileWriter, FillsInTheLengthOfDataWrittenBetweenBeginAndEnd) {
  tCMemFile file;
  tCResourceFileWriter writer(&file);
  ASSERT_EQ(writer.BeginRecord(kResourceTypeText, 3, u"note"), 0);
  // The refused call must leave no bytes behind, or the length checked at the end would be too
  // large.
  EXPECT_EQ(writer.BeginRecord(kResourceTypeText, 4, u"nested"), kResultBadParameter);
  // The data goes straight to the file and past the writer, so EndRecord can learn its size only
  // from the stream.
  ASSERT_EQ(file.WriteInt32(11), 0);
  ASSERT_EQ(file.WriteDouble(0.5), 0);
  ASSERT_EQ(writer.EndRecord(), 0);
  EXPECT_EQ(writer.EndRecord(), kResultBadParameter);
  // Filling in the length means going back to the header; the stream must end up behind the data
  // again, or the next record would overwrite this one.
  EXPECT_EQ(file.GetPosition(), file.GetLength());

  ASSERT_EQ(file.SeekToStart(), 0);
  tCResourceRecord record;
  ASSERT_EQ(record.ReadHeader(&file, file.GetLength()), 0);
  // The id takes 4, "note" with CR LF 12, and the data 4 for the integer plus 8 for the double.
  EXPECT_EQ(record.GetLength(), 4 + 12 + 12);
  EXPECT_EQ(record.End(), file.GetLength());
}

TEST(ResourceFileWriter, RefusesNamesThatWouldNotReadBack) {
  tCMemFile file;
  tCResourceFileWriter writer(&file);
  // Passed on with its length of 3, since a zero-ended reading would stop after the first letter.
  const tChar withZero[] = {u'a', 0, u'b'};
  // None of these would come back as written: a line end inside cuts the name short, a CR at the
  // end runs into the closing CR LF, a zero unit makes the read fail, and a leading mark is
  // dropped as a sign of byte order.
  for (const tCString& name :
       {tCString(u"two\r\nlines"), tCString(u"cr\r"), tCString(withZero, 3),
        tCString(u"\uFEFFmark")}) {
    EXPECT_EQ(writer.WriteRecord(kResourceTypeImage, 1, name, "x", 1), kResultBadParameter);
  }
  // The refusal comes before the first byte, so no partial record is left in the file.
  EXPECT_EQ(file.GetLength(), 0);
  tCResourceFileWriter nowhere(nullptr);
  EXPECT_EQ(nowhere.WriteVersion(1), kResultBadParameter);
  EXPECT_EQ(nowhere.WriteRecord(kResourceTypeImage, 1, u"a", nullptr, 0), kResultBadParameter);
}

}  // namespace
