/*
 * Checks the expansion of a script string literal, in which escapes are rewritten and `%%name`
 * references are replaced by the text of the value. ExpandStringLiteral changes the text in place
 * and looks names up in the fixture's context, to which the constructor adds a few. The checks
 * compare the returned code and, on success, the new text.
 */
#include "script/interpreter/ScriptStringLiteral.h"

#include <gtest/gtest.h>

#include <string>

#include "script/recorder/ScriptManager.h"
#include "tests/script/interpreter/ScriptEvalTesting.h"

namespace {

struct LiteralCase {
  const char16_t* text;
  int result;
  const char16_t* expanded;
};

// An int array's stand-in whose elements are ints.
class IntRow : public CScriptVarDef::CVariable {
 public:
  IntRow() : CVariable(kScriptVarIntArray) {}
  CVariable* Clone() const override { return new IntRow(); }
  // Indexes 0 to 2 hold 10, 20 and 30; others are refused. With i at 7, `%%ints[ i - 5 ]` reads
  // index 2 and gives 30.
  int GetElement(CVariable** result, int index) override {
    if (index < 0 || index > 2) return kResultBadParameter;
    *result = CScriptVarDef::NewIntResult(10 * (index + 1));
    return kResultSuccess;
  }
};

class ScriptStringLiteral : public ScriptEvalFixture {
 protected:
  ScriptStringLiteral() {
    AddNamed(current, u"ints", new IntRow());
    AddNamed(current, u"x", Make(Int(42)).release());
    // The value holds references itself, one of them to its own name, so that scanning inserted
    // text again would show.
    AddNamed(current, u"self", Make(Str(u"%%self and %%x")).release());
  }

  void ExpectCases(std::initializer_list<LiteralCase> cases) {
    for (const LiteralCase& c : cases) {
      tCString text(c.text);
      EXPECT_EQ(ExpandStringLiteral(text, context), c.result) << tCString(c.text).ToNarrow();
      // The text is compared only after a success; for the failing rows `expanded` is not looked
      // at.
      if (c.result == 0) { EXPECT_EQ(text.View(), c.expanded) << tCString(c.text).ToNarrow(); }
    }
  }
};

}  // namespace

TEST_F(ScriptStringLiteral, RewritesTheEscapesInTheirOrder) {
  ExpectCases({
      {u"a\\\"b", 0, u"a\"b"},
      {u"a\\tb\\nc\\rd", 0, u"a\tb\nc\rd"},
      {u"a\\\\b", 0, u"a\\b"},
      // The line feed is rewritten before the two backslashes.
      {u"\\\\n", 0, u"\\\n"},
      // Backslash, backslash, quote: the quote's escape goes first.
      {u"\\\\\\\"", 0, u"\\\""},
      {u"100\\%", 0, u"100%"},
      // Rewritten after the references, so never read as one.
      {u"\\%\\%x", 0, u"%%x"},
  });
}

TEST_F(ScriptStringLiteral, ReplacesReferencesByTheValuesText) {
  ExpectCases({
      {u"x is %%x now", 0, u"x is 42 now"},
      {u"%%i%%r", 0, u"72.5"},
      {u"%%s.%%f", 0, u"ab.true"},
      {u"%%global_g", 0, u"100"},
      {u"at %%ints[1] and %%ints[ i - 5 ]  end", 0, u"at 20and 30end"},
      {u"%%ints", 0, u"%%ints"},
      {u"%%missing and %% x", 0, u"%%missing and %% x"},
      // Inserted text is never expanded again.
      {u"<%%self>", 0, u"<%%self and %%x>"},
      {u"ends %%", 6, u""},
      {u"%%ints[1", 6, u""},
      {u"%%ints[7]", 6, u""},
  });
}

TEST_F(ScriptStringLiteral, StopsReplacingOnceTheTextReachesTenThousandCharacters) {
  AddNamed(current, u"short", Make(Str(std::u16string(9990, u'a').c_str())).release());
  AddNamed(current, u"long", Make(Str(std::u16string(9995, u'a').c_str())).release());
  // The whole text counts, replaced or not: with 9990 characters inserted it is 9996 long and both
  // references are still replaced, while 9995 make it 10001 and the rest stays as written.
  tCString text(u"%%short%%x%%x");
  ASSERT_EQ(ExpandStringLiteral(text, context), 0);
  EXPECT_EQ(text.View().substr(9990), u"4242");
  text = u"%%long%%x%%x";
  ASSERT_EQ(ExpandStringLiteral(text, context), 0);
  EXPECT_EQ(text.View().substr(9995), u"%%x%%x");
}

TEST_F(ScriptStringLiteral, ALiteralAsLongAsTheLongestLineExpandsWhole) {
  std::u16string body(CScriptManager::kMaxLineLength - 16, u'q');
  body += u"\\t%%x\\\\";
  tCString text(body.c_str());
  ASSERT_EQ(ExpandStringLiteral(text, context), 0);
  // The tail shrinks from 7 characters to 5. Tab and backslash become one character each, as
  // escapes are still rewritten, while `%%x` keeps its three because a text this long gets no
  // replacement.
  EXPECT_EQ(text.GetLength(), CScriptManager::kMaxLineLength - 16 + 1 + 3 + 1);
  EXPECT_EQ(text.View().substr(text.GetLength() - 5), u"\t%%x\\");
}
