/*
 * Checks the readers that turn the text behind a key into flags, numbers, strings, points and
 * rectangles, and the draw state that maps points and moves. A reader test passes a line and a
 * start offset, then compares the result code and the target, which is preset so that a missing
 * write shows. The transform tests need no manager: they fill a ScriptDrawState, map a value and
 * compare it with a worked or a separately mapped one. The closing test takes its expected numbers
 * from the evaluator itself.
 */
#include <cmath>
#include <numbers>
#include <string>

#include "script/interpreter/ScriptTypedEvaluation.h"
#include "tests/script/interpreter/ScriptEvalTesting.h"
#include "tests/script/recorder/ScriptManagerTesting.h"

namespace {

// Preset for targets. No case reads -5, so finding it afterwards means that the reader wrote
// nothing.
constexpr int32_t kUntouched = -5;

// A running script with the variable width = 640.
class ScriptFieldReadersTest : public ScriptManagerTest {
 protected:
  ScriptFieldReadersTest() {
    AddNamed(manager->GetContext().frame.current.variables, u"width", Make(Int(640)).release());
  }
  // The value after the key's end, as the event readers start it.
  static int After(const tCString& line, std::u16string_view key) {
    // The key has to occur in the line, since npos plus its length would wrap round to a small
    // offset. For "\tLoc: (" and "Loc:" the sum is 1 + 4 = 5, the blank before the bracket.
    return static_cast<int>(line.View().find(key) + key.size());
  }
};

TEST_F(ScriptFieldReadersTest, SingleValuesAreCutAtWhiteSpaceAndEvaluated) {
  // Each line goes through both readers. Blanks cut a value only outside brackets: "3 4" gives 3,
  // and "(1 + 2) * 3" also gives 3 because the cut comes after the ")". Fractions are dropped
  // towards zero, so -2.9 becomes -2. Words such as YES are known to the flag reader alone.
  struct Case {
    const char16_t* line;
    int flag;
    int32_t integer;
  } const cases[] = {
      {u"Visible: YES\tIdx: 1", 1, kUntouched}, {u"Visible: yes", 1, kUntouched},
      {u"Visible: true", 1, kUntouched},        {u"Visible: NO", 0, kUntouched},
      {u"Visible: False", 0, kUntouched},       {u"Visible: 2", 1, 2},
      {u"Visible: 0.0", 0, 0},                  {u"Visible: 3 4", 1, 3},
      {u"Visible: -7", 1, -7},                  {u"Visible: 0x10\tIdx: 2", 1, 16},
      {u"Visible: 2.9", 1, 2},                  {u"Visible: -2.9", 1, -2},
      {u"Visible: width", 1, 640},              {u"Visible: (1 + 2) * 3", 1, 3},
  };
  for (const Case& c : cases) {
    const tCString line(c.line);
    const int start = After(line, u"Visible:");
    int32_t flag = kUntouched;
    int32_t integer = kUntouched;
    EXPECT_EQ(manager->ReadFlagField(flag, line, start), 0) << line.ToNarrow();
    EXPECT_EQ(flag, c.flag) << line.ToNarrow();
    // A row that expects no integer also expects error 6, so the one column carries both facts.
    const int intResult = c.integer == kUntouched ? 6 : 0;
    EXPECT_EQ(manager->ReadIntField(integer, line, start), intResult) << line.ToNarrow();
    EXPECT_EQ(integer, c.integer) << line.ToNarrow();
  }
}

TEST_F(ScriptFieldReadersTest, UnsignedValuesKeepAllTheirBits) {
  // Values above the signed range must survive: -1 becomes all ones, and 4294967040.0 comes back
  // as 0xFFFFFF00 instead of being held at the signed maximum.
  const std::pair<const char16_t*, uint32_t> cases[] = {
      {u"0x0FF336699", 0xFF336699u}, {u"-1", 0xFFFFFFFFu}, {u"4294967040.0", 0xFFFFFF00u},
      {u"0x000000000", 0u},
  };
  for (const auto& [text, value] : cases) {
    // Preset to something other than 0, or the row that expects 0 would pass without a write.
    uint32_t out = 7;
    EXPECT_EQ(manager->ReadUIntField(out, text, 0), 0) << tCString(text).ToNarrow();
    EXPECT_EQ(out, value) << tCString(text).ToNarrow();
  }
}

TEST_F(ScriptFieldReadersTest, RealsAndStringsAreRead) {
  float real = 0.0f;
  EXPECT_EQ(manager->ReadRealField(real, u"Scale: 1.5e-1\tRot: 2", 6), 0);
  EXPECT_FLOAT_EQ(real, 0.15f);
  // A bare variable name is evaluated too; width is the one the fixture adds.
  EXPECT_EQ(manager->ReadRealField(real, u"width", 0), 0);
  EXPECT_EQ(real, 640.0f);
  // A string is not cut: the quoted text keeps its spaces and tabs.
  tCString text;
  const tCString line(u"Name: \"a b\tc\"\tIdx: 3");
  EXPECT_EQ(manager->ReadStringField(text, line, After(line, u"Name:")), 0);
  EXPECT_EQ(text.View(), u"a b\tc");
}

TEST_F(ScriptFieldReadersTest, AFailedSingleValueLeavesItsTargetAlone) {
  int32_t integer = kUntouched;
  float real = 1.25f;
  tCString text(u"kept");
  // A name that is neither a variable nor a function.
  EXPECT_NE(manager->ReadIntField(integer, u"Idx: nowhere", 4), 0);
  // This value does evaluate, but to a string, which an integer field refuses.
  EXPECT_NE(manager->ReadIntField(integer, u"Idx: \"text\"", 4), 0);
  // A start at or past the end leaves the evaluator nothing.
  EXPECT_EQ(manager->ReadRealField(real, u"Scale:", 6), 6);
  EXPECT_EQ(manager->ReadStringField(text, u"Name:", 9), 6);
  // A negative start is an error and is not moved up to 0, although the line holds a readable 3.
  EXPECT_EQ(manager->ReadIntField(integer, u"Idx: 3", -2), 6);
  EXPECT_EQ(integer, kUntouched);
  EXPECT_EQ(real, 1.25f);
  EXPECT_EQ(text, u"kept");
}

TEST_F(ScriptFieldReadersTest, TuplesReadTheirComponentsInOrder) {
  const tCString loc(u"\tLoc: (12.5, -3)\tPr: 0.5");
  tCPointF real;
  tCPoint integer;
  EXPECT_EQ(manager->ReadRPoint2DField(real, loc, After(loc, u"Loc:")), 0);
  EXPECT_EQ(real, (tCPointF{12.5f, -3.0f}));
  // The same text read as integers loses its fraction: 12.5 becomes 12.
  EXPECT_EQ(manager->ReadPoint2DField(integer, loc, After(loc, u"Loc:")), 0);
  EXPECT_EQ(integer, (tCPoint{12, -3}));

  ScriptPoint3<int32_t> three;
  // Inside a tuple the comma separates, so blanks and tabs do not cut a component and "width / 2"
  // is evaluated whole, 640 / 2 = 320.
  EXPECT_EQ(manager->ReadPoint3DField(three, u"At: (1,\t2,  width / 2)", 3), 0);
  EXPECT_EQ(three.x, 1);
  EXPECT_EQ(three.y, 2);
  EXPECT_EQ(three.z, 320);
  ScriptPoint3<float> reals;
  EXPECT_EQ(manager->ReadRPoint3DField(reals, u"(0.5, 1.5, -2.5)", 0), 0);
  EXPECT_EQ(reals.z, -2.5f);

  // The third value is the bottom, the fourth the right.
  tCRect rect;
  // Reading ends at the closing bracket, and text behind it is no error.
  EXPECT_EQ(manager->ReadRectField(rect, u"Rect: (1, 2, 3, 4) trailing", 5), 0);
  EXPECT_EQ(rect, (tCRect{1, 2, 4, 3}));
  tCRectF rectF;
  EXPECT_EQ(manager->ReadRRectField(rectF, u"(1.5, 2, 3, 4.5)", 0), 0);
  EXPECT_EQ(rectF, (tCRectF{1.5f, 2.0f, 4.5f, 3.0f}));
}

TEST_F(ScriptFieldReadersTest, ABrokenTupleKeepsWhatWasReadBeforeIt) {
  // Components are stored one by one as they are read, so a late error leaves the earlier ones
  // changed. Without an opening bracket at the start the result is 16 and nothing is stored. A
  // wrong separator or a missing ")" gives 6 after the values before it were stored.
  struct Case {
    const char16_t* line;
    int start;
    int result;
    tCPointF stored;
  } const cases[] = {
      {u"Loc: 12.5, -3)", 4, 16, {-1, -1}},
      {u"Loc: (12.5; -3)", 4, 6, {12.5f, -1}},
      {u"Loc: (12.5, -3", 4, 6, {12.5f, -3}},
      {u"Loc: (12.5, nowhere)", 4, -1, {12.5f, -1}},
      {u"Loc: (12.5, -3)", 15, 16, {-1, -1}},
      {u"Loc: (12.5, -3)", -1, 16, {-1, -1}},
      {u"", 0, 16, {-1, -1}},
  };
  for (const Case& c : cases) {
    tCPointF point{-1, -1};
    const int result = manager->ReadRPoint2DField(point, c.line, c.start);
    // A negative result in the table means that any error will do, because the code then comes
    // from evaluating the unknown name.
    if (c.result < 0) {
      EXPECT_NE(result, 0) << tCString(c.line).ToNarrow();
    } else {
      EXPECT_EQ(result, c.result) << tCString(c.line).ToNarrow();
    }
    EXPECT_EQ(point, c.stored) << tCString(c.line).ToNarrow();
  }
}

TEST_F(ScriptFieldReadersTest, TheFirstWordOfTheLineIsDropped) {
  // The whole run of white space behind the word goes with it, line ends included. A line of one
  // word, or an empty one, ends up empty.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"1:5.250s\tEvType: Command", u"EvType: Command"},
      {u"0.5s \t\r\n Next", u"Next"},
      {u"0.5s", u""},
      {u"", u""},
  };
  for (const auto& [before, after] : cases) {
    manager->GetCurrentLine() = before;
    manager->DropFirstWord();
    EXPECT_EQ(manager->GetCurrentLine(), after) << tCString(before).ToNarrow();
  }
}

TEST(ScriptDrawTransformTest, PointsAreScaledAboutTheCentreTurnedMovedAndScaledForThePainting) {
  // One state serves all cases. The loop sets scale, rotation and offset anew each time, and only
  // the centre stays at 100, 100.
  ScriptDrawState state;
  state.centreX = state.centreY = 100.0f;
  state.scaleX = state.scaleY = 2.0f;
  // The order of the steps shows in the fourth case: (110, 100) lies 10 right of the centre, a
  // quarter turn makes that 10 down, (100, 110), and the offset (5, -5) gives (105, 105). Both
  // scales are held between 0.01 and 100: a scale of 1000 takes a distance of 1 to 100, one of 0
  // takes 100 to 1, and the playback scale (1000, 0) acts as (100, 0.01).
  struct Case {
    float scale;
    float rotation;
    tCPointF offset;
    tCPointF playback;
    tCPointF from;
    tCPointF to;
  } const cases[] = {
      {2.0f, 0.0f, {0, 0}, {1, 1}, {110, 100}, {120, 100}},
      {1000.0f, 0.0f, {0, 0}, {1, 1}, {101, 100}, {200, 100}},
      {0.0f, 0.0f, {0, 0}, {1, 1}, {200, 100}, {101, 100}},
      {1.0f, std::numbers::pi_v<float> / 2, {5, -5}, {1, 1}, {110, 100}, {105, 105}},
      {1.0f, 0.0f, {0, 0}, {2, 0.5f}, {30, 40}, {60, 20}},
      {1.0f, 0.0f, {0, 0}, {1000, 0}, {1, 1}, {100, 0.01f}},
  };
  for (const Case& c : cases) {
    state.scaleX = state.scaleY = c.scale;
    state.rotation = c.rotation;
    state.offsetX = c.offset.x;
    state.offsetY = c.offset.y;
    tCPointF point = c.from;
    // The point is changed in place, and the reference returned is to that same point.
    EXPECT_EQ(&state.MapPoint(point, c.playback), &point);
    EXPECT_NEAR(point.x, c.to.x, 1e-4f) << c.scale << " " << c.rotation;
    EXPECT_NEAR(point.y, c.to.y, 1e-4f) << c.scale << " " << c.rotation;
  }
}

// A move is the line between two mapped points: the centre and the offset
// that place points leave it alone, the scales and the rotation turn it.
TEST(ScriptDrawTransformTest, MovesAreScaledAndTurnedButNotPlaced) {
  // No results are listed, because the loop derives them from MapPoint. The last case goes past
  // the limits of both scales, so MapDisplacement must apply the same ones: (1, 1) becomes (100 *
  // 100, 100 * 0.01) = (10000, 1).
  struct Case {
    tCPointF centre;
    float scale;
    float rotation;
    tCPointF offset;
    tCPointF playback;
    tCPointF move;
  } const cases[] = {
      {{200, 150}, 1.0f, 0.0f, {40, 10}, {1, 1}, {60, 25}},
      {{200, 150}, 2.0f, 0.0f, {0, 0}, {1, 1}, {60, 25}},
      {{200, 150}, 1.0f, std::numbers::pi_v<float> / 2, {0, 0}, {1, 1}, {60, 25}},
      {{100, 100}, 0.5f, 0.3f, {-7, 3}, {2, 0.5f}, {-13, 9}},
      {{0, 0}, 1000.0f, 0.0f, {5, 5}, {1000, 0}, {1, 1}},
  };
  for (const Case& c : cases) {
    ScriptDrawState state;
    state.centreX = c.centre.x;
    state.centreY = c.centre.y;
    state.scaleX = state.scaleY = c.scale;
    state.rotation = c.rotation;
    state.offsetX = c.offset.x;
    state.offsetY = c.offset.y;
    tCPointF from{30, 20};
    tCPointF to = from + c.move;
    // Mapping both ends and subtracting cancels the centre and the offset, which leaves what the
    // move alone should become. A change to MapPoint's scaling or turning therefore has to be made
    // in MapDisplacement as well.
    state.MapPoint(from, c.playback);
    state.MapPoint(to, c.playback);
    tCPointF move = c.move;
    EXPECT_EQ(&state.MapDisplacement(move, c.playback), &move);
    EXPECT_NEAR(move.x, to.x - from.x, 1e-3f) << c.scale << " " << c.rotation;
    EXPECT_NEAR(move.y, to.y - from.y, 1e-3f) << c.scale << " " << c.rotation;
  }
  // At rest only the playback scale acts, exactly.
  tCPointF move{60.1f, -25.3f};
  ScriptDrawState().MapDisplacement(move, {2, 0.5f});
  // Compared without a tolerance, so any rounding from a needless turn or scale would show.
  EXPECT_EQ(move, tCPointF(60.1f * 2, -25.3f * 0.5f));
}

TEST(ScriptDrawTransformTest, ThePlaybackScaleIsTheProductOfTheMeansKeptInRange) {
  // The second case tells the means from other combinations: (0.5 + 1.5) / 2 = 1 times (1 + 3) / 2
  // = 2 gives 2. The product is held between 0.001 and 1000, so 100 * 100 comes out as 1000.
  struct Case {
    float scaleX, scaleY;
    tCPointF playback;
    float factor;
  } const cases[] = {
      {1, 1, {2, 2}, 2},        {0.5f, 1.5f, {1, 3}, 2},          {0, 0, {1, 1}, 0.001f},
      {100, 100, {100, 100}, 1000}, {0.001f, 0.001f, {1, 1}, 0.001f}, {1, 1, {1, 1}, 1},
  };
  for (const Case& c : cases) {
    ScriptDrawState state;
    state.scaleX = c.scaleX;
    state.scaleY = c.scaleY;
    EXPECT_FLOAT_EQ(state.PlaybackScale(c.playback), c.factor) << c.scaleX << " " << c.scaleY;
  }
}

}  // namespace

// The recorder's plain numbers and flag words are read without the
// evaluators, to the very bits the evaluators give.
TEST_F(ScriptFieldReadersTest, PlainNumbersReadAsTheEvaluatorReadsThem) {
  // Plain numbers stand beside texts that only look like them, such as "2-1", "1.2.3" and "3x",
  // for which the quick reading must agree with the evaluator too. 16777217 is one more than 2 to
  // the 24th, which a float cannot hold, so the rounding is compared as well.
  const char16_t* const texts[] = {
      u"0.5",   u"103.2",      u"-3",     u"-0",       u"-0.0",     u".5",
      u"5.",    u"007",        u"0",      u"1e-05",    u"0x10",     u"123456789",
      u"1234567890", u"0.1000000000000000055511151231257827", u"2-1", u"-.25",
      u"1.2.3", u"16777217",   u"9.999999999999999999", u"--2", u"3x",
  };
  for (const char16_t* text : texts) {
    const tCString line = tCString(u"Pr: ") + text + u"\tTi: 1";
    // The evaluator takes what it reads off this string. What is left afterwards tells whether the
    // text was used up.
    tCString evaluated(text);
    float slow = -1.0f;
    const int slowResult = EvaluateToReal(&slow, evaluated, manager->GetEvalContext());
    float fast = -1.0f;
    EXPECT_EQ(manager->ReadRealField(fast, line, 3), slowResult) << line.ToNarrow();
    // Needed beside the comparison of values, because -0.0 and 0.0 compare equal.
    EXPECT_EQ(std::signbit(fast), std::signbit(slow)) << line.ToNarrow();
    EXPECT_EQ(fast, slow) << line.ToNarrow();

    const tCString tuple = tCString(u"Loc: (") + text + u" , " + text + u")";
    tCPointF point{-1.0f, -1.0f};
    const int tupleResult = manager->ReadRPoint2DField(point, tuple, 4);
    // Only a text that was used up can stand in a tuple; any remainder would sit where the comma
    // or the bracket is expected.
    if (slowResult == 0 && evaluated.IsEmpty()) {
      EXPECT_EQ(tupleResult, 0) << tuple.ToNarrow();
      EXPECT_EQ(point, (tCPointF{slow, slow})) << tuple.ToNarrow();
      EXPECT_EQ(std::signbit(point.y), std::signbit(slow)) << tuple.ToNarrow();
    }
  }
  // The whole word has to match: "nope" begins with "no" and still leaves the flag untouched.
  const std::pair<const char16_t*, int32_t> flags[] = {
      {u"Rv: NO\t</EventPt>", 0}, {u"Rv: Yes", 1}, {u"Rv: TRUE", 1}, {u"Rv: nope", kUntouched}};
  for (const auto& [text, flag] : flags) {
    int32_t out = kUntouched;
    manager->ReadFlagField(out, text, 3);
    EXPECT_EQ(out, flag) << tCString(text).ToNarrow();
  }
}
