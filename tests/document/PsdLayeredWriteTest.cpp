// The layered PSD export, field by field where the format fixes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/PsdLayerRecords.h"
#include "document/PsdLayeredRead.h"
#include "document/PsdLayeredWrite.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "tests/document/PsdLayeredTesting.h"

namespace {

using namespace psd_testing;

// An export together with what the record reader makes of it, so that tests can check parsed
// fields and raw bytes side by side.
struct SWritten {
  std::vector<uint8_t> bytes;
  PsdLayerRecordList records;
  // Where each record's channel data starts, channel after channel.
  std::vector<std::vector<size_t>> channelData;
};

// Exports the host and parses the records with the reader's own function. The channel offsets come
// from adding up the lengths the records declare, so a wrong length would move all the offsets
// after it.
SWritten Write(CFakePaintingHost& host) {
  SWritten w;
  int result = -1;
  w.bytes = Exported(host, &result);
  EXPECT_EQ(result, 0);
  const SPsdSections at = SectionsOf(w.bytes);
  tCMemFile stream;
  FillFrom(stream, w.bytes);
  // The record reader starts at the layer count, past the two length fields of the section.
  stream.SetPosition(static_cast<int64_t>(at.layerCount));
  // The section ends where its inner length field says, counted from the layer count.
  const PsdLayerSectionLimits limits{int64_t(at.layerCount + U32At(w.bytes, at.layerAndMask + 4)),
                                     0, 0};
  // Starts at 1 so that the 0 expected below must have been set by the reader.
  int mergedAlpha = 1;
  EXPECT_EQ(PsdReadLayerRecords(&stream, limits, 3, &w.records, &mergedAlpha), 0);
  EXPECT_EQ(mergedAlpha, 0);
  // After the last record the stream stands at the first channel's compression word.
  size_t data = static_cast<size_t>(stream.GetPosition());
  for (const auto& record : w.records) {
    w.channelData.emplace_back();
    for (int c = 0; c < record->channels.GetCount(); ++c) {
      w.channelData.back().push_back(data);
      data += record->channels[c].length;
    }
  }
  return w;
}

// Unpacks the key from its highest byte down, the order in the file: 0x6D756C20 gives "mul " with
// its trailing space.
std::string KeyText(uint32_t key) {
  return {char(key >> 24), char(key >> 16), char(key >> 8), char(key)};
}

// Converts the text to unsigned bytes first, because a char such as '\xff' may be negative and
// would then not equal the byte 255. Texts with zeros inside must come as strings of explicit
// length.
size_t Find(const std::vector<uint8_t>& bytes, const std::string& text) {
  const std::vector<uint8_t> what(text.begin(), text.end());
  const auto at = std::search(bytes.begin(), bytes.end(), what.begin(), what.end());
  return at == bytes.end() ? std::string::npos : size_t(at - bytes.begin());
}

TEST(PsdLayeredWrite, TheHeaderAndMergedImageAreThreeChannelsOfTheComposite) {
  CFakePaintingHost host;
  BuildStack(host, 70, 55);
  const SWritten w = Write(host);
  EXPECT_EQ(std::string(w.bytes.begin(), w.bytes.begin() + 4), "8BPS");
  EXPECT_EQ(U16At(w.bytes, 12), 3u);
  EXPECT_EQ(U32At(w.bytes, 14), 55u);
  EXPECT_EQ(U32At(w.bytes, 18), 70u);
  EXPECT_EQ(U16At(w.bytes, 22), 8u);
  EXPECT_EQ(U16At(w.bytes, 24), 3u);
  const SPsdSections at = SectionsOf(w.bytes);
  // Equality, not a minimum: nothing may follow the two-byte compression word and the three raw
  // planes.
  ASSERT_EQ(w.bytes.size(), at.mergedImage + 2 + 70 * 55 * 3);
  EXPECT_EQ(U16At(w.bytes, at.mergedImage), 0u);
  CImNav composite(host.composite.get());
  const size_t plane = 70 * 55;
  for (const int y : {0, 54})
    for (const int x : {0, 33, 69}) {
      const uint32_t pixel = composite.GetRow(y)[x];
      // The planes follow one another whole. For (33, 54) the red sample is number 54 * 70 + 33 =
      // 3813, and green and blue are 3850 and 7700 bytes further on.
      const size_t i = at.mergedImage + 2 + size_t(y) * 70 + x;
      EXPECT_EQ(w.bytes[i], (pixel >> 16) & 0xFF);
      EXPECT_EQ(w.bytes[i + plane], (pixel >> 8) & 0xFF);
      EXPECT_EQ(w.bytes[i + 2 * plane], pixel & 0xFF);
    }
  EXPECT_EQ(host.restores, 1);
  // The layer count is positive: the merged image has no alpha.
  EXPECT_EQ(int16_t(U16At(w.bytes, at.layerCount)), 6);
}

// The merged image has no alpha channel: where the paper lets the
// background through it is rendered over opaque paper, not over the
// display's checkerboard, and the paper keeps its opacity.
TEST(PsdLayeredWrite, TheMergedImageIsRenderedOverOpaquePaper) {
  for (const float paper : {0.0f, 0.3f, 1.0f}) {
    SCOPED_TRACE(paper);
    CFakePaintingHost host;
    BuildStack(host, 70, 55);
    host.layers.SetOpacity(paper);
    Write(host);
    // The whole list is compared, so there must be exactly one render, with the paper at full
    // opacity.
    EXPECT_EQ(host.paperAtRenders, std::vector<float>{1.0f});
    EXPECT_EQ(host.transparentRenders, 0);
    // An exact comparison: the export has to put back the very value it found.
    EXPECT_EQ(host.layers.GetOpacity(), paper);
    EXPECT_EQ(host.restores, 1);
  }
}

TEST(PsdLayeredWrite, ThePaperRecordComesFirstOnlyUnderPaint) {
  struct SCase {
    const char* what;
    int paperOpacity;
    int bottomKind;
    size_t records;
  };
  // The third case has the paper fully visible yet expects one record, the group end's own.
  const SCase cases[] = {{"no paper", 0, 0, 1}, {"half paper", 128, 0, 2},
                         {"paper under a group end", 255, 3, 1}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CFakePaintingHost host;
    ASSERT_EQ(host.StartPainting(60, 50), 0);
    // The painting starts with a paint layer at the bottom; deleting it leaves the other kind as
    // the lowest layer.
    if (c.bottomKind) {
      host.layers.DeleteLayer(0);
      AddOnTop(host, c.bottomKind, u"End");
    }
    SetPaperOpacity(host.layers, c.paperOpacity);
    const SWritten w = Write(host);
    ASSERT_EQ(w.records.size(), c.records);
    if (c.records == 2) {
      EXPECT_EQ(std::u16string(w.records[0]->name.View()), u"Paper");
      EXPECT_EQ(w.records[0]->opacity, 128);
      EXPECT_EQ(w.records[0]->flags, 8);
      // The length byte and five letters make 6 bytes, so two zeros pad the field to a multiple of
      // 4.
      EXPECT_NE(Find(w.bytes, std::string("\x05Paper\0\0", 8)), std::string::npos);
    }
  }
}

TEST(PsdLayeredWrite, RecordsCarryFlagsOpacityKeysAndSections) {
  CFakePaintingHost host;
  ASSERT_EQ(host.StartPainting(60, 50), 0);
  SetPaperOpacity(host.layers, 0);
  struct SCase {
    int kind, mode, visible;
    float opacity;
    const char* key;
    uint8_t flags, opacityByte;
  };
  // Two modes can share a key: 7 and 25 both give "mul ", and 27 falls back to "norm". An opacity
  // of 0.5 is 127.5 and rounds up to 128. Hidden layers add the bit of value 2 to the flags,
  // making 10.
  const SCase cases[] = {
      {0, 7, 1, 1.0f, "mul ", 8, 255}, {0, 25, 0, 0.5f, "mul ", 10, 128},
      {0, 27, 1, 0.0f, "norm", 8, 0},  {0, 0, 1, 1.0f, "norm", 8, 255},
      {3, 0, 1, 1.0f, "norm", 8, 255}, {0, 17, 1, 1.0f, "lbrn", 8, 255},
      {2, 26, 1, 1.0f, "pass", 8, 255}, {1, 26, 0, 1.0f, "pass", 10, 255},
  };
  // Without the starting layer, record i belongs to case i.
  host.layers.DeleteLayer(0);
  for (const SCase& c : cases) {
    CLayerBase* layer = AddOnTop(host, c.kind, u"L");
    layer->SetBlendMode(c.mode);
    layer->SetVisible(c.visible);
    layer->SetOpacity(c.opacity);
  }
  const SWritten w = Write(host);
  ASSERT_EQ(w.records.size(), std::size(cases));
  for (size_t i = 0; i < w.records.size(); ++i) {
    SCOPED_TRACE(i);
    const tCPsdIO::CLayerRecord& r = *w.records[i];
    // Nothing is painted on these layers, and still each record spans the whole canvas.
    EXPECT_EQ(r.bounds, tCRect(0, 0, 60, 50));
    EXPECT_EQ(KeyText(r.blendModeKey), cases[i].key);
    EXPECT_EQ(r.flags, cases[i].flags);
    EXPECT_EQ(r.opacity, cases[i].opacityByte);
    EXPECT_EQ(r.sectionType, uint32_t(cases[i].kind == 0 ? 0 : cases[i].kind));
    ASSERT_EQ(r.channels.GetCount(), 4);
    // Alpha comes first as -1, followed by red, green and blue as 0 to 2.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(r.channels[k].id, k - 1);
  }
  // The section block: 12 bytes of type, signature and the record's key.
  EXPECT_NE(Find(w.bytes, std::string("8BIMlsct\0\0\0\x0c\0\0\0\x02" "8BIMpass", 24)), std::string::npos);
  // The literal is split because the 8 would otherwise be read as another hex digit of \x03. Its
  // 24 bytes are 8 of signature and key, 4 of length and the 12 counted by that length.
  EXPECT_NE(Find(w.bytes, std::string("8BIMlsct\0\0\0\x0c\0\0\0\x03" "8BIMnorm", 24)), std::string::npos);
}

TEST(PsdLayeredWrite, NamesArePaddedCutAtACharacterAndRepeatedInUnicode) {
  struct SCase {
    std::u16string name;
    std::string field;  // the length-prefixed field as written
    std::u16string read;
  };
  const std::u16string long300(300, u'a');
  // 254 ASCII bytes and a two-byte character, which does not fit in 255.
  const std::u16string split = std::u16string(254, u'b') + u"\u00e9";
  // The field is cut to 255 bytes and padded with its length byte to a multiple of 4: "abc" fills
  // 4 exactly, "abcd" needs three zeros. The Unicode copy is not cut, so the long names read back
  // whole.
  const SCase cases[] = {
      {u"", std::string("\x01 \0\0", 4), u" "},
      {u"abc", "\x03" "abc", u"abc"},
      {u"abcd", std::string("\x04" "abcd\0\0\0", 8), u"abcd"},
      {long300, "\xff" + std::string(255, 'a'), long300},
      {split, std::string("\xfe", 1) + std::string(254, 'b') + std::string("\0", 1), split},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.field.begin(), c.field.begin() + 1));
    CFakePaintingHost host;
    ASSERT_EQ(host.StartPainting(60, 50), 0);
    SetPaperOpacity(host.layers, 0);
    host.layers.GetLayer(0)->SetName(Text(c.name));
    const SWritten w = Write(host);
    // The eight zeros are the empty mask and blending range lengths that precede the name. They
    // tie the search to a record's name field, so the same letters elsewhere do not match.
    const size_t field = Find(w.bytes, std::string(8, '\0') + c.field);
    ASSERT_NE(field, std::string::npos);
    const size_t luni = field + 8 + c.field.size();
    EXPECT_EQ(std::string(w.bytes.begin() + luni, w.bytes.begin() + luni + 8), "8BIMluni");
    // The block holds a 4-byte count and two bytes per UTF-16 unit, so "abc" gives 10.
    EXPECT_EQ(U32At(w.bytes, luni + 8), 4 + 2 * c.read.size());
    EXPECT_EQ(U32At(w.bytes, luni + 12), c.read.size());
    EXPECT_EQ(std::u16string(w.records[0]->name.View()), c.read);
  }
}

TEST(PsdLayeredWrite, GroupRecordsCarryTransparentPixelsNotTheLayerBelow) {
  CFakePaintingHost host;
  ASSERT_EQ(host.StartPainting(60, 50), 0);
  SetPaperOpacity(host.layers, 0);
  Fill(PaintAt(host.layers, 0), {0, 0, 60, 50}, 0xFF123456u, 10);
  AddOnTop(host, CLayerBase::kKindGroupEnd, u"</Layer group>");
  const SWritten w = Write(host);
  ASSERT_EQ(w.records.size(), 2u);
  // Each channel of the group end: packed rows of zeros.
  for (int k = 0; k < 4; ++k) {
    // Record 1 is the group end, above the paint in record 0.
    const size_t at = w.channelData[1][k];
    ASSERT_EQ(U16At(w.bytes, at), 1u);
    for (int y = 0; y < 50; ++y) EXPECT_EQ(U16At(w.bytes, at + 2 + 2 * y), 2u);
    // The compression word and 50 two-byte row lengths come first. The first row is then one
    // repeat packet, a control byte and the repeated value, and the added 1 steps to the value.
    EXPECT_EQ(w.bytes[at + 2 + 100 + 1], 0);
  }
  // The paint below it: opaque, its colour in the red channel.
  const size_t red = w.channelData[0][1];
  EXPECT_EQ(w.bytes[red + 2 + 100 + 1], 0x12);
}

TEST(PsdLayeredWrite, PaintingsTheFormatCannotHoldAreRefusedBeforeWriting) {
  CFakePaintingHost many;
  ASSERT_EQ(many.StartPainting(60, 50), 0);
  SetPaperOpacity(many.layers, 0);
  // Together with the starting layer this makes one more than the limit.
  for (int i = 0; i < kPsdMostLayers; ++i)
    ASSERT_EQ(many.layers.GetLayers().Add(CreateLayerObject(CLayerBase::kKindGroupEnd)), 0);
  CFakePaintingHost wide;
  ASSERT_EQ(wide.StartPainting(30001, 50), 0);
  for (CFakePaintingHost* host : {&many, &wide}) {
    int result = -1;
    // An empty file shows that the check comes before the first byte is written, so no partial
    // file is left behind.
    EXPECT_TRUE(Exported(*host, &result).empty());
    EXPECT_EQ(result, kResultBadParameter);
  }
}

}  // namespace

namespace {

// A row of pairs that share a byte with their neighbours (1 2 2 3 3 4 ...)
// packs half as long again as it is; the flat rows around it make the
// channel pack smaller as a whole, so it is written packed all the same.
TEST(PsdLayeredWrite, RowsThatPackLongerThanTheyAreComeBackWhole) {
  CFakePaintingHost host;
  ASSERT_EQ(host.StartPainting(254, 60), 0);
  SetPaperOpacity(host.layers, 0);
  CLayer* layer = PaintAt(host.layers, 0);
  Fill(layer, {0, 0, 254, 60}, 0xFF000000u, 0);
  // Paints row 30 one column at a time with (x + 1) / 2 in red, giving 0 1 1 2 2 up to 127 at x =
  // 253. The other rows stay black.
  for (int x = 0; x < 254; ++x) Fill(layer, {x, 30, x + 1, 31}, 0xFF000000u | uint32_t((x + 1) / 2) << 16, 0);
  CFakePaintingHost reader;
  tCMemFile file;
  FillFrom(file, Exported(host));
  ASSERT_EQ(PsdReadLayeredPainting(&file, &reader), 0);
  for (int x = 0; x < 254; ++x)
    ASSERT_EQ(CellAt(PaintAt(reader.layers, 0), x, 30).colour, CellAt(layer, x, 30).colour) << x;

  // The same pattern through the flat codec, which has its own write and read calls and must
  // restore the row as well.
  CImage flat(254, 60);
  CImNav pixels(&flat);
  pixels.Fill(0x80000000u);
  // The shift binds tighter than the or, so the value lands in the red byte: x = 253 gives
  // 0x807F0000.
  for (int x = 0; x < 254; ++x) pixels.GetRow(30)[x] = 0x80000000u | uint32_t((x + 1) / 2) << 16;
  tCMemFile written;
  tCPsdIO codec;
  ASSERT_EQ(codec.Write(&written, &flat, nullptr), 0);
  written.SeekToStart();
  CImage back;
  ASSERT_EQ(codec.Read(&written, &back), 0);
  for (int x = 0; x < 254; ++x) ASSERT_EQ(CImNav(&back).GetRow(30)[x], pixels.GetRow(30)[x]) << x;
}

}  // namespace
