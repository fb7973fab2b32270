// Layered PSD files opened as paintings: our exports come back as the same
// stack, other files as their records say, hostile files are refused with
// the open painting as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "document/PaintingCommands.h"
#include "document/PsdLayeredRead.h"
#include "framework/base/Result.h"
#include "paint/layers/LayerKinds.h"
#include "tests/document/PsdLayeredFiles.h"
#include "tests/document/PsdLayeredTesting.h"

namespace {

using namespace psd_testing;
using psd_files::Channel;
using psd_files::File;
using psd_files::Packed;
using psd_files::Raw;
using psd_files::Record;
using psd_files::Zipped;

// Runs the layered reader on bytes held in memory. FillFrom rewinds the stream after filling it,
// so the reader starts at the signature. The result is the reader's own code: 0 on success,
// otherwise the refusal code the tests compare.
int Open(CFakePaintingHost& host, const std::string& bytes) {
  tCMemFile stream;
  FillFrom(stream, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  return PsdReadLayeredPainting(&stream, &host);
}

// Takes the byte vector that Exported returns and goes through the string overload, so both kinds
// of input reach the reader in the same way.
int Open(CFakePaintingHost& host, const std::vector<uint8_t>& bytes) {
  return Open(host, std::string(bytes.begin(), bytes.end()));
}

// Copies the name into a string of its own, which can be compared with a u"" literal.
std::u16string NameOf(const CLayerBase* layer) {
  return std::u16string(layer->GetName().View());
}

// Exports the stack from one host and opens it in a second, so nothing can survive except through
// the file's bytes. Properties are checked against the table, cells against the painter's own
// layers.
TEST(PsdLayeredRoundTrip, AnExportReopensAsTheSameStack) {
  CFakePaintingHost painter;
  BuildStack(painter);
  int written = -1;
  const std::vector<uint8_t> file = Exported(painter, &written);
  ASSERT_EQ(written, 0);
  CFakePaintingHost reader;
  ASSERT_EQ(Open(reader, file), 0);
  EXPECT_EQ(reader.width, 140);
  EXPECT_EQ(reader.height, 100);
  CLayerManager& before = painter.layers;
  CLayerManager& after = reader.layers;
  ASSERT_EQ(after.GetLayerCount(), before.GetLayerCount());
  struct SExpected {
    std::u16string name;
    int kind, mode, visible;
    float opacity;
  };
  // Bottom first, in the order of layer indices. Kind 0 is paint, 3 the group's end and 1 its
  // head, so the group's members sit between indices 1 and 4.
  const SExpected table[] = {
      {u"Ground", 0, 0, 1, 1.0f}, {u"</Layer group>", 3, 0, 1, 1.0f},
      {u"Left", 0, 25, 1, 1.0f},  {u"Right", 0, 23, 1, 0.5f},
      {u"Rocks", 1, 26, 1, 1.0f}, {u"Glaze", 0, 10, 0, 1.0f},
  };
  for (int i = 0; i < after.GetLayerCount(); ++i) {
    SCOPED_TRACE(i);
    const CLayerBase* layer = after.GetLayer(i);
    EXPECT_EQ(NameOf(layer), table[i].name);
    EXPECT_EQ(layer->GetKind(), table[i].kind);
    EXPECT_EQ(layer->GetBlendMode(), table[i].mode);
    EXPECT_EQ(layer->IsVisible(), table[i].visible);
    // The file keeps opacity in one byte: 0.5 is written as 128 and comes back as 128 / 255, about
    // 0.502, which is inside the allowed 1 / 255.
    EXPECT_NEAR(layer->GetOpacity(), table[i].opacity, 1.0 / 255);
    auto* was = dynamic_cast<CLayer*>(before.GetLayer(i));
    auto* is = dynamic_cast<CLayer*>(after.GetLayer(i));
    // An entry that is not a CLayer has no cells to compare, so the checks above are all it gets.
    // Where the original is a CLayer, the reopened one must be too.
    if (!was) continue;
    ASSERT_NE(is, nullptr);
    // differing counts alpha mismatches and colour channels that are off, so one cell can add up
    // to four. The painted depths such as 300 and 900 are not expected back; what is checked is
    // whether a cell stands up at all.
    int differing = 0, depthOff = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 140; ++x) {
        const CPaintCell a = CellAt(was, x, y);
        const CPaintCell b = CellAt(is, x, y);
        // Alpha must match exactly, while a colour channel may be off by 1. Where alpha is 0 the
        // inner loop does not run, because the colour of an invisible cell carries no meaning.
        const uint32_t alpha = a.colour >> 24;
        if ((b.colour >> 24) != alpha) ++differing;
        for (int shift = 0; alpha && shift < 24; shift += 8)
          if (std::abs(int((a.colour >> shift) & 0xFF) - int((b.colour >> shift) & 0xFF)) > 1)
            ++differing;
        // Height comes from alpha: opaque paint stands up, the rest lies flat.
        if ((b.depth > 0) != (alpha >= 253)) ++depthOff;
      }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(depthOff, 0);
  }
  // The topmost of the six layers is current after opening, and the paper's opacity is 0, as
  // BuildStack set it before the export.
  EXPECT_EQ(after.GetCurrentIndex(), 5);
  EXPECT_EQ(after.GetOpacity(), 0.0f);
}

TEST(PsdLayeredRoundTrip, ThePaperComesBackAsABottomLayerNamedPaper) {
  CFakePaintingHost painter;
  BuildStack(painter);
  // Overrides the opacity of 0 that BuildStack set. With the paper showing, the export puts a
  // record for it under the six layers, so the reader finds seven and Ground moves up to index 1.
  SetPaperOpacity(painter.layers, 128);
  CFakePaintingHost reader;
  ASSERT_EQ(Open(reader, Exported(painter)), 0);
  ASSERT_EQ(reader.layers.GetLayerCount(), 7);
  CLayerBase* paper = reader.layers.GetLayer(0);
  EXPECT_EQ(NameOf(paper), u"Paper");
  EXPECT_NEAR(paper->GetOpacity(), 128 / 255.0, 1e-6);
  // The paper's strength travels as the layer's opacity, not in its pixels: the cells are the
  // paper colour with full alpha.
  EXPECT_EQ(CellAt(PaintAt(reader.layers, 0), 3, 3).colour, painter.layers.GetPaperColour() | 0xFF000000u);
  EXPECT_EQ(NameOf(reader.layers.GetLayer(1)), u"Ground");
}

TEST(PsdLayeredRoundTrip, SavePaintingOfTypeNineWritesWhatOpenPaintingOpens) {
  // mkdtemp replaces the six X characters in place, so this has to be a writable array and not a
  // pointer to a literal.
  char folder[] = "/tmp/psd-layered-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/dunes.psd";
  // Widening byte by byte is enough because the path is plain ASCII.
  const tCString where = Text(std::u16string(path.begin(), path.end()));
  CFakePaintingHost painter;
  BuildStack(painter);
  ASSERT_EQ(SavePainting(&painter, Text(u"Dunes"), where, kPsdFileType), 0);
  // A successful save makes the written path the painting's path, and the open below must do the
  // same in the other host.
  EXPECT_EQ(std::u16string(painter.path.View()), std::u16string(where.View()));
  CFakePaintingHost reader;
  ASSERT_EQ(OpenPainting(&reader, Text(u"dunes"), where), 0);
  EXPECT_EQ(reader.layers.GetLayerCount(), 6);
  EXPECT_EQ(std::u16string(reader.path.View()), std::u16string(where.View()));
  EXPECT_TRUE(reader.failures.empty());
  // rmdir removes an empty directory and nothing else, so the file has to go first.
  unlink(path.c_str());
  rmdir(folder);
}

// A file of the records on a 60 x 50 canvas.
File WithRecords(std::vector<Record> records) {
  File file;
  file.records = std::move(records);
  return file;
}

Record Full(std::vector<Channel> channels, uint32_t section = 0) {
  // The bounds are in the file's order of top, left, bottom, right, unlike tCRect, which starts
  // with left. These four cover the default 60 x 50 canvas.
  Record record{0, 0, 50, 60, std::move(channels)};
  record.sectionType = section;
  return record;
}

TEST(PsdLayeredRead, OnlySectionTypesOneToThreeAreGroupEntries) {
  std::vector<Record> records;
  // Type 0 writes no section block at all; the other six write one holding the number.
  for (const uint32_t type : {0u, 1u, 2u, 3u, 4u, 5u, 6u})
    records.push_back(Full({Raw(-1, 60, 50, 255), Raw(0, 60, 50, 200)}, type));
  CFakePaintingHost host;
  ASSERT_EQ(Open(host, psd_files::Bytes(WithRecords(records))), 0);
  ASSERT_EQ(host.layers.GetLayerCount(), 7);
  // Indexed by section type. Types 1 to 3 become the layer kind of the same number, and the others
  // must open as ordinary paint with their pixels.
  const int kinds[] = {0, 1, 2, 3, 0, 0, 0};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(host.layers.GetLayer(i)->GetKind(), kinds[i]);
    // 200 is 0xC8 and sits in channel 0, which is red. Green and blue have no channel in these
    // records and stay 0.
    if (kinds[i] == 0) { EXPECT_EQ(CellAt(PaintAt(host.layers, i), 30, 20).colour, 0xFFC80000u); }
  }
}

TEST(PsdLayeredRead, RecordsPlaceTheirChannelsAsTheFormatSays) {
  struct SCase {
    const char* what;
    File file;
    int x, y;
    uint32_t colour;
  };
  // 20 wide and 10 high, starting 5 rows above the canvas and ending 10 columns past its right
  // edge. What remains is x 50 to 59 and y 0 to 4, so (55, 2) is painted and (45, 2) is not.
  Record offset{-5, 50, 5, 70, {Raw(-1, 20, 10, 255), Raw(1, 20, 10, 0x99)}};
  File grey = WithRecords({Full({Raw(-1, 60, 50, 255), Raw(0, 60, 50, 0x77)})});
  grey.mode = 1;
  grey.channels = 1;
  // Both bytes of a sample are 0xAB here, so this case shows the two-byte stride; which of the two
  // bytes is kept shows in the deflated 16-bit case.
  File deep = WithRecords({Full({Raw(-1, 60, 50, 255, 2), Raw(2, 60, 50, 0xAB, 2)})});
  deep.depth = 16;
  // Rows whose samples climb by 3 along the row, so that a prediction left
  // undone or undone wrong shows.
  std::string ramp, ramp16;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 60; ++x) {
      // The largest value is 59 * 3 + 49 = 226, so the ramp does not wrap. The cases below expect
      // 7 * 3 + 2 = 0x17 and 226 = 0xE2.
      ramp += static_cast<char>(x * 3 + y);
      ramp16 += static_cast<char>(x * 3 + y);
      // The low byte passes 0xFF at x = 16, so the 16-bit difference there has to carry into the
      // high byte. At (40, 3) the high byte is 40 * 3 + 3 = 0x7B; adding the differences byte by
      // byte would lose the carry and give 0x7A.
      ramp16 += static_cast<char>(0xF0 + x);
    }
  const std::string opaque(60 * 50, '\xFF');
  File deepZip = WithRecords(
      {Full({Zipped(-1, std::string(60 * 50 * 2, '\xFF'), 120, true, 2), Zipped(1, ramp16, 120, true, 2)})});
  deepZip.depth = 16;
  Channel cut = Zipped(0, ramp, 60, false);
  // No declared length is set, so the record states the shortened size. The lengths therefore
  // agree, and it is the deflate stream itself that stops early.
  cut.data.resize(cut.data.size() / 2);
  const SCase cases[] = {
      {"no alpha channel: opaque, untouched channels black",
       WithRecords({Full({Raw(1, 60, 50, 0x55)})}), 7, 7, 0xFF005500u},
      {"bounds past the canvas are cut", WithRecords({offset}), 55, 2, 0xFF009900u},
      {"outside the bounds nothing", WithRecords({offset}), 45, 2, 0},
      {"grey file: grey cells", grey, 1, 1, 0xFF777777u},
      {"16-bit file: the high byte", deep, 2, 2, 0xFF0000ABu},
      {"packed rows", WithRecords({Full({Packed(-1, 60, 50, 255), Packed(0, 60, 50, 9)})}), 59, 49,
       0xFF090000u},
      {"deflated rows", WithRecords({Full({Zipped(-1, opaque, 60, false), Zipped(0, ramp, 60, false)})}),
       7, 2, 0xFF170000u},
      {"deflated differences", WithRecords({Full({Zipped(-1, opaque, 60, true), Zipped(2, ramp, 60, true)})}),
       59, 49, 0xFF0000E2u},
      {"16-bit deflated differences: the high byte", deepZip, 40, 3, 0xFF007B00u},
      {"deflated rows that end early leave the rest empty",
       WithRecords({Full({Zipped(-1, opaque, 60, false), cut})}), 59, 49, 0xFF000000u},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CFakePaintingHost host;
    // A fresh host for each case, so no layer of an earlier file can answer for a later one.
    ASSERT_EQ(Open(host, psd_files::Bytes(c.file)), 0);
    EXPECT_EQ(CellAt(PaintAt(host.layers, 0), c.x, c.y).colour, c.colour);
  }
}

TEST(PsdLayeredRead, PropertiesNamesAndTheMergedImageFallback) {
  Record hidden = Full({Raw(-1, 60, 50, 255)});
  // 8 plus the bit of value 2, which marks the layer hidden.
  hidden.flags = 10;
  hidden.opacity = 128;
  // The record has no Unicode name block, so the name comes from the length-prefixed field, with
  // the blanks and control characters at both ends trimmed.
  hidden.name = " \tSky \r";
  hidden.key = "lbrn";
  Record blank = Full({Raw(-1, 60, 50, 0)});
  // The export writes an empty name as one space, so a single space has to read back as empty.
  blank.name = " ";
  CFakePaintingHost host;
  ASSERT_EQ(Open(host, psd_files::Bytes(WithRecords({hidden, blank}))), 0);
  EXPECT_EQ(host.layers.GetLayer(0)->IsVisible(), 0);
  EXPECT_NEAR(host.layers.GetLayer(0)->GetOpacity(), 128 / 255.0, 1e-6);
  EXPECT_EQ(NameOf(host.layers.GetLayer(0)), u"Sky");
  // Several modes can share one key: the export also writes mode 17 as lbrn. Reading a key
  // therefore gives one chosen mode, which need not be the mode that was saved.
  EXPECT_EQ(host.layers.GetLayer(0)->GetBlendMode(), 24);
  EXPECT_EQ(NameOf(host.layers.GetLayer(1)), u"");

  // No layer section, records that do not parse, or a layer count of 0:
  // the merged image, opaque.
  File flat;
  flat.layerSection = false;
  // Its alpha is 0 throughout, so the opaque grey expected below can come only from the merged
  // image and not from this record.
  Record unsigned_ = Full({Raw(-1, 60, 50, 0)});
  unsigned_.signature = "8BXX";
  for (const File& file : {flat, WithRecords({unsigned_}), WithRecords({})}) {
    CFakePaintingHost merged;
    ASSERT_EQ(Open(merged, psd_files::Bytes(file)), 0);
    ASSERT_EQ(merged.layers.GetLayerCount(), 1);
    EXPECT_EQ(CellAt(PaintAt(merged.layers, 0), 10, 10).colour, 0xFF404040u);
  }
  // With no merged image either, nothing opens.
  File none = WithRecords({});
  // A count of 0 sends the reader to the merged image, and here the file ends before one.
  none.mergedImage = false;
  CFakePaintingHost empty;
  EXPECT_NE(Open(empty, psd_files::Bytes(none)), 0);
}

TEST(PsdLayeredRead, TheResolutionComesFromItsResourcePastAnOddName) {
  File file = WithRecords({Full({Raw(-1, 60, 50, 255)})});
  PsdBytes resolution;
  // Two halves of 8 bytes each, horizontal then vertical. The resolution is 16.16 fixed point, so
  // 150 sits in the upper 16 bits.
  resolution.U32(150u << 16).U16(1).U16(5).U32(150u << 16).U16(1).U16(5);
  // The format pads resource data to an even length, so the 9 bytes take 10. A reader that stepped
  // over 9 would miss the start of the resolution block after it.
  file.resources = PsdResourceBlock(1036, "x", std::string(9, 'j')) +
                   PsdResourceBlock(1005, "", resolution.bytes);
  CFakePaintingHost host;
  ASSERT_EQ(Open(host, psd_files::Bytes(file)), 0);
  EXPECT_EQ(host.settings.resolution, 150.0f);
}

// A 100-byte file claiming 50 layers of 30000 x 30000.
std::string BombFile() {
  File big;
  big.width = big.height = 30000;
  // No records back the count: the section holds the two count bytes and nothing more.
  big.count = 50;
  big.mergedImage = false;
  std::string bomb = psd_files::Bytes(big);
  // This lengthens the file: the sections take 48 bytes, and zeros fill the rest up to 100.
  bomb.resize(100);
  return bomb;
}

// Hostile files: each is refused with its code and the open painting, its
// name and its history untouched.
TEST(PsdLayeredHostile, EveryBrokenBoundIsRefusedWithThePaintingKept) {
  struct SCase {
    const char* what;
    std::string bytes;
    int code;
  };
  // The channel data is a single sample, since the bounds must be refused before the data matters.
  Record wide{0, 0, 10, 40000, {Raw(0, 1, 1, 1)}};
  // The width is 2^32 - 1, which does not fit in 32 signed bits. Wrapped, it would be -1 and could
  // slip past a check for widths that are too large.
  Record overflow{0, INT32_MIN, 1, INT32_MAX, {Raw(0, 1, 1, 1)}};
  Record shortRaw{0, 0, 10, 10, {Raw(0, 10, 10, 7)}};
  // Leaves 101 bytes where the compression word and 10 x 10 samples need 102.
  shortRaw.channels[0].data.pop_back();
  // The 18 bytes after the compression word are 9 row lengths; 10 rows need 20 bytes.
  Record shortTable{0, 0, 10, 10, {{0, std::string("\0\1", 2) + std::string(18, '\0'), {}}}};
  // The table is complete but promises two rows of 0x30, or 48, bytes each, and 4 bytes follow.
  Record longRows{0, 0, 2, 10, {{0, std::string("\0\1\0\x30\0\x30", 6) + "abcd", {}}}};
  Channel beyond = Raw(-1, 60, 50, 255);
  // 200 bytes more than the channel has. The merged image follows, so those bytes do exist in the
  // file: the end of the section has to stop the reader, not the end of the stream.
  beyond.declaredLength = 60 * 50 + 2 + 200;
  Channel notDeflated = Raw(0, 10, 10, 7);
  // Relabels raw sevens as compression 2. A zlib stream names its method in the low four bits of
  // the first byte, where deflate is 8 and not 7, so inflating fails at once.
  notDeflated.data[1] = 2;
  File unsignedResource;
  // Drops the block's four signature bytes and puts others in their place, leaving the rest
  // intact.
  unsignedResource.resources = "8BXM" + PsdResourceBlock(1005, "", std::string(16, 'r')).substr(4);
  File longResource;
  longResource.resources = PsdResourceBlock(1036, "", "abcd", 400);
  File thinMerged;
  thinMerged.layerSection = false;
  // One channel in the header while the mode stays 3, whose merged image has three planes.
  thinMerged.channels = 1;
  std::string packedMerged = psd_files::Bytes(thinMerged);
  // Takes off the three raw planes, which leaves the compression word as the last two bytes.
  // Setting its low byte to 1 makes the image packed, and the 100 bytes appended are row lengths
  // for 50 rows of one channel, where three planes would need 300.
  packedMerged.resize(packedMerged.size() - 60 * 50 * 3);
  packedMerged[packedMerged.size() - 1] = 1;
  packedMerged.append(50 * 2, '\0');
  File small;
  small.width = 49;
  small.height = 1000;
  File huge;
  huge.width = 30001;
  const SCase cases[] = {
      {"P1 a record wider than 30000", psd_files::Bytes(WithRecords({wide})), 17},
      {"P1 bounds that overflow 32 bits", psd_files::Bytes(WithRecords({overflow})), 17},
      {"P1 raw rows longer than the channel", psd_files::Bytes(WithRecords({shortRaw})), 17},
      {"P1 a row table longer than the channel", psd_files::Bytes(WithRecords({shortTable})), 17},
      {"P1 packed rows longer than the channel", psd_files::Bytes(WithRecords({longRows})), 17},
      {"P1 channel data beyond the section", psd_files::Bytes(WithRecords({Full({beyond})})), 17},
      {"deflated rows that do not inflate",
       psd_files::Bytes(WithRecords({Record{0, 0, 10, 10, {notDeflated}}})), 17},
      {"P2 an unsigned image resource", psd_files::Bytes(unsignedResource), 17},
      {"P2 a resource longer than its section", psd_files::Bytes(longResource), 17},
      {"P3 a row table with fewer channels than planes", packedMerged, 17},
      {"P11 100 bytes claiming 50 layers of 30000 x 30000", BombFile(), 5},
      {"a side below 50", psd_files::Bytes(small), 6},
      {"a side above 30000", psd_files::Bytes(huge), 17},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CFakePaintingHost host;
    // The address is compared afterwards, so a layer replaced by an equal one would also show.
    CLayerBase* before = host.layers.GetLayer(0);
    EXPECT_EQ(Open(host, c.bytes), c.code);
    // The reader has to finish its checks before it starts a new painting, because starting one
    // would already discard the open one.
    EXPECT_EQ(host.startCount, 0);
    EXPECT_EQ(host.layers.GetLayerCount(), 1);
    EXPECT_EQ(host.layers.GetLayer(0), before);
    EXPECT_EQ(host.applyCount, 0);
  }
}

TEST(PsdLayeredHostile, AnExportCutInsideAnySectionIsRefused) {
  CFakePaintingHost painter;
  BuildStack(painter, 80, 60);
  const std::vector<uint8_t> file = Exported(painter);
  const SPsdSections at = SectionsOf(file);
  struct SCut {
    const char* where;
    size_t length;
    int code;
  };
  const SCut cuts[] = {
      {"header", 20, 16},
      {"colour mode data", 27, 16},
      {"image resources", at.resources + 40, 17},
      {"layer records", at.firstRecord + 30, 17},
      {"channel data", at.mergedImage - 500, 17},
      {"merged image", file.size() - 1, 16},
  };
  for (const SCut& cut : cuts) {
    SCOPED_TRACE(cut.where);
    CFakePaintingHost host;
    // A name of its own shows whether a failed open has touched it.
    host.name = Text(u"Harbour");
    CLayerBase* before = host.layers.GetLayer(0);
    EXPECT_EQ(Open(host, std::vector<uint8_t>(file.begin(), file.begin() + cut.length)), cut.code);
    EXPECT_EQ(host.startCount, 0);
    EXPECT_EQ(host.layers.GetLayer(0), before);
    EXPECT_EQ(std::u16string(host.name.View()), u"Harbour");
  }
  // The uncut file opens, so each refusal above is due to the cut alone.
  CFakePaintingHost whole;
  EXPECT_EQ(Open(whole, file), 0);
}

// A deflated channel claims its rows whatever data it brings: thousands of
// 30000 x 30000 channels of no data must not hold the open row by row.
TEST(PsdLayeredHostile, DeflatedChannelsTallerThanTheirDataOpenAtOnce) {
  // 16 records of 1000 channels, each claiming 30000 rows, make 480 million rows; even clearing
  // them one at a time would take noticeably long.
  constexpr int kRecords = 16;
  // Each channel is just its compression word. Deflated data that ends early leaves the rest
  // empty, so these channels open where a broken stream is refused.
  Record tall{0, 0, 30000, 30000, std::vector<Channel>(1000, Channel{0, std::string("\0\2", 2), {}})};
  CFakePaintingHost host;
  ASSERT_EQ(Open(host, psd_files::Bytes(WithRecords(std::vector<Record>(kRecords, tall)))), 0);
  ASSERT_EQ(host.layers.GetLayerCount(), kRecords);
  // Without an alpha channel the layer is opaque, its unread colour black.
  EXPECT_EQ(CellAt(PaintAt(host.layers, 0), 59, 49).colour, 0xFF000000u);
}

TEST(PsdLayeredHostile, AFailedOpenThroughTheCommandReportsItAndKeepsTheDocument) {
  char folder[] = "/tmp/psd-hostile-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/cut.psd";
  const std::string bomb = BombFile();
  // OpenPainting takes a path, so the bytes have to be on disk.
  WriteFile(path, std::vector<uint8_t>(bomb.begin(), bomb.end()));
  CFakePaintingHost host;
  host.path = Text(u"/p/harbour.ptg");
  EXPECT_EQ(OpenPainting(&host, Text(u"cut"), Text(std::u16string(path.begin(), path.end()))), 5);
  // The code is both returned and reported to the host, exactly once.
  EXPECT_EQ(host.failures, std::vector<int>{5});
  EXPECT_EQ(std::u16string(host.path.View()), u"/p/harbour.ptg");
  EXPECT_EQ(host.startCount, 0);
  unlink(path.c_str());
  rmdir(folder);
}

}  // namespace
