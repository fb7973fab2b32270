// The string methods on "Hello" and a few other texts: what each gives,
// what it leaves in the variable, and counts outside the text clamped.
#include <memory>
#include <string>
#include <vector>

#include "tests/script/interpreter/ScriptEvalTesting.h"

namespace {

struct MethodCase {
  const char16_t* receiver;
  const char16_t* call;  // the text after the "."
  int result;
  std::string value;           // what the call gives
  const char16_t* left;        // the receiver afterwards
};

class ScriptStringMethods : public ScriptEvalFixture {
 protected:
  void ExpectCases(const std::vector<MethodCase>& cases) {
    for (const MethodCase& c : cases) {
      const std::string what = tCString(c.receiver).ToNarrow() + "." + tCString(c.call).ToNarrow();
      SCOPED_TRACE(what);
      CScriptVarDef::CStringVariable receiver{tCString(c.receiver)};
      tCString text(c.call);
      CScriptVarDef::CVariable* value = nullptr;
      const int result = receiver.CallMethod(&value, text, context);
      std::unique_ptr<CScriptVarDef::CVariable> owned(value);
      EXPECT_EQ(result, c.result);
      EXPECT_EQ(Describe(value), c.value);
      EXPECT_EQ(std::u16string(receiver.GetValue().View()), c.left);
    }
  }
};

TEST_F(ScriptStringMethods, CountsFromMinusOneToBeyondTheEnd) {
  ExpectCases({
      {u"Hello", u"Left(2)", 0, "string \"He\"", u"Hello"},
      {u"Hello", u"Left(-1)", 0, "string \"\"", u"Hello"},
      {u"Hello", u"Left(0)", 0, "string \"\"", u"Hello"},
      {u"Hello", u"Left(5)", 0, "string \"Hello\"", u"Hello"},
      {u"Hello", u"Left(10)", 0, "string \"Hello\"", u"Hello"},
      {u"Hello", u"Right(3)", 0, "string \"llo\"", u"Hello"},
      {u"Hello", u"Right(-1)", 0, "string \"\"", u"Hello"},
      {u"Hello", u"Right(0)", 0, "string \"\"", u"Hello"},
      {u"Hello", u"Right(10)", 0, "string \"Hello\"", u"Hello"},
      {u"Hello", u"Mid(1, 3)", 0, "string \"ell\"", u"Hello"},
      {u"Hello", u"Mid(4, 10)", 0, "string \"o\"", u"Hello"},
      {u"Hello", u"Mid(5, 1)", 0, "string \"\"", u"Hello"},
      {u"Hello", u"Mid(-1, 2)", 0, "string \"He\"", u"Hello"},
      {u"Hello", u"Mid(2, -1)", 0, "string \"\"", u"Hello"},
      {u"Hello", u"Mid(10, 2147483647)", 0, "string \"\"", u"Hello"},
      {u"Hello", u"Mid(1 3)", 6, "none", u"Hello"},
      {u"Hello", u"ClipLeft(1)", 0, "none", u"ello"},
      {u"Hello", u"ClipLeft(-1)", 0, "none", u"Hello"},
      {u"Hello", u"ClipLeft(10)", 0, "none", u""},
      {u"Hello", u"ClipRight(2)", 0, "none", u"Hel"},
      {u"Hello", u"ClipRight(-1)", 0, "none", u"Hello"},
      {u"Hello", u"ClipRight(5)", 0, "none", u""},
      {u"Hello", u"ClipRight(9)", 0, "none", u""},
      {u"Hello", u"Length()", 0, "int 5", u"Hello"},
      {u"", u"Length()", 0, "int 0", u""},
  });
}

TEST_F(ScriptStringMethods, FindCaseAndTrim) {
  ExpectCases({
      {u"Hello", u"Find(\"l\")", 0, "int 2", u"Hello"},
      {u"Hello", u"Find(\"lo\")", 0, "int 3", u"Hello"},
      {u"Hello", u"Find(\"L\")", 0, "int -1", u"Hello"},
      {u"Hello", u"Find(\"\")", 0, "int -1", u"Hello"},
      {u"", u"Find(\"a\")", 0, "int -1", u""},
      {u"Hello", u"Find(3)", 6, "none", u"Hello"},
      {u"Ab\u00e9\u00c9z", u"ToUpper()", 0, "none", u"AB\u00e9\u00c9Z"},
      {u"Ab\u00e9\u00c9Z", u"ToLower()", 0, "none", u"ab\u00e9\u00c9z"},
      {u" \ta b\t ", u"Trim()", 0, "none", u"a b"},
      {u" \t\r\n ", u"Trim()", 0, "none", u""},
  });
}

TEST_F(ScriptStringMethods, SetHexWidthsAndTextsThatAreNoNumber) {
  ExpectCases({
      {u"x", u"SetHex(255)", 0, "none", u"0x0FF"},
      {u"x", u"SetHex(256)", 0, "none", u"0x00100"},
      {u"x", u"SetHex(-1)", 0, "none", u"0x0FFFFFFFF"},
      {u"x", u"SetHex(65536)", 0, "none", u"0x000010000"},
      {u"x", u"SetHex(0)", 0, "none", u"0x000"},
      {u"x", u"SetHex(0x10)", 0, "none", u"0x010"},
      // Forty digits: the whole number reduced to 32 bits as ints wrap.
      {u"x", u"SetHex(1234567890123456789012345678901234567890)", 0, "none", u"0x0CE3F0AD2"},
      // Texts are no number: the variable keeps its text.
      {u"x", u"SetHex(\"FF\")", 6, "none", u"x"},
      {u"x", u"SetHex(\"zz\")", 6, "none", u"x"},
      {u"x", u"SetHex(\"0x10\")", 6, "none", u"x"},
  });
}

TEST_F(ScriptStringMethods, MalformedCallsAndUnknownNames) {
  ExpectCases({
      {u"Hello", u"Length", 6, "none", u"Hello"},
      {u"Hello", u"Left(3", 6, "string \"Hel\"", u"Hello"},
      {u"Hello", u"Size()", 0, "none", u"Hello"},
      {u"Hello", u"left(2)", 0, "none", u"Hello"},
  });
}

}  // namespace
