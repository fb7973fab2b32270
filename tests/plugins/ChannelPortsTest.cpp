/*
 * Checks channel descriptors, the ports that move pixels through them, and the suite that runs
 * image operations by name. A port made by NewScratchChannel has its own buffer, while a read of a
 * layer's channel is sent as a request to a command target, here one that fills the buffer with 7.
 * The binding, document size and backbone target are global state, which the fixture sets before
 * each test and resets after it. Fill and Samples carry whole 8-bit buffers in and out of made
 * ports.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/CmdTarget.h"
#include "framework/imaging/Blur.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "plugins/ChannelPorts.h"
#include "plugins/ChannelRequest.h"
#include "plugins/PSChannelDesc.h"
#include "plugins/PSChannelPortSuite.h"
#include "plugins/PSFilterImageBuffer.h"

namespace {

// Follows the next links, so a comparison checks the order and the end of the list as well as the
// names. A null start gives an empty list.
std::vector<std::string> Names(const ReadChannelDesc* first) {
  std::vector<std::string> names;
  for (const ReadChannelDesc* d = first; d; d = d->next) names.emplace_back(d->name);
  return names;
}

TEST(ChannelDescriptors, AnRgbDocumentListsItsChannelsWithTheTargetWritable) {
  const tCRect document(0, 0, 40, 30);
  SMergedChannels merged;
  ASSERT_EQ(BuildMergedChannelDescs(merged, 32, 8, document, 8), 0);
  EXPECT_EQ(Names(&merged.colours[0]->desc),
            (std::vector<std::string>{"Red", "Green", "Blue", "Alpha"}));
  EXPECT_EQ(merged.colours[0]->desc.writePort, nullptr);
  // Merged colours count up from 0xFFFFFF00, so the third one ends in 02; the alpha channel ends
  // in FE.
  EXPECT_EQ(merged.colours[2]->portId, 0xFFFFFF02u);
  EXPECT_EQ(merged.alpha.portId, 0xFFFFFFFEu);

  SPSLayerDesc target;
  SPSLayerDesc other;
  // The third and fourth arguments are equal here and differ for the other layer. The equal pair
  // makes this the target, whose channels get themselves as write port; the other layer's stay
  // null.
  ASSERT_EQ(target.Build(32, 8, 3, 3, 1, u"Paint", document, 8), 0);
  ASSERT_EQ(other.Build(32, 8, 1, 3, 1, u"Below", document, 8), 0);
  EXPECT_EQ(Names(target.desc.compositeChannels),
            (std::vector<std::string>{"Red", "Green", "Blue"}));
  // The list points into the layer object itself, so a plain copy would still refer to the
  // original's channel.
  EXPECT_EQ(target.desc.transparencyChannel, &target.transparency.desc);
  EXPECT_EQ(target.channels[1]->desc.writePort, target.channels[1].get());
  // The layer number sits above the low byte: 3 * 256 + 0xFE gives 0x3FE.
  EXPECT_EQ(target.transparency.portId, 0x3FEu);
  EXPECT_EQ(other.channels[0]->desc.writePort, nullptr);
  EXPECT_EQ(target.desc.sheetId, 3);
  EXPECT_EQ(target.channels[0]->desc.bounds, document);

  // With 16 in place of 32 the list is the single name "Gray", with no alpha channel linked behind
  // it.
  SMergedChannels gray;
  ASSERT_EQ(BuildMergedChannelDescs(gray, 16, 8, document, 8), 0);
  EXPECT_EQ(Names(&gray.colours[0]->desc), std::vector<std::string>{"Gray"});
}

TEST(ChannelDescriptors, LongNamesAreCutInTheNarrowFormOnly) {
  CPSChannelDesc desc;
  const std::u16string name(300, u'x');
  ASSERT_EQ(desc.Init({0, 0, 1, 1}, 8, 0, 0x100, 0, name.c_str()), 0);
  EXPECT_EQ(std::string(desc.desc.name).size(), 254u);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(desc.desc.unicodeName)).size(), 300u);
}

// Stands for the layer stack: notes requests and fills with 7.
class CPortSource : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    if (code != kMessageChannelRequest) return 0;
    auto* request = PointerOf<SChannelRequest>(payload);
    // The copy keeps the buffer pointer as it was during the call; the tests look only at the
    // rectangle and the layer index afterwards.
    requests.push_back(*request);
    for (int64_t i = 0; i < request->buffer->GetSize(); ++i) request->buffer->GetBuffer()[i] = 7;
    return 0;
  }
  std::vector<SChannelRequest> requests;
};

class ChannelPortsTest : public ::testing::Test {
 protected:
  ChannelPortsTest() {
    SChannelPortRun& run = SChannelPortRun::Current();
    // Starts from the defaults, so a flag changed by an earlier test, such as transparency, does
    // not carry over.
    run = SChannelPortRun();
    run.bound = 1;
    run.documentWidth = 4000;
    run.documentHeight = 3000;
    run.sender = &source;
    tCCmdTarget::SetBackboneTarget(&source);
  }
  ~ChannelPortsTest() override {
    // Ports that a test made and did not dispose of are released here, which is why most tests
    // just leave them.
    DisposeAllCustomPorts();
    SChannelPortRun::Current() = SChannelPortRun();
    tCCmdTarget::SetBackboneTarget(nullptr);
  }
  // Describes the bytes as a single packed plane: rows of width * depth bits, samples depth bits
  // apart, starting at bit 0. It points into the vector, which must outlive it and not be resized
  // meanwhile.
  static PixelMemoryDesc Memory(std::vector<uint8_t>& bytes, int width, int depth = 8) {
    return {bytes.data(), width * depth, depth, 0, depth};
  }
  CPortSource source;
};

TEST_F(ChannelPortsTest, AMadePortKeepsSixteenBitSamplesOfEightBitWrites) {
  EXPECT_EQ(NewScratchChannel({0, 0, 4, 2}, 12), nullptr);
  CPSChannelDesc* port = NewScratchChannel({10, 20, 14, 22}, 16);
  ASSERT_NE(port, nullptr);
  EXPECT_STREQ(port->desc.name, "Custom");
  EXPECT_EQ(port->desc.writePort, port);
  EXPECT_EQ(port->desc.bounds, tCRect(10, 20, 14, 22));
  std::vector<uint8_t> full(8, 255);
  const tCRect all(10, 20, 14, 22);
  PixelMemoryDesc memory = Memory(full, 4);
  ASSERT_EQ(WritePixelsToBaseLevel(port, &all, &memory), 0);
  uint16_t stored;
  std::memcpy(&stored, port->buffer->GetBuffer(), 2);
  // Full scale in a 16-bit port is 32768 and not 65535, so a written 255 is stored as 32768 and
  // reads back as 255.
  EXPECT_EQ(stored, 32768);
  std::vector<uint8_t> back(8, 0);
  PixelMemoryDesc into = Memory(back, 4);
  const PSScaling same{all, all};
  ASSERT_EQ(ReadScaledPixels(port, &all, &same, &into), 0);
  EXPECT_EQ(back, full);
  // Half the size: the samples scaled into two columns.
  std::vector<uint8_t> half(2, 0);
  PixelMemoryDesc halfMemory = Memory(half, 2);
  // The rectangle is in scaled coordinates. At half size, (5, 10, 7, 11) stands for (10, 20, 14,
  // 22), which is the whole port.
  const tCRect small(5, 10, 7, 11);
  const PSScaling down{{0, 0, 2, 2}, {0, 0, 1, 1}};
  ASSERT_EQ(ReadScaledPixels(port, &small, &down, &halfMemory), 0);
  EXPECT_EQ(half, (std::vector<uint8_t>{255, 255}));

  CPSChannelDesc merged;
  ASSERT_EQ(merged.Init(all, 8, 1, 0xFFFFFF00u, 1, u"Red"), 0);
  DisposeCustomPort(&merged);  // not one the filter made: nothing happens
  DisposeCustomPort(port);
  EXPECT_NE(NewScratchChannel(all, 8), nullptr);
}

TEST_F(ChannelPortsTest, ReadsOfLayersAskTheStackForTheScaledSource) {
  CPSChannelDesc red;
  ASSERT_EQ(red.Init({0, 0, 4000, 3000}, 8, 1, 0x200, 0, u"Red"), 0);
  std::vector<uint8_t> bytes(10 * 2, 0);
  PixelMemoryDesc memory = Memory(bytes, 10);
  const tCRect rect(10, 0, 20, 2);
  // Source width 200 onto 100 doubles the horizontal coordinates, while 10 onto 10 leaves the
  // vertical ones. Columns 10 to 20 thus become 20 to 40, and rows 0 to 2 stay.
  const PSScaling twice{{0, 0, 200, 10}, {0, 0, 100, 10}};
  ASSERT_EQ(ReadScaledPixels(&red, &rect, &twice, &memory), 0);
  ASSERT_EQ(source.requests.size(), 1u);
  EXPECT_EQ(source.requests[0].rect, tCRect(20, 0, 40, 2));
  // Taken from the port number: 0x200 has 2 above its low byte.
  EXPECT_EQ(source.requests[0].layerIndex, 2);
  EXPECT_EQ(bytes, std::vector<uint8_t>(20, 7));
}

TEST_F(ChannelPortsTest, UnfitRequestsAreRefused) {
  CPSChannelDesc alpha;
  ASSERT_EQ(alpha.Init({0, 0, 8, 8}, 8, 0, 0x1FE, 1, u"Alpha"), 0);
  std::vector<uint8_t> bytes(64, 0);
  const tCRect rect(0, 0, 8, 8);
  const PSScaling same{rect, rect};
  PixelMemoryDesc memory = Memory(bytes, 8);
  SChannelPortRun::Current().transparency = 0;
  EXPECT_EQ(ReadScaledPixels(&alpha, &rect, &same, &memory), kPortBadParameter);
  // Switched on again, so that each refusal below comes from its own fault and not from this flag.
  SChannelPortRun::Current().transparency = 1;
  PixelMemoryDesc oddRows = memory;
  // 63 bits do not make whole bytes, so the rows could not be addressed.
  oddRows.rowBits = 63;
  EXPECT_EQ(ReadScaledPixels(&alpha, &rect, &same, &oddRows), kPortBadParameter);
  PixelMemoryDesc wide = memory;
  wide.depth = 16;
  EXPECT_EQ(ReadScaledPixels(&alpha, &rect, &same, &wide), kPortBadParameter);
  EXPECT_EQ(WritePixelsToBaseLevel(&alpha, &rect, &memory), kPortBadParameter);
  // The memory description is the fitting one again, so the different error can only come from the
  // missing binding.
  SChannelPortRun::Current().bound = 0;
  EXPECT_EQ(ReadScaledPixels(&alpha, &rect, &same, &memory), kPortNotBound);
}

// Rows lie rowBytes apart, which may be more than the width, so the samples are collected without
// any padding. One byte is read per sample, so this fits 8-bit ports with a buffer only.
std::vector<uint8_t> Samples(CPSChannelDesc* port) {
  const CPSFilterImageBuffer& b = *port->buffer;
  std::vector<uint8_t> out;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) out.push_back(b.GetBuffer()[y * b.rowBytes + x]);
  return out;
}

// The values are packed by width while the buffer steps by rowBytes. They must number at least
// width * height.
void Fill(CPSChannelDesc* port, const std::vector<uint8_t>& values) {
  CPSFilterImageBuffer& b = *port->buffer;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) b.GetBuffer()[y * b.rowBytes + x] = values[y * b.width + x];
}

TEST_F(ChannelPortsTest, OperationsAreFoundByNameAndRegisteredOnesComeFirst) {
  CPSChannelPortSuite suite;
  int supported = -1;
  // The name is given in lower case on purpose: case does not matter in the search.
  EXPECT_EQ(suite.SupportsOperation("photoshop gaussian blur filter", &supported), 0);
  EXPECT_EQ(supported, 1);
  // An unknown name is not an error for this call: it returns 0 and puts the answer in supported.
  EXPECT_EQ(suite.SupportsOperation("Photoshop Sharpen", &supported), 0);
  EXPECT_EQ(supported, 0);
  EXPECT_EQ(suite.SupportsOperation(nullptr, &supported), kPortBadParameter);

  const tCRect rect(0, 0, 3, 2);
  CPSChannelDesc* in = NewScratchChannel(rect, 8);
  CPSChannelDesc* out = NewScratchChannel(rect, 8);
  Fill(in, {1, 2, 3, 4, 5, 6});
  Fill(out, {9, 9, 9, 9, 9, 9});
  uint32_t value = 0x1234;
  EXPECT_EQ(suite.ApplyOperation("Photoshop Sharpen", in, out, nullptr, &value, &rect), 6);
  EXPECT_EQ(Samples(out), std::vector<uint8_t>(6, 9));
  // Without parameters the median leaves the pixels alone, here even with one port as both input
  // and output.
  EXPECT_EQ(suite.ApplyOperation("Photoshop Median Filter", in, in, nullptr, nullptr, &rect), 0);
  EXPECT_EQ(Samples(in), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(suite.ApplyOperation("Photoshop Set Pixels", in, out, nullptr, &value, &rect), 0);
  // Only the low byte of 0x1234 reaches an 8-bit port.
  EXPECT_EQ(Samples(out), std::vector<uint8_t>(6, 0x34));

  // Through a mask: 0 keeps the output, 255 takes the result.
  CPSChannelDesc* mask = NewScratchChannel(rect, 8);
  Fill(mask, {0, 255, 0, 255, 0, 255});
  Fill(out, {9, 9, 9, 9, 9, 9});
  EXPECT_EQ(suite.ApplyOperation("Photoshop Copy Pixels", in, out, mask, nullptr, &rect), 0);
  EXPECT_EQ(Samples(out), (std::vector<uint8_t>{9, 2, 9, 4, 9, 6}));

  // Static, because the lambda must convert to a plain function pointer and so cannot capture a
  // local.
  static tCRect seen;
  const auto proc = [](CPSChannelDesc*, CPSChannelDesc*, CPSChannelDesc*, void*, const tCRect* r,
                       int32_t reference) -> int32_t {
    seen = *r;
    return reference;
  };
  ASSERT_EQ(suite.RegisterOperation("Photoshop Set Pixels", proc, 77), 0);
  // The result 77 is the registered reference, which shows that the procedure ran in place of the
  // built-in operation of the same name. A null rectangle becomes the whole document, 4000 by
  // 3000.
  EXPECT_EQ(suite.ApplyOperation("Photoshop Set Pixels", in, out, nullptr, &value, nullptr), 77);
  EXPECT_EQ(seen, tCRect(0, 0, 4000, 3000));
  int32_t reference = 0;
  EXPECT_EQ(suite.RemoveOperation("Photoshop Set Pixels", &reference), 0);
  EXPECT_EQ(reference, 77);
}

TEST_F(ChannelPortsTest, TheBlurIsTheImagingBlur) {
  CPSChannelPortSuite suite;
  const tCRect rect(0, 0, 9, 7);
  CPSChannelDesc* in = NewScratchChannel(rect, 8);
  CPSChannelDesc* out = NewScratchChannel(rect, 8);
  std::vector<uint8_t> values(63, 0);
  // Index 31 is row 3, column 4, the centre of the 9 by 7 image. Index 5 lies in the top row, so
  // the handling of the edge is compared too.
  values[31] = 255;
  values[5] = 100;
  Fill(in, values);
  // Fixed point with 16 fraction bits: 0x18000 is 98304, and 98304 / 65536 is 1.5.
  const int32_t radius = 0x18000;  // 1.5
  ASSERT_EQ(suite.ApplyOperation("Photoshop Gaussian Blur Filter", in, out, nullptr,
                                 const_cast<int32_t*>(&radius), &rect),
            0);
  CImage16 image(9, 7);
  CImNav16 nav(&image);
  // Multiplying by 257 spreads 8 bits over the full 16: 255 becomes 65535 and 100 becomes 25700.
  // The shift by 8 below undoes it, as 25700 >> 8 is 100.
  for (int i = 0; i < 63; ++i) nav.GetRow(i / 9)[i % 9] = static_cast<uint16_t>(values[i] * 257);
  ASSERT_EQ(BlurNav16(&nav, 1.5f), 1);
  std::vector<uint8_t> expected;
  for (int i = 0; i < 63; ++i)
    expected.push_back(static_cast<uint8_t>(nav.GetRow(i / 9)[i % 9] >> 8));
  EXPECT_EQ(Samples(out), expected);
  // Guards against both sides agreeing only because neither blurred anything.
  EXPECT_NE(Samples(out), values);
}

}  // namespace
