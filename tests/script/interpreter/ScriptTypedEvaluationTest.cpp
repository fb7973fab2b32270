#include "script/interpreter/ScriptTypedEvaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "script/interpreter/ScriptValueHolder.h"
#include "tests/script/interpreter/ScriptEvalTesting.h"

namespace {

// What a front-end gave: its code and, on success, its output as text.
struct Typed {
  int result;
  std::string output;
  std::u16string rest;
};

using FrontEnd = std::function<Typed(tCString&, const ScriptEvalContext&)>;

template <class T, class Evaluate>
FrontEnd Numeric(Evaluate evaluate) {
  return [evaluate](tCString& text, const ScriptEvalContext& context) {
    T out{};
    const int result = evaluate(&out, text, context);
    std::string shown;
    if (result == 0) {
      char number[40];
      if constexpr (std::is_floating_point_v<T>) {
        std::snprintf(number, sizeof number, "%.9g", out);
      } else {
        std::snprintf(number, sizeof number, "%lld", static_cast<long long>(out));
      }
      shown = number;
    }
    return Typed{result, shown, std::u16string(text.View())};
  };
}

const FrontEnd kToInt = Numeric<int32_t>(EvaluateToInt);
const FrontEnd kToIntCopy = Numeric<uint32_t>(EvaluateToIntCopy);
const FrontEnd kToReal = Numeric<float>(EvaluateToReal);
const FrontEnd kToFlag = Numeric<int32_t>(EvaluateToFlag);
const FrontEnd kToString = [](tCString& text, const ScriptEvalContext& context) {
  tCString out(u"unchanged");
  const int result = EvaluateToString(&out, text, context);
  return Typed{result, result == 0 ? out.ToNarrow() : "", std::u16string(text.View())};
};

struct TypedCase {
  const char* frontEnd;
  const FrontEnd* evaluate;
  const char16_t* text;
  int result;
  const char* output;
  const char16_t* rest;
};

class ScriptTypedEvaluation : public ScriptEvalFixture {
 protected:
  void ExpectCases(std::initializer_list<TypedCase> cases) {
    for (const TypedCase& c : cases) {
      tCString text(c.text);
      const Typed got = (*c.evaluate)(text, context);
      const std::string label = std::string(c.frontEnd) + " " + tCString(c.text).ToNarrow();
      EXPECT_EQ(got.result, c.result) << label;
      EXPECT_EQ(got.output, c.output) << label;
      EXPECT_EQ(got.rest, c.rest) << label;
    }
  }
};

#define FRONT(f) #f, &k##f

}  // namespace

TEST_F(ScriptTypedEvaluation, ConvertsByTheKindOfValue) {
  ExpectCases({
      {FRONT(ToInt), u"-2.7", 0, "-2", u""},
      {FRONT(ToInt), u"i * 2", 0, "14", u""},
      {FRONT(ToInt), u"f", 6, "", u""},
      {FRONT(ToInt), u"s", 6, "", u""},
      {FRONT(ToInt), u"3000000000.0", 0, "2147483647", u""},
      {FRONT(ToInt), u"-3000000000.0", 0, "-2147483648", u""},
      {FRONT(ToInt), u"1.0e39 - 1.0e39", 0, "0", u""},
      {FRONT(ToIntCopy), u"3000000000.0", 0, "3000000000", u""},
      {FRONT(ToIntCopy), u"-1", 0, "4294967295", u""},
      {FRONT(ToIntCopy), u"-2.7", 0, "4294967294", u""},
      {FRONT(ToIntCopy), u"1.0e39", 0, "4294967295", u""},
      {FRONT(ToIntCopy), u"f", 6, "", u""},
      {FRONT(ToReal), u"16777217", 0, "16777216", u""},
      {FRONT(ToReal), u"r", 0, "2.5", u""},
      {FRONT(ToReal), u"f", 6, "", u""},
      {FRONT(ToFlag), u"-5", 0, "1", u""},
      {FRONT(ToFlag), u"0.0", 0, "0", u""},
      {FRONT(ToFlag), u"1.0e39 - 1.0e39", 0, "1", u""},
      {FRONT(ToFlag), u"!f", 0, "0", u""},
      {FRONT(ToFlag), u"s", 6, "", u""},
      {FRONT(ToString), u"-12", 0, "-12", u""},
      {FRONT(ToString), u"0.5", 0, "0.5", u""},
      {FRONT(ToString), u"2.5e-1", 0, "0.25", u""},
      {FRONT(ToString), u"1.0e39", 0, "inf", u""},
      {FRONT(ToString), u"f", 0, "true", u""},
      {FRONT(ToString), u"!f", 0, "false", u""},
      {FRONT(ToString), u"row", 6, "", u""},
      {FRONT(ToString), u"\"ab\"+s", 0, "ab", u"+s"},
      {FRONT(ToString), u" \"ab\"+s", 0, "abab", u""},
      {FRONT(ToString), u"\"ab", 6, "", u"\"ab"},
  });
  EXPECT_TRUE(box.boxes.empty());
}

TEST_F(ScriptTypedEvaluation, ALeadingGroupIsTheWholeValue) {
  for (const FrontEnd* frontEnd : {&kToInt, &kToIntCopy, &kToReal, &kToString}) {
    tCString text(u"(2) * 3");
    const Typed got = (*frontEnd)(text, context);
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.output, "2");
    EXPECT_EQ(got.rest, u"* 3");
  }
  EXPECT_EQ(Evaluate(u"(2) * 3").value, "int 6");
}

TEST_F(ScriptTypedEvaluation, EveryFrontEndRefusesEmptyText) {
  for (const FrontEnd* frontEnd : {&kToInt, &kToIntCopy, &kToReal, &kToFlag, &kToString}) {
    for (const char16_t* blank : {u"", u" \t\r\n"}) {
      tCString text(blank);
      EXPECT_EQ((*frontEnd)(text, context).result, 6);
    }
  }
}

TEST_F(ScriptTypedEvaluation, AGroupTakesOneSubscriptAndThenOneMethodCall) {
  const struct {
    const char16_t* text;
    int result;
    std::string value;
    const char16_t* rest;
  } cases[] = {
      {u"1", 0, "none", u"1"},
      {u"  x", 0, "none", u"x"},
      {u"", 6, "none", u""},
      {u"(row)[1].First() + 1", 2, "int 20", u"+ 1"},
      {u"(row)[0][1]", 2, "type 8", u"[1]"},
      {u"(row).Size()[0]", 2, "int 3", u"[0]"},
      {u"(row).Nothing()", 2, "none", u""},
      {u"(row).Fail()", 6, "none", u""},
      {u"(row)[5]", 6, "none", u""},
      // The index is the group (1) alone, which leaves "+ 1" before the "]".
      {u"(row)[(1) + 1]", 6, "none", u"+ 1]"},
      {u"(row)[1", 6, "none", u""},
      {u"(i)[0]", 6, "none", u""},
      {u"(1", 6, "none", u""},
      {u"(1 2)", 6, "none", u"2)"},
  };
  for (const auto& c : cases) {
    tCString text(c.text);
    ScriptValueHolder value;
    EXPECT_EQ(EvaluateParenthesised(value.Slot(), text, context), c.result)
        << tCString(c.text).ToNarrow();
    EXPECT_EQ(Describe(value.Get()), c.value) << tCString(c.text).ToNarrow();
    EXPECT_EQ(std::u16string(text.View()), c.rest) << tCString(c.text).ToNarrow();
  }
  EXPECT_EQ(Row().Count(), 3);
}
