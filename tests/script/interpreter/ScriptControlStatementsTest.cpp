/*
 * Plays short script programs through the script manager and checks how the run stands afterwards:
 * the mode, the script's globals, the message boxes and the call stack. Three outcomes are kept
 * apart. A program that reaches its end rests with its globals still readable, a statement that
 * cannot run pauses playback and shows an error box with a line number, and exit stops the run and
 * clears the globals. Some tests play a whole program through PlayProgram, others tick the manager
 * by hand to see what one step does. Tests that swap the manager's host put the fixture's own back
 * at the end.
 */
#include <string>
#include <utility>
#include <vector>

#include "tests/script/interpreter/ScriptProgramTesting.h"

namespace {

// A program and the globals it must leave behind. The first field only labels the failing case in
// the test's output.
struct ProgramCase {
  const char* what;
  std::vector<std::u16string> lines;
  std::vector<std::pair<const char16_t*, int>> globals;
};

// Each program writes its outcome into globals, since those can still be read when the run rests.
// Counters such as global_reads and global_marks also show how often a condition or function was
// evaluated, which the final result alone would hide.
TEST_F(ScriptProgramTest, ProgramsRunToTheirEndWithTheValuesTheirStatementsLeave) {
  // Some of the sums traced. The loop with three passes tests its condition at 0, 1, 2 and 3,
  // hence four reads, and adds 0 + 1 + 2 = 3. Skipping 2 in the for leaves 0 + 1 + 3 + 4 = 8; in
  // the while, which counts first, it leaves 1 + 3 + 4 + 5 = 13. In the last program add(2, 3)
  // gives 6 and the second call adds 1 * 4, as the stray 5 counts for nothing, so 10 * 10 = 100.
  const ProgramCase cases[] = {
      {"an if, else if, else chain running its second branch",
       {u"int global_n = 2;", u"int global_r = 0;", u"if (global_n == 1) {", u"  global_r = 1;",
        u"} else if (global_n == 2) {", u"  global_r = 2;", u"} else {", u"  global_r = 3;", u"}"},
       {{u"global_r", 2}}},
      {"later branches skipped, a skipped else if's condition still read",
       {u"int global_marks = 0;", u"int mark(int v) {", u"  global_marks = global_marks + 1;",
        u"  return v;", u"}", u"int global_r = 0;",
        u"if (1) global_r = 1; else if (mark(1)) global_r = 2; else global_r = 3;"},
       {{u"global_r", 1}, {u"global_marks", 1}}},
      {"a name that begins with if after an else that runs",
       {u"int ifCount = 0;", u"int global_r = 0;", u"if (0) global_r = 1; else ifCount = 5;",
        u"global_r = ifCount;"},
       {{u"global_r", 5}}},
      {"a braced for of three passes reading its head four times",
       {u"int global_reads = 0;", u"int global_sum = 0;", u"int global_i = 0;",
        u"flag count(flag v) {", u"  global_reads++;", u"  return v;", u"}",
        u"for (global_i = 0; count(global_i < 3); global_i++) {",
        u"  global_sum = global_sum + global_i;", u"}"},
       {{u"global_reads", 4}, {u"global_sum", 3}, {u"global_i", 3}}},
      {"continue in a for runs the increment",
       {u"int global_sum = 0;", u"int global_i = 0;",
        u"for (global_i = 0; global_i < 5; global_i++) {", u"  if (global_i == 2) { continue; }",
        u"  global_sum = global_sum + global_i;", u"}"},
       {{u"global_sum", 8}, {u"global_i", 5}}},
      {"continue in a while tests the condition alone",
       {u"int global_j = 0;", u"int global_w = 0;", u"while (global_j < 5) {", u"  global_j++;",
        u"  if (global_j == 2) { continue; }", u"  global_w = global_w + global_j;", u"}"},
       {{u"global_w", 13}, {u"global_j", 5}}},
      {"break out of two nested blocks, without the increment",
       {u"int global_k = 0;", u"for (global_k = 0; global_k < 10; global_k++) {", u"  {",
        u"    if (global_k == 3) { break; }", u"  }", u"}"},
       {{u"global_k", 3}}},
      {"one-statement bodies on the head's line, after other statements and before trailing "
       "blanks",
       {u"int global_s = 0;", u"int global_m = 0;", u"int global_t = 0;",
        u"for (global_m = 0; global_m < 4; global_m++) global_s = global_s + 2;",
        u"global_t = 10; while (global_t > 7) global_t--;",
        u"int global_u = 0; while (global_u < 3) global_u++;   "},
       {{u"global_s", 8}, {u"global_m", 4}, {u"global_t", 7}, {u"global_u", 3}}},
      {"break and continue as a head's one statement",
       {u"int global_q = 0;", u"int global_after = 0;", u"while (1) break;",
        u"for (global_q = 0; global_q < 5; global_q++) continue;", u"global_after = 1;"},
       {{u"global_q", 5}, {u"global_after", 1}}},
      {"a wait as a one-statement body ends no step",
       {u"int global_v = 0;", u"for (global_v = 0; global_v < 3; global_v++) Wait: 5"},
       {{u"global_v", 3}}},
      {"return with a value and without one",
       {u"int global_r1 = 0;", u"int global_r2 = 0;", u"int five() {", u"  return 5;",
        u"  global_r2 = 99;", u"}", u"void setTwo() {", u"  global_r2 = 2;", u"  return;",
        u"  global_r2 = 98;", u"}", u"global_r1 = five() + 1;", u"setTwo();"},
       {{u"global_r1", 6}, {u"global_r2", 2}}},
      {"recursion: the factorial of 10",
       {u"int fact(int n) {", u"  if (n <= 1) return 1;", u"  return n * fact(n - 1);", u"}",
        u"int global_f = 0;", u"global_f = fact(10);"},
       {{u"global_f", 3628800}}},
      {"globals shared across functions, the caller's locals not seen",
       {u"int global_g = 1;", u"int global_h = 0;", u"int global_c = 0;", u"int local = 7;",
        u"void bump(int by) {", u"  int local = 100;", u"  global_h = local + by;",
        u"  global_g = global_g + 10;", u"}", u"bump(5); bump(0);", u"global_c = local;"},
       {{u"global_g", 21}, {u"global_h", 100}, {u"global_c", 7}}},
      {"a variable and a function of the same name: the variable",
       {u"int global_z = 0;", u"int global_z2 = 0;", u"int same() {", u"  global_z = 50;",
        u"  return 1;", u"}", u"int same = 4;", u"same = 9;", u"global_z2 = same;"},
       {{u"global_z", 0}, {u"global_z2", 9}}},
      {"a call statement inside a loop's one-statement body runs to its end",
       {u"int global_calls = 0;", u"void tally() {", u"  global_calls++;", u"}",
        u"int i = 0;", u"for (i = 0; i < 3; i++) tally();", u"if (1) tally(); else tally();"},
       {{u"global_calls", 4}}},
      {"a call statement inside a function called from an expression keeps its value's place",
       {u"int global_calls = 0;", u"void tally() {", u"  global_calls++;", u"}",
        u"int seven() {", u"  tally();", u"  return 7;", u"}", u"int global_r = 0;",
        u"global_r = seven() + seven();"},
       {{u"global_r", 14}, {u"global_calls", 2}}},
      {"a function entered from a call statement returns to the rest of its line",
       {u"int global_x = 0;", u"void add(int a, int b) {", u"  global_x = global_x + a * b;",
        u"}", u"add(2, 3); add(1, 4 5); global_x = global_x * 10;"},
       {{u"global_x", 100}}},
  };
  for (const ProgramCase& c : cases) {
    SCOPED_TRACE(c.what);
    PlayProgram(c.lines);
    // Checked ahead of the values, so a program that got stuck or failed is reported with its mode
    // and not just by odd numbers.
    EXPECT_TRUE(Resting()) << "mode " << manager->GetMode();
    for (const auto& [name, value] : c.globals)
      EXPECT_EQ(Global(name), value) << tCString(name).ToNarrow();
    // No box may have appeared on the way. A complaint would count as a failure even if the
    // globals came out right.
    EXPECT_EQ(Captions(), std::vector<std::u16string>{});
  }
}

struct FailureCase {
  const char* what;
  std::vector<std::u16string> lines;
  int line;  // the line the script error names
  // The captions of all boxes in the order shown. Where an "Error." comes first, a reader has
  // already reported its own reason before the run reports the script error.
  std::vector<std::u16string> captions;
};

TEST_F(ScriptProgramTest, StatementsThatCannotRunStopTheRunWithAScriptError) {
  const FailureCase cases[] = {
      {"an else without an if", {u"int global_r = 1;", u"else global_r = 2;"}, 2,
       {u"ScriptError"}},
      {"an else after a statement that is no if",
       {u"int global_r = 1;", u"if (1) { global_r = 2; }", u"global_r = 3;", u"else { }"}, 4,
       {u"ScriptError"}},
      {"a name beginning with if after an else that is skipped is read as else if",
       {u"int ifCount = 0;", u"if (1) ifCount = 1; else ifCount = 7;"}, 2,
       {u"Error.", u"ScriptError"}},
      {"a function without a value used in an expression",
       {u"int global_r = 0;", u"int noValue() {", u"  return;", u"}", u"global_r = noValue();"},
       5, {u"ScriptError"}},
      {"a function whose body ends without return while its caller needs a value",
       {u"int global_r = 0;", u"int noReturn() {", u"  global_r = 1;", u"}",
        u"global_r = noReturn();"},
       4, {u"ScriptError"}},
      {"a function does not see its caller's locals",
       {u"int local = 7;", u"int peek() {", u"  return local;", u"}", u"int global_r = peek();"},
       3, {u"Error.", u"ScriptError"}},
      {"break in a function without a loop of its own stops at its call",
       {u"int global_r = 0;", u"void leave() {", u"  break;", u"}", u"while (1) {",
        u"  global_r++;", u"  leave();", u"}"},
       3, {u"ScriptError"}},
      {"return outside a function", {u"return 5;"}, 1, {u"ScriptError"}},
      {"recursion through an expression ends at the nesting limit",
       {u"int down(int n) {", u"  return down(n + 1);", u"}", u"int global_r = down(0);"}, 2,
       {u"ScriptError"}},
      {"a call with too few arguments",
       {u"void blend(int a, real b) {", u"}", u"blend(1);"}, 3, {u"ScriptError"}},
      {"a call whose arguments are not closed on its line",
       {u"void blend(int a) {", u"}", u"blend(1, 2"}, 3, {u"ScriptError"}},
      {"a file function", {u"file open(string name) {", u"}"}, 1,
       {u"Error.", u"ScriptError"}},
      {"a function defined twice",
       {u"void twice() {", u"}", u"void twice() {", u"}"}, 3, {u"ScriptError"}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    PlayProgram(c.lines);
    // A failure leaves the script paused; only exit or a stop brings the mode to stopped.
    EXPECT_EQ(manager->GetMode(), kScriptPlaybackPaused);
    EXPECT_EQ(Captions(), c.captions);
    // Guards the back() below, which needs at least one box.
    ASSERT_FALSE(boxes.boxes.empty());
    // The script error is the last box in every case, after any box that a reader opened.
    const std::u16string& text = boxes.boxes.back().text;
    const std::u16string named = u"Line: " + std::u16string(Wide(std::to_string(c.line)).View());
    EXPECT_NE(text.find(named + u" "), std::u16string::npos) << tCString(text.c_str()).ToNarrow();
    // A failure deep inside calls must also drop the frames of the functions that were running.
    EXPECT_EQ(manager->GetContext().callStack.GetCount(), 0);
  }
}

// The error of a script nested beyond the readers' limit says so; other
// failures (here one read after such an error) name no reason.
TEST_F(ScriptProgramTest, TheNestingLimitsErrorNamesItsReason) {
  // The reason has to match in full and close the message, line break included.
  const std::u16string reason =
      u"\r\nNested too deeply: more than 256 levels of statements, expressions or comments.";
  std::u16string brackets = u"int global_r = ";
  std::u16string ifs;
  // 300 levels are safely beyond the limit of 256 for both kinds of nesting.
  for (int i = 0; i < 300; ++i) {
    brackets += u"(";
    ifs += u"if (1) ";
  }
  // All 300 brackets are closed again, so the depth is the only thing wrong with the line.
  brackets += u"1" + std::u16string(300, u')') + u";";
  const struct {
    const char* what;
    std::vector<std::u16string> lines;
    // Whether the message must end with the reason.
    bool named;
  } cases[] = {
      {"brackets", {brackets}, true},
      {"statements", {u"int global_r = 0;", ifs + u"global_r = 1;"}, true},
      {"recursion through an expression",
       {u"int down(int n) {", u"  return down(n + 1);", u"}", u"int global_r = down(0);"}, true},
      {"a statement the loop does not know", {u"int global_r = 0;", u"plain words"}, false},
  };
  // The order of the cases matters: the one without a reason comes last, so a reason left over
  // from an earlier run would show up in it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayProgram(c.lines);
    EXPECT_EQ(manager->GetMode(), kScriptPlaybackPaused);
    ASSERT_EQ(Captions(), std::vector<std::u16string>{u"ScriptError"});
    const std::u16string& text = boxes.boxes.back().text;
    // The size is compared first, because the subtraction after it would wrap round for a text
    // shorter than the reason.
    const bool named = text.size() > reason.size() &&
                       text.compare(text.size() - reason.size(), reason.size(), reason) == 0;
    EXPECT_EQ(named, c.named) << tCString(text.c_str()).ToNarrow();
  }
}

TEST_F(ScriptProgramTest, TwoDeclarationsOnOneLineTakeTwoSteps) {
  // Played directly and ticked by hand, because the test is about what a single step gets done.
  ASSERT_EQ(Play(Script("two.txt", {u"int global_a = 1; int global_b = 2;", u"Wait: 999"})),
            kResultSuccess);
  manager->Tick();
  EXPECT_EQ(Global(u"global_a"), 1);
  // -1 is what Global answers for a name that is not declared yet: the first tick ended between
  // the two declarations, although they share a line.
  EXPECT_EQ(Global(u"global_b"), -1);
  manager->Tick();
  EXPECT_EQ(Global(u"global_b"), 2);
}

TEST_F(ScriptProgramTest, ExitEndsTheRunAtOnceFromALoopOrAFunctionInAnExpression) {
  // The first program leaves from a block within a loop. The second exits while an expression
  // still waits for the function's value, and that missing value must not be reported as an error.
  const std::vector<std::u16string> programs[] = {
      {u"int global_e = 0;", u"while (1) {", u"  global_e++;",
       u"  if (global_e == 3) { exit; }", u"}"},
      {u"int quit() {", u"  exit;", u"}", u"int global_e = 1 + quit();"},
  };
  for (const auto& lines : programs) {
    PlayProgram(lines);
    // An ended run is not a resting one: it has stopped, announced its end, and its globals are
    // gone.
    EXPECT_FALSE(Resting());
    EXPECT_EQ(manager->GetMode(), kScriptPlaybackStopped);
    ASSERT_FALSE(Announced().empty());
    EXPECT_EQ(Announced().back(), kScriptRunEnded);
    EXPECT_TRUE(boxes.boxes.empty());
    // This is why the test checks no values of global_e; nothing is left to read.
    EXPECT_EQ(manager->GetGlobals().GetCount(), 0);
  }
}

// Escape held while a function called from an expression spins: the call
// is given up, the statement that made it fails, and the run goes on once
// the key is released.
TEST_F(ScriptProgramTest, EscapeAbandonsAFunctionSpinningInsideAnExpression) {
  struct ImpatientUser : ScriptHostDouble {
    // Escape counts as held from the 1001st to the 1099th question. The first thousand give the
    // program time to reach the endless loop, and the release afterwards lets the next statement
    // run.
    int IsEscapeHeld() override { return ++asked > 1000 && asked < 1100; }
    int asked = 0;
  } user;
  manager->SetHost(&user);
  PlayProgram({u"int spin() {", u"  while (1) { }", u"  return 1;", u"}",
               u"int global_r = spin();", u"global_r = 2;"});
  EXPECT_TRUE(Resting());
  // The value comes from the last line. The declaration that called spin() failed without a box,
  // and the run went on behind it.
  EXPECT_EQ(Global(u"global_r"), 2);
  EXPECT_EQ(manager->GetContext().callStack.GetCount(), 0);
  EXPECT_TRUE(boxes.boxes.empty());
  // The manager keeps a pointer to its host, and user is a local that ends with this test, so the
  // fixture's host has to go back in first.
  manager->SetHost(&host);
}

// A loop that meets no event runs on across ticks: every tick comes back,
// so the program stays responsive. Escape, which the run asks for before
// every statement, is held only long after the ticks here: a step that
// never ended would need it to come back at all.
TEST_F(ScriptProgramTest, ALoopWithoutEventsGivesEveryTickBack) {
  struct PatientUser : ScriptHostDouble {
    // The limit of ten million questions is only a way out for a step that would otherwise never
    // end. Staying below it, as checked further down, proves that the ticks returned on their own.
    int IsEscapeHeld() override { return escapeHeld || ++asked > 10'000'000; }
    int asked = 0;
  } user;
  manager->SetHost(&user);
  // A tick must succeed and leave the script playing; a loop given back halfway is neither an end
  // nor a failure.
  const auto tick = [this] {
    EXPECT_EQ(manager->Tick(), kResultSuccess);
    EXPECT_EQ(manager->GetMode(), kScriptPlaying);
  };
  ASSERT_EQ(Play(Script("spin.txt", {u"while (1) { }"})), kResultSuccess);
  for (int i = 0; i < 20; ++i) tick();
  EXPECT_LT(user.asked, 10'000'000) << "each tick came back by itself";

  // Started while the first loop is still playing. This one counts its passes, which makes
  // progress between ticks visible.
  ASSERT_EQ(Play(Script("count.txt", {u"int global_n = 0;", u"while (1) { global_n++; }"})),
            kResultSuccess);
  tick();
  tick();
  // Taken between ticks, when nothing runs, so it can be compared exactly while Escape is held and
  // again after the release.
  const int counted = Global(u"global_n");
  EXPECT_GT(counted, 0);
  // Held Escape holds the run: ticks come back and nothing runs.
  user.escapeHeld = 1;
  tick();
  tick();
  EXPECT_EQ(Global(u"global_n"), counted);
  user.escapeHeld = 0;
  tick();
  EXPECT_GT(Global(u"global_n"), counted);
  // Stop reaches the run between two ticks.
  EXPECT_EQ(manager->StopAll(), kResultSuccess);
  EXPECT_EQ(manager->GetMode(), kScriptPlaybackStopped);
  // Ticking a stopped manager is allowed and reports success.
  EXPECT_EQ(manager->Tick(), kResultSuccess);
  EXPECT_LT(user.asked, 10'000'000);
  EXPECT_TRUE(boxes.boxes.empty());
  manager->SetHost(&host);
}

// Calls made as statements nest no deeper in the program itself: only the
// call stack's limit holds them.
TEST_F(ScriptProgramTest, TwoHundredAndOneNestedCallStatementsRunAndOneMoreOverflows) {
  // Builds a function that calls itself until the depth reaches the limit. One counter rises on
  // the way in and the other on the way out, so equal counts prove that each call returned and
  // finished its body.
  const auto program = [](const char16_t* limit) {
    return std::vector<std::u16string>{
        u"int global_depth = 0;", u"int global_back = 0;", u"void dive() {",
        u"  global_depth++;", std::u16string(u"  if (global_depth < ") + limit + u") { dive(); }",
        u"  global_back++;", u"}", u"dive();"};
  };
  // With 201 the condition 201 < 201 fails in the 201st call, which therefore makes no further
  // one.
  PlayProgram(program(u"201"));
  EXPECT_TRUE(Resting());
  EXPECT_EQ(Global(u"global_depth"), 201);
  EXPECT_EQ(Global(u"global_back"), 201);
  EXPECT_TRUE(boxes.boxes.empty());

  // The 202nd nested call is the first that the stack cannot take.
  PlayProgram(program(u"202"));
  EXPECT_EQ(manager->GetMode(), kScriptPlaybackPaused);
  // The stack reports its overflow in a box of its own, and the script error follows for the
  // statement that failed.
  ASSERT_EQ(Captions(), (std::vector<std::u16string>{u"Message", u"ScriptError"}));
  EXPECT_EQ(boxes.boxes[0].text, u"Stack overflow");
}

}  // namespace
