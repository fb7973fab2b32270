#include <string>
#include <vector>

#include "platform/headless/HeadlessPlatform.h"
#include "script/interpreter/ScriptText.h"
#include "tests/script/recorder/ScriptManagerTesting.h"

namespace {

// The readers that pass over script text, on a manager playing a script
// file of the test, with the boxes recorded by the headless platform.
class ScriptBlockSkippingTest : public ScriptManagerTest {
 protected:
  ScriptBlockSkippingTest() { manager->SetStatementLoop(nullptr); }

  // Plays the lines and reads the first `read` of them.
  void Open(const std::vector<std::u16string>& lines, int read = 1) {
    path = Script("skip.txt", lines);
    ASSERT_EQ(Play(path), kResultSuccess);
    for (int i = 0; i < read; ++i) ASSERT_EQ(manager->ReadNextLine(), kResultSuccess);
  }
  // Reads on to the line of that number.
  void ReadTo(int line) {
    while (manager->GetContext().frame.line < line) ASSERT_EQ(manager->ReadNextLine(), kResultSuccess);
  }
  std::u16string Line() { return std::u16string(manager->GetCurrentLine().View()); }
  int LineNumber() { return manager->GetContext().frame.line; }
  std::vector<platform::headless::ScriptedMessageBoxes::Asked> Boxes() {
    return headless.GetMessageBoxes().GetAsked();
  }
  std::u16string Path() const { return std::u16string(Wide(path).View()); }

  platform::headless::HeadlessPlatform headless{platform::headless::HeadlessPlatform::kSystemClock};
  std::string path;
};

TEST_F(ScriptBlockSkippingTest, ABlockEndWithoutAnOpenBlockIsReportedWithItsLine) {
  Open({u"first", u"second", u"  }  // closes nothing"}, 3);
  EXPECT_EQ(manager->CloseBlock(), kResultCancelled);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"ScriptError");
  EXPECT_EQ(boxes[0].text,
            Path() + u"\r\nLine: 3  String:   }  // closes nothing\r\nUnexpected block end. ");
  EXPECT_EQ(manager->GetMode(), kScriptPlaying) << "the report leaves the mode";
}

TEST_F(ScriptBlockSkippingTest, ClosingABlockGoesBackToALoopOrACallButNotOutOfAPlainBlock) {
  const struct {
    const char* what;
    ScriptFlowState state;
    bool goesBack;
  } cases[] = {
      {"a for loop", kScriptFlowFor, true},
      {"a while loop", kScriptFlowWhile, true},
      {"a call boundary", kScriptFlowCallBoundary, true},
      {"an if that ran", kScriptFlowIfRan, false},
      {"no flow", kScriptFlowNone, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open({u"one", u"two", u"three", u"four } after"}, 2);
    const int64_t lineTwo = manager->GetLinePosition();
    ReadTo(4);
    ScriptCallFrame& frame = manager->GetContext().frame;
    frame.current.flowState = c.state;
    frame.current.resumePosition = lineTwo;
    frame.current.resumeLine = 2;
    ASSERT_EQ(ScriptScopeStack::Push(frame, tCString()), kResultSuccess);
    manager->GetCurrentLine() = u"after";
    EXPECT_EQ(manager->CloseBlock(), kResultSuccess);
    EXPECT_EQ(frame.scopes.GetCount(), 0);
    if (c.goesBack) {
      EXPECT_EQ(Line(), u"");
      ASSERT_EQ(manager->ReadNextLine(), kResultSuccess);
      EXPECT_EQ(Line(), u"two");
      EXPECT_EQ(LineNumber(), 2);
    } else {
      EXPECT_EQ(Line(), u"after");
      EXPECT_EQ(LineNumber(), 4);
    }
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ScriptBlockSkippingTest, ACommentEndsAtItsFirstStarSlashOnThisOrALaterLine) {
  const struct {
    const char* what;
    std::vector<std::u16string> lines;
    std::u16string rest;
    int line;
  } cases[] = {
      {"on one line", {u"/* note */   rest"}, u"rest", 1},
      {"lines later, the lines between skipped whole",
       {u"/* note", u"*/ not yet? no: the first ends it", u"x"}, u"not yet? no: the first ends it", 2},
      {"at the start of a later line", {u"/* a", u"b", u"c", u"*/  d"}, u"d", 4},
      {"a star ending one line and a slash beginning the next",
       {u"/* a *", u"/ b */ c"}, u"c", 2},
      {"text after the comment even when it begins another",
       {u"/* a */ // b"}, u"// b", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.lines);
    ASSERT_TRUE(BeginsWithText(manager->GetCurrentLine(), u"/*"));
    manager->GetCurrentLine().Delete(0, 2);
    EXPECT_EQ(manager->SkipBlockComment(), kResultSuccess);
    EXPECT_EQ(Line(), c.rest);
    EXPECT_EQ(LineNumber(), c.line);
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ScriptBlockSkippingTest, ACommentLeftOpenIsReportedAtTheLineWhereItBegan) {
  Open({u"Wait: 1", u"  /* begins here", u"never", u"closed"}, 2);
  EXPECT_EQ(manager->RunStatements(), kResultCancelled);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Script Error");
  EXPECT_EQ(boxes[0].text, Path() + u"\r\nLine: 2  String:   /* begins here\r\n"
                                    u"Comment block '/*' not closed with '*/'");
  EXPECT_EQ(manager->GetMode(), kScriptIdle);
}

TEST_F(ScriptBlockSkippingTest, SpaceAndCommentsArePassedOverToTheNextText) {
  Open({u"   ", u"\t// a note", u"", u"  /* one */ // two", u"three"});
  EXPECT_EQ(manager->SkipSpaceAndComments(), kResultSuccess);
  EXPECT_EQ(Line(), u"// two") << "the text after a comment, even a comment";
  manager->GetCurrentLine() = u"/* not here */ x";
  EXPECT_EQ(manager->SkipSpaceAndComments(), kResultSuccess);
  EXPECT_EQ(Line(), u"/* not here */ x") << "a comment at the front is the caller's";
}

TEST_F(ScriptBlockSkippingTest, ABracedBlockEndsAtItsMatchingBrace) {
  const struct {
    const char* what;
    std::vector<std::u16string> lines;
    std::u16string rest;
    int line;
  } cases[] = {
      {"a brace in a quoted text", {u"{ say(\"}\") }  after"}, u"after", 1},
      {"an escaped quote inside the text", {u"{ say(\"\\\" }\") } after"}, u"after", 1},
      {"braces after a line comment", {u"{ // } {", u"} after"}, u"after", 2},
      {"braces in a comment on the line", {u"{ /* } */ } after"}, u"after", 1},
      {"braces in a comment over lines", {u"{ /* }", u"} */ } after"}, u"after", 2},
      {"a brace right after a comment", {u"{ /* c */} after"}, u"after", 1},
      {"nesting on one line", {u"{ { inner } { } } after"}, u"after", 1},
      {"nesting over lines", {u"{", u"  if (a) {", u"  }", u"}", u"after"}, u"", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.lines);
    EXPECT_EQ(manager->SkipBracedBlock(0), kResultSuccess);
    EXPECT_EQ(Line(), c.rest);
    EXPECT_EQ(LineNumber(), c.line);
  }
  EXPECT_TRUE(Boxes().empty());

  Open({u"x = 1;"});
  EXPECT_EQ(manager->SkipBracedBlock(0), kResultBadParameter) << "no block ahead";
}

TEST_F(ScriptBlockSkippingTest, ABlockLeftOpenIsReportedAtTheLineWhereTheSkipBegan) {
  Open({u"while (1) {", u"  a;", u"  { b; }", u"// the end"});
  manager->GetCurrentLine() = u"";
  EXPECT_EQ(manager->SkipBracedBlock(1), kResultCancelled);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Script Error");
  EXPECT_EQ(boxes[0].text,
            Path() + u"\r\nLine: 1  String: while (1) {\r\nBlock '{' not closed with '}'");
  EXPECT_EQ(manager->GetMode(), kScriptIdle);
}

TEST_F(ScriptBlockSkippingTest, AFailedAssertAsksWhetherToGoOn) {
  for (const int answer : {platform::kMessageBoxAnswerYes, platform::kMessageBoxAnswerNo}) {
    SCOPED_TRACE(answer);
    Open({u"Assert(1 == 2)"});
    headless.GetMessageBoxes().ScriptAnswer(answer);
    EXPECT_EQ(manager->ReportAssertFailure(), kResultSuccess);
    const auto box = Boxes().back();
    EXPECT_EQ(box.caption, u"Debug 'Assert' failed");
    EXPECT_EQ(box.text, Path() + u"\r\nLine: 1  String: Assert(1 == 2)\r\n\r\n"
                                 u"Would you like to keep running the script?");
    EXPECT_EQ(box.style, platform::kMessageBoxYesNo);
    EXPECT_EQ(manager->GetMode(),
              answer == platform::kMessageBoxAnswerYes ? kScriptPlaying : kScriptIdle);
  }
}

}  // namespace
