/*
 * Plays short scripts and checks how the manager skips a statement, parses a declaration and binds
 * the arguments of a call. The line tests drive it by hand: Open plays a file and reads one line,
 * a test calls one parsing method, and Rest shows what that call left unread. The last two tests
 * let whole programs run and judge them by their global variables or by the message box they
 * raise.
 */
#include <string>
#include <vector>

#include "script/interpreter/ScriptText.h"
#include "script/values/ScriptFuncList.h"
#include "tests/script/interpreter/ScriptProgramTesting.h"

namespace {

// The statement at the front of the first line of a script, read with the
// rest of the script behind it.
class ScriptLineTest : public ScriptProgramTest {
 protected:
  // A failed ASSERT returns from Open only, so the calling test still runs on with whatever line
  // the manager holds.
  void Open(const std::vector<std::u16string>& lines) {
    ASSERT_EQ(Play(Script("lines.txt", lines)), kResultSuccess);
    ASSERT_EQ(manager->ReadNextLine(), kResultSuccess);
  }
  std::u16string Rest() { return std::u16string(manager->GetCurrentLine().View()); }
};

struct SkipCase {
  const char16_t* text;
  // With 1 a ")" that has no "(" in the statement ends the skip and stays in the line; with 0 it
  // is passed over like other text, up to the ";".
  int parenthesisMode;
  int result;
  std::u16string rest;
};

TEST_F(ScriptLineTest, SkippingAStatementStopsAtItsEndOnly) {
  // Separators inside quotes, comments or nested blocks do not count, and the blanks after the end
  // go too. The row with result 6 gets its line back whole.
  const SkipCase cases[] = {
      {u"x = \"a;b\\\";c\"; y = 2;", 0, 0, u"y = 2;"},
      {u"a = 1 /* note */; b = 2;", 0, 0, u"b = 2;"},
      {u"{ a = 1; { b; } } b = 2;", 0, 0, u"b = 2;"},
      {u"a = {1, 2};", 0, 6, u"a = {1, 2};"},
      {u"i = i + (1)) x = 0;", 1, 0, u") x = 0;"},
      {u"i = i + (1)) x = 0;", 0, 0, u""},
      {u"f(\")\") ) y", 1, 0, u") y"},
      {u"x = 1 // note; y", 0, 0, u""},
      {u"x = 1", 0, 0, u""},
  };
  for (const SkipCase& c : cases) {
    SCOPED_TRACE(tCString(c.text).ToNarrow());
    Open({c.text});
    EXPECT_EQ(manager->SkipStatement(c.parenthesisMode), c.result);
    EXPECT_EQ(Rest(), c.rest);
  }
}

TEST_F(ScriptLineTest, SkippingReadsFurtherLinesForABlockOrAStatementAhead) {
  Open({u"   // nothing here", u"", u"{ a = 1;", u"  /* } */ b = \"}\";", u"}  c = 3;"});
  // Throws away the line that Open read, so the skip has to fetch lines itself. The "}" in the
  // comment and the one in the string must not close the block.
  manager->GetCurrentLine().Empty();
  EXPECT_EQ(manager->SkipStatement(0), kResultSuccess);
  EXPECT_EQ(Rest(), u"c = 3;");
  EXPECT_EQ(manager->GetContext().frame.line, 5);
}

struct DeclarationCase {
  const char* what;
  // Decides how "calc(" is taken: 0 tries it as a function head, -1 declares a plain variable and
  // leaves the bracket.
  int blockId;
  const char16_t* text;  // after the keyword "int "
  int result;
  std::u16string rest;
  const char16_t* declared;  // the variable made, if any
};

TEST_F(ScriptLineTest, ADeclarationDeclaresOneNameAndLeavesTheRest) {
  const DeclarationCase cases[] = {
      {"a plain name", 0, u"count;", 0, u";", u"count"},
      {"only the first of a list", 0, u"x = 1, y = 2;", 0, u", y = 2;", u"x"},
      {"an array's size left for the loop", 0, u"marks[10];", 0, u"[10];", u"marks"},
      {"no function inside a block", -1, u"calc(int a)", 0, u"(int a)", u"calc"},
      {"a head without its )", 0, u"calc(int a", 6, u"calc(int a", nullptr},
  };
  for (const DeclarationCase& c : cases) {
    SCOPED_TRACE(c.what);
    Open({std::u16string(u"int ") + c.text});
    manager->SetCurrentBlockId(c.blockId);
    ConsumeScriptPrefix(manager->GetCurrentLine(), u"int ");
    EXPECT_EQ(manager->ParseDeclaration(kScriptVarInt, nullptr), c.result);
    EXPECT_EQ(Rest(), c.rest);
    if (c.declared) {
      EXPECT_NE(manager->GetContext().frame.current.variables.Find(tCString(c.declared)), nullptr);
    }
  }
}

TEST_F(ScriptLineTest, AFunctionHeadRecordsWhereItsParametersBegin) {
  Open({u"void blend(int a, real b)", u"{", u"  x = 1;", u"}", u"Wait: 1"});
  ConsumeScriptPrefix(manager->GetCurrentLine(), u"void ");
  EXPECT_EQ(manager->ParseDeclaration(kScriptVarNone, nullptr), kResultSuccess);
  EXPECT_EQ(manager->GetContext().frame.line, 4) << "the body passed over";
  const CScriptFuncList& functions = manager->GetContext().functions;
  // The index found is used to subscript GetItems below, hence the ASSERT.
  ASSERT_EQ(functions.FindByName(u"blend"), 0);
  const CScriptVarDef::CFunction& blend = *functions.GetItems()[0];
  EXPECT_EQ(blend.returnType, kScriptVarNone);
  EXPECT_EQ(blend.line, 1);
  // After the byte order mark, "void blend" is ten characters.
  EXPECT_EQ(blend.position, 2 + 2 * 10);
}

TEST_F(ScriptProgramTest, ParametersTakeTheirArgumentsOrTheirOwnInitialiser) {
  // The initialiser wins over the argument, so a is 5 and not 1. It still uses up its place: c
  // gets the third argument, 3, and the surplus 4 is ignored.
  PlayProgram({u"int global_a = 0;", u"real global_b = 0;", u"int global_c = 0;",
               u"void set(int a = 5, real b, int c) {", u"  global_a = a;", u"  global_b = b;",
               u"  global_c = c;", u"}", u"set(1, 2.5, 3, 4);"});
  EXPECT_TRUE(Resting());
  EXPECT_EQ(Global(u"global_a"), 5);
  EXPECT_EQ(Global(u"global_c"), 3);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ScriptProgramTest, AParameterListOverTwoLinesFailsAtItsDefinition) {
  PlayProgram({u"void split(int a,", u"           int b) {", u"}"});
  EXPECT_EQ(manager->GetMode(), kScriptPlaybackPaused);
  ASSERT_EQ(Captions(), std::vector<std::u16string>{u"ScriptError"});
  EXPECT_NE(boxes.boxes.back().text.find(u"Line: 1 "), std::u16string::npos);
}

}  // namespace
