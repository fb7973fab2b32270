// The numbers of a replayed adjustment's text, read as they were recorded
// whatever the locale of the painter who plays them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "framework/base/Result.h"
#include "tests/support/GermanNumbers.h"
#include "ui/dialogs/ReplayText.h"

namespace {

// Start value handed to the reader, and a number none of the texts contain. A row that expects it
// back checks that the reader left the caller's variable alone.
constexpr float kUntouched = 7.0f;

TEST(ReplayTextTest, RealsReadWithADecimalPointUnderAGermanLocale) {
  // Declared before the loop so that it lives through every read below.
  const GermanNumbers german;
  struct SCase {
    std::u16string_view text;
    std::u16string_view key;
    // A key that is absent still counts as success with the value untouched, as when Blur Radius
    // is sought in a Contrast text. A key with no number after it is a bad parameter.
    int result;
    float value;
  };
  for (const SCase& c : {
           SCase{u"\tBlur Radius: 2.5", u"Blur Radius:", kResultSuccess, 2.5f},
           SCase{u"\tContrast: -0.25\tBrightness: 0.125", u"Brightness:", kResultSuccess, 0.125f},
           SCase{u"\tContrast: -0.25\tBrightness: 0.125", u"Contrast:", kResultSuccess, -0.25f},
           SCase{u"\tHue Shift: 1e-05", u"Hue Shift:", kResultSuccess, 1e-05f},
           SCase{u"\tBlur Radius: 6", u"Blur Radius:", kResultSuccess, 6.0f},
           SCase{u"\tBlur Radius: .75\tIdx: 1", u"Blur Radius:", kResultSuccess, 0.75f},
           // A comma is no decimal mark in a recording.
           SCase{u"\tBlur Radius: 2,5", u"Blur Radius:", kResultSuccess, 2.0f},
           SCase{u"\tBlur Radius: abc", u"Blur Radius:", kResultBadParameter, kUntouched},
           SCase{u"\tBlur Radius:", u"Blur Radius:", kResultBadParameter, kUntouched},
           SCase{u"\tContrast: 0.5", u"Blur Radius:", kResultSuccess, kUntouched},
       }) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
    float value = kUntouched;
    EXPECT_EQ(ReadReplayReal(c.text, c.key, value), c.result);
    EXPECT_FLOAT_EQ(value, c.value);
  }
  // Comes after the loop, so the rows are checked on each machine and the skip only reports that
  // no German locale took part.
  if (!german.IsActive()) GTEST_SKIP() << "no German locale on this machine: read in C only";
}

}  // namespace
