/*
 * Checks the start values of the channel and layer descriptors and the reference counting of the
 * shared string.
 */
#include <gtest/gtest.h>

#include <new>

#include "framework/base/MemHooks.h"
#include "plugins/ChannelDesc.h"
#include "plugins/LayerDesc.h"
#include "plugins/ZString.h"

namespace {

TEST(PluginDescriptors, ChannelDescriptorStartsEmpty) {
  // A const object without an initializer compiles only if the type sets its own start values, so
  // this line already guards against a plain struct with indeterminate fields.
  const ReadChannelDesc desc;
  EXPECT_EQ(desc.minVersion, 0);
  EXPECT_EQ(desc.maxVersion, 0);
  EXPECT_EQ(desc.next, nullptr);
  EXPECT_EQ(desc.readPort, nullptr);
  EXPECT_EQ(desc.depth, 0);
  EXPECT_EQ(desc.target, 0);
  EXPECT_EQ(desc.shown, 0);
  EXPECT_EQ(desc.channelType, 0);
  EXPECT_EQ(desc.context, nullptr);
  EXPECT_EQ(desc.name, nullptr);
  EXPECT_EQ(desc.writePort, nullptr);
  EXPECT_EQ(desc.alphaId, 0u);
  EXPECT_EQ(desc.unicodeName, nullptr);
  EXPECT_EQ(desc.bounds, tCRect());
  EXPECT_EQ(desc.tileSize, tCPoint());
  EXPECT_EQ(desc.tileOrigin, tCPoint());
}

TEST(PluginDescriptors, LayerDescriptorStartsEmptyAndPixelBased) {
  const ReadLayerDesc desc;
  EXPECT_EQ(desc.minVersion, 0);
  EXPECT_EQ(desc.maxVersion, 0);
  EXPECT_EQ(desc.next, nullptr);
  EXPECT_EQ(desc.compositeChannels, nullptr);
  EXPECT_EQ(desc.transparencyChannel, nullptr);
  EXPECT_EQ(desc.layerMask, nullptr);
  EXPECT_EQ(desc.sheetId, 0);
  EXPECT_EQ(desc.name, nullptr);
  // Unlike the other fields checked here, this one starts at 1.
  EXPECT_EQ(desc.pixelBased, 1);
  EXPECT_EQ(desc.unicodeName, nullptr);
}

// The leak checker tells whether the last release freed text and object.
TEST(ZString, LastReleaseFreesTextAndObject) {
  // The last release gives back the object's memory too, so the string is built with placement new
  // in a block from MemAllocate.
  void* memory = MemAllocate(sizeof(SPSZString));
  ASSERT_NE(memory, nullptr);
  SPSZString* string = new (memory) SPSZString;
  ASSERT_EQ(string->text.Assign(u"Gaussian Blur"), 0);
  // Two owners are set by hand: the first release leaves 1 and a readable text, the second ends
  // the object, and string must not be touched after it.
  string->refCount = 2;
  SPSZString::Release(string);
  EXPECT_EQ(string->refCount, 1);
  EXPECT_EQ(string->text, u"Gaussian Blur");
  SPSZString::Release(string);
  SPSZString::Release(nullptr);
}

}  // namespace
