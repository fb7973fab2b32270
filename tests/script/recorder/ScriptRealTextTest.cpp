#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "script/recorder/ScriptTextFormats.h"
#include "tests/script/recorder/ScriptManagerTesting.h"

namespace {

using ScriptRealTextTest = ScriptManagerTest;

uint32_t Bits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// What the recorder writes is what a field reader reads back, to the bit,
// for the values "%g" once wrote with an exponent or cut to six digits.
TEST_F(ScriptRealTextTest, RecordedRealsReadBackExactly) {
  const float values[] = {1e-05f,
                          1234567.0f,
                          1.23457e+06f,
                          0.1f,
                          -0.5f,
                          123.456789f,
                          16777217.0f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::denorm_min(),
                          -std::numeric_limits<float>::denorm_min(),
                          0.0f};
  for (const float value : values) {
    const tCString text = FormatScriptReal(value);
    EXPECT_EQ(text.View().find_first_of(u"eE"), std::u16string_view::npos) << text.ToNarrow();
    float read = 42.0f;
    ASSERT_EQ(manager->ReadRealField(read, text, 0), kResultSuccess) << text.ToNarrow();
    EXPECT_EQ(Bits(read), Bits(value)) << text.ToNarrow();
  }
  EXPECT_EQ(FormatScriptReal(1e-05f), u"0.00001");
  EXPECT_EQ(FormatScriptReal(0.5f), u"0.5");
  EXPECT_EQ(FormatScriptReal(3.0f), u"3");
}

// Scripts written by hand or by older recorders may still hold exponents.
TEST_F(ScriptRealTextTest, FieldsReadExponentForms) {
  struct Case {
    const char16_t* text;
    float value;
  };
  const Case cases[] = {{u"1e-05", 1e-05f},         {u"1.23457e+06", 1234570.0f},
                        {u"2.5E+3", 2500.0f},       {u"7e2", 700.0f},
                        {u"1.5e-3", 0.0015f},       {u"-1e-05", -1e-05f},
                        {u"(1e+2 + 1)", 101.0f},    {u"(2e1*2)", 40.0f}};
  for (const Case& c : cases) {
    const std::string shown = tCString(c.text).ToNarrow();
    float read = 0.0f;
    ASSERT_EQ(manager->ReadRealField(read, tCString(c.text), 0), kResultSuccess) << shown;
    EXPECT_FLOAT_EQ(read, c.value) << shown;
  }
  // An "e" without exponent digits is no number, as before.
  float read = 3.0f;
  EXPECT_NE(manager->ReadRealField(read, tCString(u"1e+"), 0), kResultSuccess);
  EXPECT_EQ(read, 3.0f);
}

// A stroke point line that the recorder writes for tiny and large values
// keeps them through the point reader.
TEST_F(ScriptRealTextTest, AStrokeLineKeepsTinyAndLargeValues) {
  SStylusPoint point;
  point.x = 1234567.0f;
  point.y = 0.25f;
  point.pressure = 1e-05f;
  tCString line(u"Loc: (");
  line += FormatScriptReal(point.x);
  line += u", ";
  line += FormatScriptReal(point.y);
  line += u")\tPr: ";
  line += FormatScriptReal(point.pressure);
  manager->GetCurrentLine() = line;
  SStylusPoint read;
  ASSERT_EQ(manager->ReadStrokePointFields(read), kResultSuccess) << line.ToNarrow();
  EXPECT_EQ(read.x, point.x);
  EXPECT_EQ(read.y, point.y);
  EXPECT_EQ(read.pressure, point.pressure);
}

}  // namespace
