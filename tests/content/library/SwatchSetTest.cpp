// The swatch set: the one layout of the lists in painting, swatch and
// settings files, and how its reader meets damaged and hostile payloads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "content/library/SwatchSet.h"
#include "framework/base/ChunkHeader.h"
#include "framework/base/Result.h"
#include "tests/content/library/SwatchTesting.h"

namespace {

using swatch_test::kMarker;
using swatch_test::SwatchManagerTest;
using Manager = CTN3SwatchManager;

// A payload built unit by unit, as another writer might have made it.
struct SPayload {
  std::vector<unsigned char> bytes;
  // Copies the four bytes as the host holds them, while Text puts the low byte first; the two
  // agree on a little-endian host. Both return the payload itself, so calls chain in the order of
  // the layout.
  SPayload& Int(int32_t value) {
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    bytes.insert(bytes.end(), p, p + 4);
    return *this;
  }
  // The text's units, then a zero unit when terminated.
  SPayload& Text(std::u16string_view text, bool terminated = true) {
    for (char16_t unit : text) {
      bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
      bytes.push_back(static_cast<unsigned char>(unit >> 8));
    }
    // Without the zero unit the payload ends in the middle of a text, which is how a name cut
    // short is made.
    if (terminated) bytes.insert(bytes.end(), {0, 0});
    return *this;
  }
};

// Adds to the manager's fixture a way to read hand-made payloads into a list outside the manager.
// Such a list holds plain pointers, so each test that reads into one must end with Free.
class SwatchSetTest : public SwatchManagerTest {
 protected:
  // Reads the payload into a list of its own: the result, the list kept.
  int Read(const SPayload& payload, Manager::SwatchList& into) {
    tCMemFile stream;
    if (!payload.bytes.empty()) {
      EXPECT_EQ(stream.Write(payload.bytes.data(), static_cast<int>(payload.bytes.size())), 0);
    }
    // Writing leaves the position at the end, and the reader starts from wherever the stream
    // stands.
    EXPECT_EQ(stream.SeekToStart(), 0);
    // With a target given, the swatches go there and the manager's own local list stays as it was.
    return swatches->ReadSwatchSet(Manager::kListLocal, &stream, &into);
  }
  // Deletes the swatches before dropping the pointers, and leaves an empty list that can be read
  // into again.
  static void Free(Manager::SwatchList& list) {
    for (int i = 0; i < list.GetCount(); ++i) delete list[i];
    list.RemoveAll();
  }
  static std::vector<std::u16string> NamesOf(const Manager::SwatchList& list) {
    std::vector<std::u16string> names;
    for (int i = 0; i < list.GetCount(); ++i) names.emplace_back(list[i]->name.View());
    return names;
  }
};

TEST_F(SwatchSetTest, AVersionTwoSetKeepsColoursAndNamesAnEmptyNameAsNoName) {
  // The second swatch has an empty name, which is written as "%%". It therefore does not survive
  // the round trip: the list read back has "%%" in that place.
  Add(Manager::kListLocal, 0xFF102030u, u"Sea");
  Add(Manager::kListLocal, 0x00FFFFFFu, u"");
  Add(Manager::kListLocal, 0x80FF0000u, u"%%");
  tCMemFile stream;
  ASSERT_EQ(swatches->WriteSwatchSet(Manager::kListLocal, &stream, nullptr), 0);

  // The chunk as laid out: header, count, colours, marker and version, names.
  const SPayload expected = SPayload()
                                .Int(3)
                                .Int(0xFF102030)
                                .Int(0x00FFFFFF)
                                .Int(static_cast<int32_t>(0x80FF0000u))
                                .Text(std::u16string(kMarker) + u"3")
                                .Text(u"Sea")
                                .Text(u"%%")
                                .Text(u"%%");
  // The payload comes to 60 bytes: 4 for the count, 12 for three colours, 24 for the marker's
  // eleven units and its zero, 8 for "Sea" and 6 for each "%%".
  ASSERT_EQ(stream.GetLength(), kChunkHeaderSize + static_cast<int64_t>(expected.bytes.size()));
  ASSERT_EQ(stream.SeekToStart(), 0);
  tCChunkHeader header;
  // Reading the header moves the stream on to the payload, where ReadSwatchSet expects to begin.
  // The comparison of bytes below goes through GetData and leaves the position alone.
  ASSERT_EQ(header.Read(&stream), 0);
  EXPECT_EQ(header.tag, kSwatchSetChunk);
  EXPECT_EQ(header.size, static_cast<int64_t>(expected.bytes.size()));
  EXPECT_EQ(std::memcmp(stream.GetData() + kChunkHeaderSize, expected.bytes.data(),
                        expected.bytes.size()),
            0);

  Manager::SwatchList read;
  EXPECT_EQ(swatches->ReadSwatchSet(Manager::kListLocal, &stream, &read), 0);
  ASSERT_EQ(read.GetCount(), 3);
  EXPECT_EQ(read[0]->colour, 0xFF102030u);
  EXPECT_EQ(read[2]->colour, 0x80FF0000u);
  EXPECT_EQ(NamesOf(read), (std::vector<std::u16string>{u"Sea", u"%%", u"%%"}));
  EXPECT_NE(read[0]->id, swatches->GetList(Manager::kListLocal)->operator[](0)->id)
      << "what is read takes new ids";
  EXPECT_TRUE(backdrop.messages.empty()) << "reading a set announces nothing";
  Free(read);
}

// Not even a chunk header is written for an empty list, so the stream keeps its length of 0.
TEST_F(SwatchSetTest, AnEmptyListWritesNothing) {
  tCMemFile stream;
  ASSERT_EQ(swatches->WriteSwatchSet(Manager::kListGlobal, &stream, nullptr), 0);
  EXPECT_EQ(stream.GetLength(), 0);
  EXPECT_EQ(swatches->WriteSwatchSet(5, &stream, nullptr), kResultBadParameter);
}

TEST_F(SwatchSetTest, ReaderMeetsEachKindOfPayload) {
  const std::u16string marker2 = std::u16string(kMarker) + u"2";
  // An empty payload is a valid empty set, but two bytes where the count needs four are a failed
  // read. A count that cannot be right, such as 3 with two colours following, is refused before
  // any swatch is kept. A failure among the names keeps the swatches named so far: of three, only
  // "Kept" remains. Where names are merely absent, or the text after the colours is not the
  // marker, swatches get "%%"; an empty name that is present stays empty.
  const struct {
    const char* what;
    SPayload payload;
    int result;
    std::vector<std::u16string> names;
  } cases[] = {
      {"empty", SPayload(), 0, {}},
      {"version 1: colours only", SPayload().Int(2).Int(1).Int(2), 0, {u"%%", u"%%"}},
      {"a later version's names",
       SPayload().Int(1).Int(1).Text(std::u16string(kMarker) + u"7").Text(u"Ink"),
       0,
       {u"Ink"}},
      {"fewer names than swatches",
       SPayload().Int(2).Int(1).Int(2).Text(marker2).Text(u"One"),
       0,
       {u"One", u"%%"}},
      {"an empty name stays empty", SPayload().Int(1).Int(1).Text(marker2).Text(u""), 0, {u""}},
      {"no marker after the colours, only other text",
       SPayload().Int(1).Int(1).Text(u"Something").Text(u"Ink"),
       0,
       {u"%%"}},
      {"count -1", SPayload().Int(-1).Int(1).Int(2), kResultInvalidFile, {}},
      {"count past the payload", SPayload().Int(3).Int(1).Int(2), kResultInvalidFile, {}},
      {"half a count", SPayload().Text(u"", true), kResultReadWriteFailed, {}},
      {"a name without its zero",
       SPayload().Int(3).Int(1).Int(2).Int(3).Text(marker2).Text(u"Kept").Text(u"Cut", false),
       kResultReadWriteFailed,
       {u"Kept"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Manager::SwatchList read;
    EXPECT_EQ(Read(c.payload, read), c.result);
    EXPECT_EQ(NamesOf(read), c.names);
    // Needed after the failing cases too, since a failed read can leave swatches in the list.
    Free(read);
  }
}

TEST_F(SwatchSetTest, ACountAboveTheLimitIsRefusedEvenWhenThePayloadHoldsIt) {
  SPayload payload;
  payload.Int(kMostSwatchesInSet + 1);
  // The loop runs to the limit inclusive, so there are as many colours as the count claims and
  // only the limit itself can cause the refusal.
  for (int i = 0; i <= kMostSwatchesInSet; ++i) payload.Int(i);
  Manager::SwatchList read;
  EXPECT_EQ(Read(payload, read), kResultInvalidFile);
  EXPECT_EQ(read.GetCount(), 0);

  // Takes off the last colour, four bytes, and then overwrites the count in place, so that count
  // and colours agree again at exactly the limit.
  payload.bytes.resize(payload.bytes.size() - 4);
  std::memcpy(payload.bytes.data(), &kMostSwatchesInSet, 4);
  EXPECT_EQ(Read(payload, read), 0) << "the limit itself is taken";
  EXPECT_EQ(read.GetCount(), kMostSwatchesInSet);
  Free(read);
}

TEST_F(SwatchSetTest, ReadingAppendsToTheTargetWithoutClearingIt) {
  Add(Manager::kListGlobal, 7, u"Old");
  const SPayload payload = SPayload().Int(1).Int(8);
  tCMemFile stream;
  ASSERT_EQ(stream.Write(payload.bytes.data(), static_cast<int>(payload.bytes.size())), 0);
  ASSERT_EQ(stream.SeekToStart(), 0);
  // A null target means the manager's own list. The swatch read follows the one already there,
  // giving 7 and then 8, and is marked with the list it was read for.
  ASSERT_EQ(swatches->ReadSwatchSet(Manager::kListGlobal, &stream, nullptr), 0);
  EXPECT_EQ(Colours(Manager::kListGlobal), (std::vector<uint32_t>{7, 8}));
  EXPECT_EQ(swatches->GetList(Manager::kListGlobal)->operator[](1)->list, Manager::kListGlobal);
  // No stream counts as nothing to read and succeeds, whereas an unknown list is an error.
  EXPECT_EQ(swatches->ReadSwatchSet(Manager::kListGlobal, nullptr, nullptr), 0);
  EXPECT_EQ(swatches->ReadSwatchSet(4, &stream, nullptr), kResultBadParameter);
}

}  // namespace
