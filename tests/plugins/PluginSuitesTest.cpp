/*
 * Tests the function tables that plug-ins obtain from the host's suite broker. The fixture sets up
 * the host callbacks around a filter, and the tests then ask the broker for a table by name and
 * version and call through its pointers. What a table hands out, such as strings, blocks and
 * colours, is given back through the same table or the broker. Failures are told by error codes,
 * which differ between the suites.
 */
#include "plugins/PluginSuites.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/base/Geometry.h"
#include "plugins/ChannelPorts.h"
#include "plugins/HostCallbacks.h"
#include "plugins/PSChannelDesc.h"
#include "plugins/PSFilter.h"
#include "plugins/ZString.h"

namespace {

class PluginSuitesTest : public ::testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so clearing first keeps host state from
  // one test out of the next. The callbacks get the address of a member, which stays valid as long
  // as the fixture lives.
  PluginSuitesTest() {
    ClearHostSetUp();
    SetUpHostCallbacks(&filter);
  }
  template <class Suite>
  SPErr Acquire(const char* name, int32_t version, const Suite** out) {
    // The start value is deliberately not null. The tests expect null for a refused suite, so the
    // broker has to clear the pointer itself; leaving it alone would look like a suite that was
    // found.
    const void* suite = reinterpret_cast<const void*>(1);
    const SPErr answer = Broker().AcquireSuite(name, version, &suite);
    *out = static_cast<const Suite*>(suite);
    return answer;
  }
  static SPBasicSuite& Broker() { return *PluginSuiteBroker(); }

  CPSFilter filter;
};

TEST_F(PluginSuitesTest, SuitesAreFoundByNameInAnyCaseWithinTheirVersions) {
  struct Case {
    const char* name;
    int32_t version;
    bool found;
  };
  // A version is refused when it is above the highest one served, while lower ones pass, even 0
  // and -3 for the buffer suite. Letter case does not matter, but the name must be complete: the
  // buffer suite's name without its ending is not found.
  for (const Case& c : {Case{"Photoshop Buffer Suite for Plug-ins", 1, true},
                        Case{"photoshop buffer suite for plug-ins", 0, true},
                        Case{"Photoshop Buffer Suite for Plug-ins", -3, true},
                        Case{"Photoshop Buffer Suite for Plug-ins", 2, false},
                        Case{"Photoshop ChannelPorts Suite for Plug-ins", 3, true},
                        Case{"Photoshop ChannelPorts Suite for Plug-ins", 4, false},
                        Case{"PHOTOSHOP HANDLE SUITE FOR PLUG-INS", 2, true},
                        Case{"AS ZString Suite", 1, true},
                        Case{"AS ZString Dictionary Suite", 2, false},
                        Case{"Photoshop ColorSpace Suite for Plug-ins", 1, true},
                        Case{"OS Direct ExpressView Suite", 900, true},
                        Case{"Photoshop Buffer Suite", 1, false}, Case{"", 1, false}}) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.version);
    const void* suite = nullptr;
    EXPECT_EQ(Acquire(c.name, c.version, &suite), c.found ? kSPNoError : kSPSuiteNotFoundError);
    EXPECT_EQ(suite != nullptr, c.found);
  }
  // Version 1 of the handle suite is served the version 2 table.
  const void* one = nullptr;
  const void* two = nullptr;
  Acquire(kHandleSuiteName, 1, &one);
  Acquire(kHandleSuiteName, 2, &two);
  EXPECT_EQ(one, two);
  // A missing output pointer is reported as a bad parameter, even though name and version are
  // valid.
  EXPECT_EQ(Broker().AcquireSuite(kBufferSuiteName, 1, nullptr), kSPBadParameterError);
}

TEST_F(PluginSuitesTest, IsEqualIgnoresCaseAndTakesNullAsEmpty) {
  // The answer is 1 for equal and 0 for different, not an ordering as strcmp gives.
  EXPECT_EQ(Broker().IsEqual("", nullptr), 1);
  EXPECT_EQ(Broker().IsEqual(nullptr, nullptr), 1);
  EXPECT_EQ(Broker().IsEqual("Key", ""), 0);
  EXPECT_EQ(Broker().IsEqual("Mixed Case", "mIXED cASE"), 1);
  EXPECT_EQ(Broker().IsEqual("one", "two"), 0);
}

TEST_F(PluginSuitesTest, TheDictionaryHandsBackTheTextAfterTheFirstEqualsSign) {
  const ASZStringDictionarySuite1* dictionary = nullptr;
  const ASZStringSuite1* strings = nullptr;
  ASSERT_EQ(Acquire(kZStringDictionarySuiteName, 1, &dictionary), kSPNoError);
  ASSERT_EQ(Acquire(kZStringSuiteName, 1, &strings), kSPNoError);
  struct Case {
    const char* key;
    std::u16string text;
  };
  // The first key is cut at its first equals sign, so the second one stays in the text. A key
  // without the sign is its own text, and one ending in the sign gives an empty string object, not
  // null.
  for (const Case& c : {Case{"$$$/A/B=Blur=Soft", u"Blur=Soft"}, Case{"no default", u"no default"},
                        Case{"$$$/Empty=", u""}}) {
    SCOPED_TRACE(c.key);
    ASZString string = nullptr;
    ASSERT_EQ(dictionary->GetString(nullptr, c.key, &string), kSPNoError);
    ASSERT_NE(string, nullptr);
    EXPECT_EQ(std::u16string(string->text.View()), c.text);
    // GetString leaves one reference with the caller, which has to be released here or the string
    // leaks.
    strings->Release(string);
  }
}

TEST_F(PluginSuitesTest, StringsCopyOutWithTheirTerminatorAndLiveByReference) {
  const ASZStringDictionarySuite1* dictionary = nullptr;
  const ASZStringSuite1* strings = nullptr;
  Acquire(kZStringDictionarySuiteName, 1, &dictionary);
  Acquire(kZStringSuiteName, 1, &strings);
  ASZString nine = nullptr;
  ASSERT_EQ(dictionary->GetString(nullptr, "k=nine char", &nine), kSPNoError);
  // The text has 9 characters. The Unicode length counts the terminator and gives 10, the plain
  // length leaves it out and gives 9, and null has length 0, without even a terminator.
  EXPECT_EQ(strings->LengthAsUnicodeCString(nine), 10u);
  EXPECT_EQ(strings->LengthAsCString(nine), 9u);
  EXPECT_EQ(strings->LengthAsUnicodeCString(nullptr), 0u);
  ASUnicode buffer[10];
  // The size is counted in characters including the terminator, so 9 is one too few for this text
  // and 10 fits exactly.
  EXPECT_EQ(strings->AsUnicodeCString(nine, buffer, 9, 0), kASBufferTooSmallErr);
  ASSERT_EQ(strings->AsUnicodeCString(nine, buffer, 10, 0), kSPNoError);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buffer)), u"nine char");
  EXPECT_EQ(strings->AsUnicodeCString(nullptr, buffer, 10, 0), kASParamErr);
  // The string came with one reference, so this makes two and two releases are needed.
  strings->AddRef(nine);
  EXPECT_EQ(nine->refCount, 2);
  strings->Release(nine);
  EXPECT_EQ(nine->refCount, 1);
  // The last release frees it (the address sanitizer watches).
  strings->Release(nine);
}

TEST_F(PluginSuitesTest, BlocksBuffersAndColoursComeAndGo) {
  void* block = nullptr;
  ASSERT_EQ(Broker().AllocateBlock(24, &block), kSPNoError);
  // The block may move, so its new address replaces the old one in the same variable.
  ASSERT_EQ(Broker().ReallocateBlock(block, 48, &block), kSPNoError);
  const PSBufferSuite1* buffers = nullptr;
  ASSERT_EQ(Acquire(kBufferSuiteName, 1, &buffers), kSPNoError);
  // The buffer suite is asked about a block from the broker, so the two must agree on how a
  // block's size is kept.
  EXPECT_EQ(buffers->GetSize(static_cast<char*>(block)), 48u);
  Broker().FreeBlock(block);
  // Without a pointer to a wanted size, the second argument alone decides: 0 gives no buffer and
  // 12 gives 12 bytes.
  EXPECT_EQ(buffers->New(nullptr, 0), nullptr);
  char* minimum = buffers->New(nullptr, 12);
  EXPECT_EQ(buffers->GetSize(minimum), 12u);
  // Dispose takes the address of the pointer and sets it to null, as Delete does for colours
  // below.
  buffers->Dispose(&minimum);
  EXPECT_EQ(minimum, nullptr);
  EXPECT_EQ(buffers->GetSize(nullptr), 0u);

  const PSColorSpaceSuite1* colours = nullptr;
  ASSERT_EQ(Acquire(kColorSpaceSuiteName, 1, &colours), kSPNoError);
  void* colour = nullptr;
  ASSERT_EQ(colours->Make(&colour), kSPNoError);
  EXPECT_EQ(static_cast<uint8_t*>(colour)[19], 0);
  colours->Delete(&colour);
  EXPECT_EQ(colour, nullptr);
  // The conversion is expected to hand the colours on unchanged; out starts as zeros, so an
  // untouched output would fail.
  const uint32_t in[2] = {0x01020304u, 0xA0B0C0D0u};
  uint32_t out[2] = {};
  EXPECT_EQ(colours->ConvertToMonitorRGB(0, in, out, 2), kSPNoError);
  EXPECT_EQ(out[1], in[1]);
}

TEST_F(PluginSuitesTest, ChannelPortsHaveOneLevel) {
  const PSChannelPortsSuite1* ports = nullptr;
  ASSERT_EQ(Acquire(kChannelPortsSuiteName, 3, &ports), kSPNoError);
  CPSChannelDesc port;
  ASSERT_EQ(port.Init(tCRect(0, 0, 8, 8), 8, 0, 0x00000001u, 0, u"Red"), 0);
  int32_t levels = 0;
  EXPECT_EQ(ports->CountLevels(&port, &levels), kSPNoError);
  EXPECT_EQ(levels, 1);
  int32_t depth = 0;
  // Levels are numbered from 0, so with a count of 1 level 1 is already outside.
  EXPECT_EQ(ports->GetDepth(&port, 1, &depth), kPortBadParameter);
  EXPECT_EQ(ports->GetDepth(&port, 0, &depth), kSPNoError);
  EXPECT_EQ(depth, 8);
  EXPECT_EQ(ports->CountLevels(nullptr, &levels), kPortBadParameter);
  // The unimplemented slots hold a callable function that answers with a fixed number, so calling
  // one does not jump through null.
  EXPECT_EQ(ports->unimplemented[0](), 0x21494D50);
}

}  // namespace
