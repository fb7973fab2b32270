/*
 * Evaluates calls of the script's built-in functions and compares the result code, the value and
 * the text left unread. The fixture's backbone answers the queries that the functions send out,
 * from a painting, a tool and a canvas that a test sets when it needs them. Functions about the
 * mouse and the draw state are fed through the script manager instead. In the tables a result of 0
 * is success and 6 is failure.
 */
#include "script/interpreter/ScriptBuiltinFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/Canvas.h"
#include "document/project/ProjectInfo.h"
#include "paint/LayerBase.h"
#include "paint/layers/LayerManager.h"
#include "script/interpreter/ScriptRandomSource.h"
#include "tests/paint/MessageLog.h"
#include "tests/script/interpreter/ScriptEvalTesting.h"
#include "tests/tools/base/StrokeTesting.h"

namespace {

struct FunctionCase {
  const char16_t* text;
  int result;
  std::string value;  // when the result is 0
  // What the reader left unread. On a failure it shows how far reading came before the call was
  // refused.
  const char16_t* rest;
};

// Each setting is half its property's id.
class SettingTool : public CRecordingTool {
 public:
  float GetProperty(int id) override { return static_cast<float>(id) / 2.0f; }
};

// The backbone answers with the painting, the tool and the canvas the test
// holds, each none until set.
class ScriptBuiltinFunctions : public ScriptEvalFixture {
 protected:
  // Installs the answers before a test body runs. The lambda captures the fixture and reads the
  // three pointers at each query, so a test can set them midway and the next evaluation sees the
  // change.
  ScriptBuiltinFunctions() {
    backbone.answer = [this](uint32_t code, tCCmdTarget*, int64_t payload, int set) {
      // Only queries are answered. The payload carries the address of the caller's variable as an
      // integer, and a call that sets something must not be written through as if it were one.
      if (set) return 0;
      if (code == CScriptManager::kQueryPaintingDescription)
        *PointerOf<CProjectInfo*>(payload) = project;
      if (code == CScriptManager::kQueryCurrentTool) *PointerOf<CToolBase*>(payload) = tool;
      if (code == CScriptManager::kQueryCanvas) *PointerOf<CCanvas*>(payload) = canvas;
      // Without a canvas nothing is written and the caller keeps its own start value, which is how
      // LayerCount() comes to 0 in the test without a painting.
      if (code == 0xFF001002u && canvas)
        *PointerOf<int32_t>(payload) = canvas->GetLayerManager()->GetLayerCount();
      // Answered without a canvas too, so CurrentLayerIndex() gives 1 even when no painting is
      // set.
      if (code == 0xFF001004u) *PointerOf<int32_t>(payload) = 1;
      return 0;
    };
  }

  void ExpectCases(std::initializer_list<FunctionCase> cases) {
    for (const FunctionCase& c : cases) {
      const Evaluated got = Evaluate(c.text);
      EXPECT_EQ(got.result, c.result) << tCString(c.text).ToNarrow();
      // The value is compared only on success; failing cases leave it empty in the table.
      if (c.result == 0) { EXPECT_EQ(got.value, c.value) << tCString(c.text).ToNarrow(); }
      EXPECT_EQ(got.rest, c.rest) << tCString(c.text).ToNarrow();
    }
  }

  // Evaluates a text that must give a real and returns the bare number, for checks of ranges. The
  // evaluator hands over ownership of the variable, so it is wrapped at once.
  float RealOf(const char16_t* text) {
    tCString remaining(text);
    CScriptVarDef::CVariable* value = nullptr;
    EXPECT_EQ(EvaluateExpression(&value, remaining, context), 0) << remaining.ToNarrow();
    std::unique_ptr<CScriptVarDef::CVariable> owned(value);
    // -1000 lies outside the ranges tested below, so a missing or wrongly typed value fails those
    // checks too.
    if (!value || value->GetType() != kScriptVarReal) return -1000.0f;
    return static_cast<CScriptVarDef::CRealVariable*>(value)->GetValue();
  }

  MessageLog backbone{MessageLog::Role::kBackbone};
  CProjectInfo* project = nullptr;
  CToolBase* tool = nullptr;
  CCanvas* canvas = nullptr;
};

}  // namespace

TEST_F(ScriptBuiltinFunctions, MathFunctionsComputeInDoubleAndGiveAReal) {
  // abs and mod work on whole numbers: abs(-2.7) drops the fraction and gives 2, and mod(7.9, 2.5)
  // is 7 mod 2, hence 1. The remainder takes the sign of the first argument, so mod(-7, 3) is -1.
  // An argument beyond the int range is held at its edge: abs(-3e9) gives 2^31 and not 3e9. The
  // last case matters because the lowest int divided by -1 overflows in C++, so it needs an answer
  // of its own.
  ExpectCases({
      {u"sin(0)", 0, "real 0", u""},
      {u"cos(0)", 0, "real 1", u""},
      {u"atan2(1, 0)", 0, "real 1.57079637", u""},
      {u"abs(-2.7)", 0, "real 2", u""},
      {u"fabs(-2.7)", 0, "real 2.70000005", u""},
      {u"mod(-7, 3)", 0, "real -1", u""},
      {u"mod(7.9, 2.5)", 0, "real 1", u""},
      {u"fmod(7.5, 2)", 0, "real 1.5", u""},
      {u"pow(2, 10)", 0, "real 1024", u""},
      {u"log10(1000)", 0, "real 3", u""},
      // An int goes through a 32-bit float: 2^24 + 1 becomes 2^24.
      {u"mod(16777217, 2)", 0, "real 0", u""},
      {u"sin(cos(0)) + 1", 0, "real 1.84147096", u""},
      {u"sqrt(i + 2)", 0, "real 3", u""},
      // Outside a function's domain: what C gives, never a trap.
      {u"sqrt(-1)", 0, "real -nan", u""},
      {u"exp(1000)", 0, "real inf", u""},
      {u"abs(-3e9)", 0, "real 2.14748365e+09", u""},
      {u"mod(5, 0)", 0, "real nan", u""},
      {u"mod(-2147483648, -1)", 0, "real 0", u""},
  });
}

TEST_F(ScriptBuiltinFunctions, CallsMustKeepTheBracketAndArgumentRules) {
  // The rest shows which check refused the call. sin(1, 2) stops at the comma, where the closing
  // bracket was due, while pow(2) stops at the bracket, where a second argument was due.
  ExpectCases({
      {u"sin 1", 6, "", u"1"},
      {u"sin(1", 6, "", u""},
      {u"sin(1, 2)", 6, "", u", 2)"},
      {u"pow(2)", 6, "", u")"},
      {u"sin(true)", 6, "", u")"},
      {u"sin(\"a\")", 6, "", u")"},
      {u"abs", 6, "", u""},
      {u"MouseX", 6, "", u""},
      {u"MouseX(1)", 6, "", u"1)"},
      {u"Random(1, 2, 3)", 6, "", u", 3)"},
  });
  // Not a built-in in other capitals: a name like any other, and none here.
  EXPECT_EQ(Evaluate(u"Sin(0)").result, 6);
  // An assertion, since back() on an empty list would be undefined.
  ASSERT_FALSE(box.boxes.empty());
  EXPECT_NE(box.boxes.back().text.find(u"Sin : No such variable"), std::u16string::npos);
}

TEST_F(ScriptBuiltinFunctions, SystemVariablesReadTheDrawStateThePaintingAndTheMouse) {
  ScriptDrawState& state = manager.GetDrawState();
  state.scaleX = 2.0f;
  state.rotation = 0.5f;
  state.metal = 0.25f;
  // The values are all distinct where they are read back, so a mix-up would show: 12.5 + 30 gives
  // 42.5, the pressure is 0.75, the orientation 0.125, and the final argument 2 returns as the
  // event type.
  manager.StoreMouseSample(SPenSample(12.5f, 30.0f, 0.75f, 0.5f, 0.125f, 0, 0, 1), 1, 2);
  CProjectInfo painting;
  painting.width = 640;
  painting.height = 480;
  // Just below 300, to show that PaintingDPI() cuts the fraction off and gives 299.
  painting.resolution = 299.9f;
  // First pass, with neither painting nor tool set. PaintingDPI() then fails, whereas the tool
  // functions succeed with 0.
  ExpectCases({
      {u"TransScaleX() * 2", 0, "real 4", u""},
      {u"TransRotation()", 0, "real 0.5", u""},
      {u"ColourMetal()", 0, "real 0.25", u""},
      {u"PaintingDPI()", 6, "", u")"},
      {u"MouseX() + MouseY()", 0, "real 42.5", u""},
      {u"MousePressure()", 0, "real 0.75", u""},
      {u"MouseOrientation()", 0, "real 0.125", u""},
      {u"MouseInverted()", 0, "flag true", u""},
      {u"MouseEventType()", 0, "int 2", u""},
      {u"KeyShiftIsDown()", 0, "flag false", u""},
      {u"MouseButtonIsDown()", 0, "flag false", u""},
      {u"CurrentToolID()", 0, "int 0", u""},
      {u"CurrentToolSetting()", 0, "real 0", u""},
      // Left unread without a tool, so the ")" check fails on it.
      {u"CurrentToolSetting(5)", 6, "", u"5)"},
      {u"CurrentLayerIndex()", 0, "int 1", u""},
      {u"LayerCount()", 0, "int 0", u""},
  });
  // From here the backbone hands out the painting and the tool. The size now adds up to 640 + 480
  // = 1120, and setting 5 is 5 / 2 = 2.5.
  project = &painting;
  SettingTool setting;
  tool = &setting;
  ExpectCases({
      {u"PaintingWidth() + PaintingHeight()", 0, "int 1120", u""},
      {u"PaintingDPI()", 0, "int 299", u""},
      {u"CurrentToolID()", 0, "int 4901", u""},
      {u"CurrentToolSetting(5)", 0, "real 2.5", u""},
  });
}

TEST_F(ScriptBuiltinFunctions, RandomKeepsItsRangesAndAFreshSourceRepeatsItsSequence) {
  // The source is shared state outside the fixture, so it is put into a known state before each of
  // the two runs that are compared.
  ScriptRandomSource() = tCRandom(0, 0);
  std::vector<float> first;
  for (int i = 0; i < 5; ++i) first.push_back(RealOf(u"Random()"));
  ScriptRandomSource() = tCRandom(0, 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(RealOf(u"Random()"), first[i]);
  for (int i = 0; i < 200; ++i) {
    const float unit = RealOf(u"Random()");
    EXPECT_TRUE(unit >= 0.0f && unit < 1.0f) << unit;
    const float scaled = RealOf(u"Random(10)");
    EXPECT_TRUE(scaled >= 0.0f && scaled < 10.0f) << scaled;
    const float between = RealOf(u"Random(5, 7)");
    EXPECT_TRUE(between >= 5.0f && between < 7.0f) << between;
    // With the bounds reversed the open end changes sides. A draw of 0 gives the first argument,
    // 7, and 5 is never reached because a draw stays below 1.
    const float reversed = RealOf(u"Random(7, 5)");
    EXPECT_TRUE(reversed > 5.0f && reversed <= 7.0f) << reversed;
  }
  // The largest draws, which round to 1 in a float, stay below it.
  EXPECT_LT(DrawScriptRandom(), 1.0f);
}

TEST_F(ScriptBuiltinFunctions, NoiseAndCloudNeedTwoArgumentsAndRepeatTheirValues) {
  // One argument is accepted and gives a plain 0; no argument or a string is a failure.
  ExpectCases({
      {u"Noise(3)", 0, "real 0", u""},
      {u"Cloud(3)", 0, "real 0", u""},
      {u"Noise()", 6, "", u")"},
      {u"Noise(\"a\", 1)", 6, "", u", 1)"},
  });
  const float noise = RealOf(u"Noise(100.5, 37)");
  EXPECT_EQ(RealOf(u"Noise(100.5, 37)"), noise);
  const float cloud = RealOf(u"Cloud(12, 800)");
  EXPECT_EQ(RealOf(u"Cloud(12, 800)"), cloud);
  bool varies = false;
  for (int i = 0; i < 40; ++i) {
    // Samples the points 0, 37, 74 and so on up to 1443 in a fixed row. One value that differs
    // from the first noise is enough to rule out a constant.
    const float at = RealOf((u"Noise(" + std::u16string(tCString(i * 37).View()) + u", 5)").c_str());
    EXPECT_TRUE(at >= 0.0f && at <= 1.0f) << at;
    varies |= at != noise;
  }
  EXPECT_TRUE(varies);
}

TEST_F(ScriptBuiltinFunctions, YesNoBoxAsksTheStringAndAnswersTheUsersChoice) {
  // The answer has to be set before the evaluation, because the box double replies on the spot.
  // The variable s holds "ab", which gives the text checked below.
  box.answer = platform::kMessageBoxAnswerYes;
  ExpectCases({{u"YesNoBox(\"Copy \" + s + \"?\")", 0, "flag true", u""}});
  ASSERT_EQ(box.boxes.size(), 1u);
  EXPECT_EQ(box.boxes[0].text, u"Copy ab?");
  EXPECT_EQ(box.boxes[0].style, platform::kMessageBoxYesNo);
  box.answer = platform::kMessageBoxAnswerNo;
  ExpectCases({
      {u"YesNoBox(\"Again?\")", 0, "flag false", u""},
      {u"YesNoBox(5)", 6, "", u")"},
  });
  // Two boxes for three calls: the one with a number is refused before anything is shown.
  EXPECT_EQ(box.boxes.size(), 2u);
}

TEST_F(ScriptBuiltinFunctions, LayerPropertiesReadEachLayerOfThePainting) {
  CCanvas painting(64, 64);
  painting.Init();
  CLayerManager& layers = *painting.GetLayerManager();
  ASSERT_EQ(layers.AddLayer(1, 0, CLayerBase::kKindPaint, 0, 0), 0);
  ASSERT_EQ(layers.AddLayer(1, 0, CLayerBase::kKindPaint, 1, 0), 0);
  ASSERT_EQ(layers.AddLayer(1, 0, CLayerBase::kKindPaint, 2, 0), 0);
  ASSERT_EQ(layers.GetLayerCount(), 3);
  // A reference into the canvas's own layer, so the changes below are what the script functions
  // read.
  CLayerBase& second = *layers.GetLayer(1);
  second.SetName(u"Sky");
  second.SetOpacity(0.5f);
  second.SetVisible(0);
  second.SetBlendMode(3);
  second.SetBumpBlendMode(2);
  second.SetTransparencyLock(1);
  // Set only once the layers are ready; from here the backbone answers the canvas query.
  canvas = &painting;
  // Layer indices start at 0, so 1 is the layer changed above, and 1.9 is cut down to 1. In the
  // last case the argument ends with the bracket that closes (1), and the text after it fails the
  // check for the call's own bracket.
  ExpectCases({
      {u"LayerCount()", 0, "int 3", u""},
      {u"LayerName(1)", 0, "string \"Sky\"", u""},
      {u"LayerName(1.9)", 0, "string \"Sky\"", u""},
      {u"LayerOpacity(1)", 0, "real 0.5", u""},
      {u"LayerVisible(1)", 0, "flag false", u""},
      {u"LayerVisible(0)", 0, "flag true", u""},
      {u"LayerBlendMode(1)", 0, "int 3", u""},
      {u"LayerBumpBlendMode(1)", 0, "int 2", u""},
      {u"LayerType(2)", 0, "int 0", u""},
      {u"LayerPreserveTrans(1)", 0, "flag true", u""},
      {u"LayerName(true)", 6, "", u")"},
      {u"LayerOpacity(0", 6, "", u""},
      {u"LayerOpacity((1) + 1)", 6, "", u"+ 1)"},
  });
  // Badly formed calls fail without a box, unlike the indices out of range below.
  EXPECT_TRUE(box.boxes.empty());
  // A copy: renaming the layer later leaves the value read.
  const Evaluated before = Evaluate(u"LayerName(1)");
  second.SetName(u"Sea");
  EXPECT_EQ(before.value, "string \"Sky\"");
  // Three layers have the indices 0 to 2, so the layer count itself is the first index past the
  // end.
  ExpectCases({
      {u"LayerOpacity(LayerCount())", 6, "", u")"},
      {u"LayerOpacity(-1)", 6, "", u")"},
  });
  ASSERT_EQ(box.boxes.size(), 2u);
  EXPECT_NE(box.boxes[0].text.find(u"Layer index out of range:  3"), std::u16string::npos);
  EXPECT_NE(box.boxes[1].text.find(u"Layer index out of range:  -1"), std::u16string::npos);
}
