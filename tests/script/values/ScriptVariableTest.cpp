/*
 * Pins down how script operands behave under unary prefixes, increment, decrement and cloning,
 * across ints, reals, flags, strings, files and stylus points. Operands are built from small table
 * entries and compared by the text Describe gives, so a changed kind shows up as clearly as a
 * changed value. An operation reports 0 for success; with any other result the operand must read
 * exactly as it did before.
 */
#include "script/values/ScriptVariable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "tests/framework/base/AllocationFailure.h"
#include "tests/script/values/ScriptValueTesting.h"

using CScriptVarDef::CVariable;

namespace {

// The prefixes as the operand reader hands them over: each "-" toggles
// negate, each "!" marks not-seen and toggles not-odd, each "~" marks
// complement-seen and toggles complement-odd.
int ApplyPrefixes(CVariable& operand, std::u16string_view prefixes) {
  // The order between different prefixes is lost here: "-~" and "~-" set the same flags, and on 5
  // both expect 4, the complement of -5.
  int notSeen = 0, complementSeen = 0, negate = 0, notOdd = 0, complementOdd = 0;
  for (char16_t c : prefixes) {
    // A pair of minuses cancels without a trace, so a flag accepts "--" although it refuses "-".
    if (c == u'-') negate ^= 1;
    // The seen mark survives a pair where the parity does not, which is how "!!" still turns 5
    // into 1 instead of leaving it at 5. The comma keeps both assignments under the one condition.
    if (c == u'!') notSeen = 1, notOdd ^= 1;
    if (c == u'~') complementSeen = 1, complementOdd ^= 1;
  }
  return operand.ApplyUnary(notSeen, complementSeen, negate, notOdd, complementOdd);
}

}  // namespace

TEST(ScriptVariable, UnaryPrefixesByKind) {
  const struct {
    Operand operand;
    const char16_t* prefixes;
    const char* expected;  // the value after, or "refused" (unchanged)
  } cases[] = {
      {Int(5), u"!!", "int 1"},
      {Int(0), u"!", "int 1"},
      {Int(5), u"!", "int 0"},
      {Int(0), u"~", "int -1"},
      {Int(5), u"-~", "int 4"},
      {Int(5), u"~-", "int 4"},
      {Int(5), u"--", "int 5"},
      {Int(5), u"-!", "int 0"},
      {Int(INT32_MIN), u"-", "int -2147483648"},
      {Real(2.5), u"-", "real -2.5"},
      {Real(2.5), u"--", "real 2.5"},
      {Real(2.5), u"!", "refused"},
      {Real(2.5), u"!!", "refused"},
      {Real(2.5), u"~~", "refused"},
      {Flag(true), u"!", "flag false"},
      {Flag(true), u"!!", "flag true"},
      {Flag(true), u"--", "flag true"},
      {Flag(true), u"-", "refused"},
      {Flag(true), u"~~", "refused"},
      {Str(u"a"), u"!!", "string \"a\""},
      {Str(u"a"), u"~~", "string \"a\""},
      {Str(u"a"), u"!", "refused"},
      {Str(u"a"), u"-", "refused"},
      {File(), u"!!", "file"},
      {File(), u"~", "refused"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CVariable> operand = Make(c.operand);
    const std::string before = Describe(operand.get());
    const int result = ApplyPrefixes(*operand, c.prefixes);
    const std::string after = Describe(operand.get());
    // A refusal that altered the operand yields "refused, changed", which no row expects, so it
    // fails with a readable text.
    EXPECT_EQ(result == 0 ? after : (after == before ? "refused" : "refused, changed"), c.expected)
        << before << " " << std::u16string_view(c.prefixes).size() << " prefixes";
  }
}

TEST(ScriptVariable, IncrementAndDecrementWrapOrAreRefused) {
  // The int rows wrap at both ends of the range. 16777216 is 2 to the 24th, where single precision
  // has no room for one more, so the real comes back unchanged yet counts as a success.
  const struct {
    Operand operand;
    bool increment;
    const char* expected;  // the value after, or "refused" (unchanged)
  } cases[] = {
      {Int(INT32_MAX), true, "int -2147483648"},
      {Int(INT32_MIN), false, "int 2147483647"},
      {Int(-1), true, "int 0"},
      {Real(0.5), false, "real -0.5"},
      {Real(16777216.0), true, "real 16777216"},
      {Flag(false), true, "refused"},
      {Str(u"a"), true, "refused"},
      {Str(u"a"), false, "refused"},
      {StylusPoint(), true, "refused"},
      {File(), false, "refused"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CVariable> operand = Make(c.operand);
    const std::string before = Describe(operand.get());
    const int result = c.increment ? operand->Increment() : operand->Decrement();
    const std::string after = Describe(operand.get());
    // A refusal must carry code 6 and leave the operand alone; any other failure reads "refused
    // badly" and matches no row.
    EXPECT_EQ(result == 0 ? after : (after == before && result == 6 ? "refused" : "refused badly"),
              c.expected)
        << before;
  }
}

TEST(ScriptVariable, ACloneHasTheKindNameAndValue) {
  for (const Operand& operand : {Real(-2.5), Int(7), Flag(true), Str(u"text"), File(), StylusPoint()}) {
    std::unique_ptr<CVariable> original = Make(operand);
    original->SetName(u"name");
    std::unique_ptr<CVariable> clone(original->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone.get(), original.get());
    EXPECT_EQ(clone->GetType(), original->GetType());
    EXPECT_EQ(clone->GetName(), u"name");
    EXPECT_EQ(Describe(clone.get()), Describe(original.get()));
  }
}

// Each allocation of a clone failing in turn: a whole copy or none.
TEST(ScriptVariable, ACloneIsWholeOrNone) {
  for (const Operand& operand : {Int(7), Str(u"text")}) {
    std::unique_ptr<CVariable> original = Make(operand);
    original->SetName(u"name");
    // The number of allocations let through rises until a clone succeeds; a null result just means
    // one more try with a higher number.
    for (int allowed = 0;; ++allowed) {
      CVariable* clone;
      {
        // The scope ends the failing before the checks below, which build strings and so need
        // memory themselves.
        AllocationFailure failing(allowed);
        clone = original->Clone();
      }
      if (!clone) continue;
      // Success with no allocation allowed would mean that the failure was never in force.
      EXPECT_GT(allowed, 0);
      EXPECT_EQ(clone->GetName(), u"name");
      EXPECT_EQ(Describe(clone), Describe(original.get()));
      delete clone;
      // The loop has no limit of its own, so this is its way out.
      break;
    }
  }
}
