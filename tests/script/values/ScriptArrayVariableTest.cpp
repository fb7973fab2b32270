// Arrays as scripts use them: declarations, brace lists, elements read and
// changed by subscript, whole-array operators and the seven methods, played
// by the real statement loop. Each case leaves its findings in int globals.
#include <string>
#include <utility>
#include <vector>

#include "tests/script/interpreter/ScriptProgramTesting.h"

namespace {

// One program and the int globals it must leave behind. Several findings are often packed into one
// number, such as size * 10 + element, so a wrong digit tells which part failed.
struct ArrayCase {
  const char* what;
  std::vector<std::u16string> lines;
  std::vector<std::pair<const char16_t*, int>> globals;
};


class ScriptArrays : public ScriptProgramTest {
 protected:
  // For programs that must run to their end: the manager has to be at rest, each global must hold
  // its value, and no message box may have been shown.
  void ExpectCases(const std::vector<ArrayCase>& cases) {
    for (const ArrayCase& c : cases) {
      SCOPED_TRACE(c.what);
      PlayProgram(c.lines);
      EXPECT_TRUE(Resting()) << "mode " << manager->GetMode();
      for (const auto& [name, value] : c.globals)
        EXPECT_EQ(Global(name), value) << tCString(name).ToNarrow();
      EXPECT_EQ(Captions(), std::vector<std::u16string>{});
      // Reports the text of each unexpected box, since the captions alone would not say what went
      // wrong.
      for (const auto& box : boxes.boxes) ADD_FAILURE() << tCString(box.text.c_str()).ToNarrow();
    }
  }

  // The program stops at a script error; the boxes shown, in order.
  void ExpectFailure(const char* what, std::vector<std::u16string> lines,
                     const std::vector<std::u16string>& captions, const std::u16string& detail) {
    SCOPED_TRACE(what);
    PlayProgram(std::move(lines));
    // A script error leaves playback paused, which tells a stopped program from one that ran to
    // its end.
    EXPECT_EQ(manager->GetMode(), kScriptPlaybackPaused);
    EXPECT_EQ(Captions(), captions);
    // With an empty detail only the captions are compared. Otherwise the detail must be part of
    // the first box's text, and the ASSERT guards the access to that box.
    if (!detail.empty()) {
      ASSERT_FALSE(boxes.boxes.empty());
      EXPECT_NE(boxes.boxes.front().text.find(detail), std::u16string::npos)
          << tCString(boxes.boxes.front().text.c_str()).ToNarrow();
    }
  }
};

// Commas and spaces both separate list values, and a list may run over several lines with comments
// between. A space does not separate where an operator can join the values: {1 -1} gives the
// single element 0. Flags turn any nonzero number into true, so {true, 0, 5} reads back as 1, 0,
// 1. After b = a, setting a[0] to 9 leaves b[0] at 1, so the elements are copied and not shared.
TEST_F(ScriptArrays, DeclarationsAndBraceListsOfEveryKind) {
  // In the first case the four sizes 2, 3, 2 and 3 add up to 10, and r2[1] * 2 is 2.5 * 2 = 5. In
  // the second, three elements and an empty list give 3 * 10 + 0 = 30.
  ExpectCases({
      {"each kind empty, then from a brace list",
       {u"realarray r;", u"intarray i;", u"stringarray s;", u"flagarray f;",
        u"int global_empty = r.GetSize() + i.GetSize() + s.GetSize() + f.GetSize();",
        u"realarray r2 = {1.5, 2.5};", u"intarray i2 = {1 2 3};",
        u"stringarray s2 = {\"a\", \"bc\"};", u"flagarray f2 = {true, 0, 5};",
        u"int global_r = r2[1] * 2;", u"int global_i = i2[0] + i2[1] + i2[2];",
        u"int global_s = s2[1] == \"bc\";", u"int global_f0 = f2[0];", u"int global_f1 = f2[1];",
        u"int global_f2 = f2[2];",
        u"int global_count = r2.GetSize() + i2.GetSize() + s2.GetSize() + f2.GetSize();"},
       {{u"global_empty", 0}, {u"global_r", 5}, {u"global_i", 6}, {u"global_s", 1},
        {u"global_f0", 1}, {u"global_f1", 0}, {u"global_f2", 1}, {u"global_count", 10}}},
      {"a brace list over three lines with a comment, and an empty one",
       {u"intarray a = {1, // first", u"  2,", u"  3};", u"intarray e = {};",
        u"int global_n = a.GetSize() * 10 + e.GetSize();", u"int global_last = a[2];"},
       {{u"global_n", 30}, {u"global_last", 3}}},
      {"1 and -1 apart by a space are one subtraction",
       {u"intarray a = {1 -1};", u"int global_n = a.GetSize();", u"int global_v = a[0];"},
       {{u"global_n", 1}, {u"global_v", 0}}},
      {"an initialiser naming an array of the same kind copies it",
       {u"realarray a = {1, 2};", u"realarray b = a;", u"a[0] = 9;",
        u"int global_b = b[0];", u"int global_a = a[0];"},
       {{u"global_b", 1}, {u"global_a", 9}}},
  });
}

// An element follows the rules of its kind. The real one goes from 5 over 7 and 14 to 15 and is
// then set to 2. The int one wraps from 2147483647 to the lowest int on ++ and drops the fraction
// of 2.7. A string element takes += with a number by appending its text, so "a" becomes "a5".
TEST_F(ScriptArrays, ElementsChangeAsScalarsOfTheirKind) {
  // For whole arrays, a + b gives {1, 2, 3}, hence 3 * 10 + 3 = 33, and leaves a with two
  // elements. In a += a the array is source and target at once and must end with four elements,
  // not grow without end. String arrays compare with case, so {"a"} and {"A"} differ. The lowest
  // int is spelled as a subtraction because 2147483648 does not fit an int literal.
  ExpectCases({
      {"a real element under +=, *=, ++ and =",
       {u"realarray a = {0, 5};", u"a[1] += 2;", u"int global_add = a[1];", u"a[1] *= 2;",
        u"int global_mul = a[1];", u"a[1]++;", u"int global_inc = a[1];", u"a[1] = 2;",
        u"int global_set = a[1];"},
       {{u"global_add", 7}, {u"global_mul", 14}, {u"global_inc", 15}, {u"global_set", 2}}},
      {"an int element wraps as an int does",
       {u"intarray a = {2147483647, 0};", u"a[0]++;", u"a[1]--;", u"int global_lo = a[0];",
        u"int global_m = a[1];", u"a[1] = 2.7;", u"int global_t = a[1];"},
       {{u"global_lo", -2147483647 - 1}, {u"global_m", -1}, {u"global_t", 2}}},
      {"string and flag elements take their kind's assignments",
       {u"stringarray s = {\"a\"};", u"s[0] += 5;", u"int global_s = s[0] == \"a5\";",
        u"flagarray f = {0};", u"f[0] = 3 > 2;", u"int global_f = f[0];"},
       {{u"global_s", 1}, {u"global_f", 1}}},
      {"whole arrays: + appends, == compares, += doubles itself",
       {u"realarray a = {1, 2};", u"realarray b = {3};", u"realarray c = a + b;",
        u"int global_c = c.GetSize() * 10 + c[2];", u"int global_a = a.GetSize();",
        u"int global_same = a == a;", u"int global_eq = a == b;", u"int global_ne = a != b;", u"a += a;",
        u"int global_doubled = a.GetSize();", u"stringarray s = {\"a\"};",
        u"stringarray t = {\"A\"};", u"int global_case = s == t;"},
       {{u"global_c", 33}, {u"global_a", 2}, {u"global_same", 1}, {u"global_eq", 0}, {u"global_ne", 1}, {u"global_doubled", 4},
        {u"global_case", 0}}},
  });
}

// Subscript errors show two boxes, first "Error." with the details and then "ScriptError" as the
// program stops. The refusals by kind or by statement form further down show only the second.
TEST_F(ScriptArrays, SubscriptsOutsideTheArrayAreToldAndChangeNothing) {
  ExpectFailure("a read one past the end", {u"realarray a = {1, 2, 3};", u"int global_r = a[3];"},
                {u"Error.", u"ScriptError"}, u"a: Array out of bounds. Index = 3");
  // A read reports the index as a signed number, so -1 stays -1.
  ExpectFailure("a read at -1", {u"realarray a = {1, 2, 3};", u"int global_r = a[-1];"},
                {u"Error.", u"ScriptError"}, u"a: Array out of bounds. Index = -1");
  ExpectFailure("an assignment one past the end", {u"realarray a = {1, 2, 3};", u"a[3] = 1;"},
                {u"Error.", u"ScriptError"}, u"a: Bad array subscript: 3");
  // An assignment reports the index as an unsigned 32-bit number, so -1 appears as 4294967295. The
  // two texts differ on purpose here and must be changed together with the messages.
  ExpectFailure("an assignment at -1", {u"intarray a = {1};", u"a[-1] = 1;"},
                {u"Error.", u"ScriptError"}, u"a: Bad array subscript: 4294967295");
  ExpectFailure("++ on a string element", {u"stringarray a = {\"x\"};", u"a[0]++;"},
                {u"ScriptError"}, u"");
  // The same + is valid inside an expression; as a statement of its own, without an assignment, it
  // stops the program.
  ExpectFailure("+ on an element without assigning", {u"intarray a = {1};", u"a[0] + 1;"},
                {u"ScriptError"}, u"");
  // Copying by initialiser needs the same kind on both sides. Elements are not converted, although
  // a single int can be assigned to a real.
  ExpectFailure("an array of another kind", {u"realarray a = {1};", u"intarray b = {1};",
                                             u"realarray c = b;"},
                {u"ScriptError"}, u"");
  ExpectFailure("+ between an array and an int", {u"realarray a = {1};", u"realarray c = a + 1;"},
                {u"ScriptError"}, u"");
}

// SetSize fills new places with an empty string or 0 and keeps the elements that still fit. Add
// takes a value or a whole array: {1} with 2 and {3, 4} becomes {1, 2, 3, 4}, hence 4 * 10 + 4 =
// 44, and Copy then replaces all of it, giving 2 * 10 + 3 = 23. InsertAt past the end fills the
// gap with zeros: 9 put at 5 into {7, 8} gives six elements with a[3] = 0, hence 690.
TEST_F(ScriptArrays, TheMethodsAtTheirEdges) {
  // RemoveAt ignores an index outside the array and a count of zero or less, and cuts a count that
  // is too large: RemoveAt(1, 10) on three elements leaves {1}, hence 11. Move takes the element
  // out and puts it in at the new place, so Move(0, 2) turns 1, 2, 3 into 2, 3, 1. Indices outside
  // are clamped: Move(-5, 10) acts as Move(0, 2), and on an empty array nothing happens. A 7 added
  // to a flag array reads back as 1.
  ExpectCases({
      {"SetSize grows with empty elements and shrinks to nothing",
       {u"stringarray s = {\"a\", \"b\", \"c\"};", u"s.SetSize(5);",
        u"int global_grown = s.GetSize();", u"int global_blank = s[4] == \"\";", u"s.SetSize(1);",
        u"int global_kept = s[0] == \"a\";", u"s.SetSize(0);", u"int global_none = s.GetSize();",
        u"intarray i;", u"i.SetSize(3);", u"int global_zero = i[2];"},
       {{u"global_grown", 5}, {u"global_blank", 1}, {u"global_kept", 1}, {u"global_none", 0}, {u"global_zero", 0}}},
      {"Add of a value and of an array, Copy of an array",
       {u"realarray a = {1};", u"a.Add(2);", u"realarray b = {3, 4};", u"a.Add(b);",
        u"int global_a = a.GetSize() * 10 + a[3];", u"a.Copy(b);",
        u"int global_copy = a.GetSize() * 10 + a[0];"},
       {{u"global_a", 44}, {u"global_copy", 23}}},
      {"InsertAt at the start, at the end and past it",
       {u"intarray a;", u"a.InsertAt(0, 7);", u"int global_one = a.GetSize() * 10 + a[0];",
        u"a.InsertAt(1, 8);", u"a.InsertAt(5, 9);",
        u"int global_past = a.GetSize() * 100 + a[5] * 10 + a[3];"},
       {{u"global_one", 17}, {u"global_past", 690}}},
      {"RemoveAt of the last, of a clipped count, and of nothing",
       {u"intarray a = {1, 2, 3, 4};", u"a.RemoveAt(3);", u"int global_last = a.GetSize();",
        u"a.RemoveAt(-1); a.RemoveAt(3); a.RemoveAt(0, 0); a.RemoveAt(0, -2);",
        u"int global_kept = a.GetSize();", u"a.RemoveAt(1, 10);",
        u"int global_one = a.GetSize() * 10 + a[0];"},
       {{u"global_last", 3}, {u"global_kept", 3}, {u"global_one", 11}}},
      {"Move forwards, backwards and from outside",
       {u"intarray a = {1, 2, 3};", u"a.Move(0, 2);",
        u"int global_fwd = a[0] * 100 + a[1] * 10 + a[2];", u"a.Move(2, 0);",
        u"int global_back = a[0] * 100 + a[1] * 10 + a[2];", u"a.Move(-5, 10);",
        u"int global_clamped = a[0] * 100 + a[1] * 10 + a[2];", u"intarray e;",
        u"e.Move(0, 1);", u"int global_empty = e.GetSize();"},
       {{u"global_fwd", 231}, {u"global_back", 123}, {u"global_clamped", 231},
        {u"global_empty", 0}}},
      {"a flag array through the int array's methods",
       {u"flagarray f = {true, false};", u"flagarray g;", u"g.Copy(f);", u"g.Add(7);",
        u"int global_n = g.GetSize();", u"int global_first = g[0];", u"int global_added = g[2];"},
       {{u"global_n", 3}, {u"global_first", 1}, {u"global_added", 1}}},
  });
}

// The bound is 16777216 elements, or 2 to the power of 24. One more is refused, and the last case
// shows that the bound itself is still allowed.
TEST_F(ScriptArrays, SizesBeyondTheBoundAreRefusedBeforeMemoryIsTaken) {
  ExpectFailure("SetSize beyond the bound", {u"intarray a;", u"a.SetSize(16777217);"},
                {u"ScriptError"}, u"");
  // A negative size stops the program; it is not taken as zero.
  ExpectFailure("a negative SetSize", {u"intarray a = {1};", u"a.SetSize(-1);"},
                {u"ScriptError"}, u"");
  // The gap would have to be filled up to index 2000000000, so the size that results is what must
  // be checked, not just the index's sign.
  ExpectFailure("InsertAt far past the end", {u"intarray a;", u"a.InsertAt(2000000000, 1);"},
                {u"ScriptError"}, u"");
  ExpectFailure("a negative InsertAt", {u"intarray a;", u"a.InsertAt(-1, 1);"},
                {u"ScriptError"}, u"");
  // Here the method itself names the reason in a first box, unlike the size errors above.
  ExpectFailure("Copy from another kind", {u"realarray a = {1};", u"intarray b;", u"a.Copy(b);"},
                {u"Error.", u"ScriptError"}, u"Arrays of different types");
  ExpectFailure("GetSize with an argument", {u"intarray a;", u"int global_n = a.GetSize(1);"},
                {u"ScriptError"}, u"");
  ExpectCases({{"SetSize up to the bound itself",
                {u"flagarray a;", u"a.SetSize(16777216);", u"int global_n = a.GetSize();"},
                {{u"global_n", 16777216}}}});
}

}  // namespace
