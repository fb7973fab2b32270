/*
 * Fixes what the wide string class returns for its edits and also what it does with memory: many
 * tests compare the buffer pointer or the capacity around a step, because those show whether it
 * allocated, reused or gave up a buffer. A test often edits one string step by step, so its lines
 * depend on those above. AllocationFailure objects make memory run out for the block they live in,
 * to see that an operation reports it. Length-prefixed narrow strings and the free functions on
 * zero-terminated wide text come at the end.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "framework/base/Array.h"
#include "framework/base/PascalString.h"
#include "framework/base/WideChar.h"
#include "framework/base/WideString.h"
#include "tests/framework/base/AllocationFailure.h"
#include "tests/framework/base/WideStringPrinter.h"

namespace {

// The detour through c_str() ends at the first 0, so c has to be another character.
tCString Repeated(tChar c, int count) { return tCString(std::u16string(count, c).c_str()); }

// What the C library prints, widened: the number constructors must match it.
template <class T>
tCString Printed(const char* format, T value) {
  char text[128];
  std::snprintf(text, sizeof text, format, value);
  tCString result;
  result.AssignNarrow(text);
  return result;
}

std::vector<tCString> Pieces(const tCArray<tCString>& array) {
  std::vector<tCString> pieces;
  for (int i = 0; i < array.GetCount(); ++i) pieces.push_back(array[i]);
  return pieces;
}

}  // namespace

TEST(WideString, CapacityFollowsTheGrowthRule) {
  struct Case {
    int length;
    int capacity;
  };
  // The capacity counts units, the ending 0 included: length + 1 is rounded down to a multiple of
  // 16 and 16 is added. Length 14 needs 15 units and gets 0 + 16; length 15 needs 16 and gets 16 +
  // 16; length 31 needs 32 and gets 48.
  for (const Case c : {Case{1, 16}, Case{14, 16}, Case{15, 32}, Case{16, 32}, Case{31, 48}}) {
    const tCString s = Repeated(u'a', c.length);
    EXPECT_EQ(s.GetCapacity(), c.capacity) << c.length;
    EXPECT_EQ(s.GetLength(), c.length);
    EXPECT_EQ(s.GetBuffer()[c.length], 0);
  }

  tCString grown(u"abc");
  grown += Repeated(u'b', 13);  // 16 characters need 17 units: 16 + 17 rounded down to 32
  EXPECT_EQ(grown.GetCapacity(), 32);
  grown = u"x";  // capacity never shrinks
  EXPECT_EQ(grown.GetCapacity(), 32);
}

TEST(WideString, EmptySourcesNeverAllocateAndKeepABuffer) {
  const tCString none;
  tCString copy(none);
  EXPECT_EQ(copy.GetBuffer(), nullptr);
  copy = u"";
  // A null pointer counts as empty text. GetText still gives a readable 0 where GetBuffer gives
  // null.
  copy = static_cast<const tChar*>(nullptr);
  EXPECT_EQ(copy.GetBuffer(), nullptr);
  EXPECT_EQ(copy.GetText()[0], 0);

  tCString s(u"text");
  const tChar* buffer = s.GetBuffer();
  // Assigning an empty string to one that has a buffer keeps that buffer and puts a 0 at its
  // start; FreeBuffer is what gives it up.
  s = none;
  EXPECT_EQ(s.GetBuffer(), buffer);
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_EQ(s.GetBuffer()[0], 0);
  EXPECT_EQ(s, none);  // both empty forms are equal

  s.FreeBuffer();
  EXPECT_EQ(s.GetBuffer(), nullptr);
  EXPECT_EQ(s.GetCapacity(), 0);
}

TEST(WideString, MovingStealsTheBuffer) {
  tCString source(u"moved text");
  const tChar* buffer = source.GetBuffer();
  tCString target(std::move(source));
  EXPECT_EQ(target.GetBuffer(), buffer);
  EXPECT_EQ(source.GetBuffer(), nullptr);
  EXPECT_EQ(source.GetLength(), 0);

  tCString other(u"old");
  // The buffer is handed on and not swapped: target ends with none, and not with the one that held
  // "old".
  other = std::move(target);
  EXPECT_EQ(other, u"moved text");
  EXPECT_EQ(target.GetBuffer(), nullptr);
}

TEST(WideString, AppendingPartOfItselfSurvivesTheBufferMoving) {
  const tCString half = Repeated(u'x', 14) + u"ab";
  tCString s(half);
  // Twice 16 characters need 33 units, more than the 32 that 16 characters get. The source lies in
  // the buffer being left, so it must be read before that buffer goes.
  s += s;  // grows past the capacity, so the buffer moves
  EXPECT_EQ(s, half + half);
  tCString t(u"0123456789abcd");
  // Characters 10 to 13 are appended to the 14 there are: 18 characters do not fit capacity 16, so
  // here too the source pointer refers to the old buffer.
  t.Append(t.GetText() + 10, 4);
  EXPECT_EQ(t, u"0123456789abcdabcd");
  s = s.GetText() + 14;  // assigning a part of itself
  EXPECT_EQ(s, u"ab" + half);
}

TEST(WideString, NumbersPrintAsTheCLibraryDoes) {
  for (int value : {0, 7, -1, -42, INT_MAX, INT_MIN}) {
    const tCString s(value);
    EXPECT_EQ(s, Printed("%d", value));
    // Number strings get 32 units whatever their length; a one-digit text would get 16 by the
    // growth rule.
    EXPECT_EQ(s.GetCapacity(), 32);
  }
  for (unsigned value : {0u, 42u, UINT_MAX}) EXPECT_EQ(tCString(value), Printed("%u", value));
  // The list covers both zeros, the change to exponents, the smallest normal and denormal values
  // and the non-finite ones. %g gives six significant digits: 1234567 prints as 1.23457e+06.
  for (float value : {0.0f, -0.0f, 0.1f, 1.5f, -2.25f, 100000.0f, 1234567.0f, 1e-5f, 3.4e38f,
                      FLT_MIN, 1e-45f, INFINITY, -INFINITY, NAN}) {
    EXPECT_EQ(tCString(value), Printed("%g", static_cast<double>(value))) << value;
  }
}

TEST(WideString, ConcatenationLeavesTheOperandsUnchanged) {
  const tCString left(u"left");
  const tCString right(u"right");
  EXPECT_EQ(left + right, u"leftright");
  EXPECT_EQ(tCString() + right, u"right");
  EXPECT_EQ(left + tCString(), u"left");
  EXPECT_EQ(u"pre-" + right, u"pre-right");
  EXPECT_EQ("caf\xc3\xa9 " + right, u"café right");
  EXPECT_EQ(left + -12, u"left-12");
  // 4000000000 does not fit an int. It must reach the unsigned overload, since as an int it would
  // print -294967296.
  EXPECT_EQ(left + 4000000000u, u"left4000000000");
  EXPECT_EQ(left.PlusReal(2.5f), u"left2.5");
  EXPECT_EQ(left, u"left");
  EXPECT_EQ(right, u"right");
}

TEST(WideString, ExtractionClipsOutOfRangeRequests) {
  const tCString s(u"abcdef");
  struct Case {
    tCString got;
    const tChar* expected;
  };
  // Left, Right and Mid take counts, Tail an index, SubString two indexes with the last one
  // included: (1, 3) gives bcd. Numbers beyond an end are cut to it, and a range that turns out
  // empty gives an empty string.
  const Case cases[] = {
      {s.Left(2), u"ab"},
      {s.Left(99), u"abcdef"},
      {s.Left(-1), u""},
      {s.Right(2), u"ef"},
      {s.Right(99), u"abcdef"},
      {s.Right(0), u""},
      {s.Mid(2, 3), u"cde"},
      {s.Mid(4, 99), u"ef"},
      {s.Mid(6, 1), u""},
      {s.Mid(1, 0), u""},
      {s.Tail(3), u"def"},
      {s.Tail(6), u""},
      {s.SubString(1, 3), u"bcd"},
      {s.SubString(-5, 99), u"abcdef"},
      {s.SubString(3, 2), u""},
      {tCString().Mid(0, 3), u""},
      {tCString().SubString(0, 3), u""},
      {tCString().Right(2), u""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
  // An empty result comes without a buffer, so cutting nothing out costs no allocation for the
  // text.
  EXPECT_EQ(s.Left(0).GetBuffer(), nullptr);
  EXPECT_EQ(s.Mid(9, 2).GetBuffer(), nullptr);
}

TEST(WideString, InsertingClipsTheIndex) {
  tCString s;
  EXPECT_EQ(s.InsertChar(u'x', 5), 0);
  EXPECT_EQ(s, u"x");
  EXPECT_EQ(s.GetCapacity(), 16);
  s.InsertChar(u'a', 0);
  s.InsertChar(u'z', 99);
  EXPECT_EQ(s, u"axz");

  s.Insert(u"--", 1);
  EXPECT_EQ(s, u"a--xz");
  s.Insert(tCString(), 2);
  EXPECT_EQ(s, u"a--xz");
  // The text goes between a and --xz: a + a--xz + --xz. Its 10 characters fit capacity 16, so the
  // tail can be moved within the very buffer that is also the source.
  s.Insert(s, 1);  // the inserted text is the string itself
  EXPECT_EQ(s, u"aa--xz--xz");

  tCString noBuffer;
  noBuffer.Insert(u"text", 7);
  EXPECT_EQ(noBuffer, u"text");
}

TEST(WideString, ReplaceRangeAndDeleteClipTheRange) {
  tCString s(u"abcdef");
  EXPECT_EQ(s.ReplaceRange(1, 3, u"XYZW"), 0);
  EXPECT_EQ(s, u"aXYZWef");
  s.ReplaceRange(5, 99, u"!");
  EXPECT_EQ(s, u"aXYZW!");
  // A start past the end is cut to the length, so the text is appended. Delete with such a start,
  // below, does nothing.
  s.ReplaceRange(99, 1, u"?");
  EXPECT_EQ(s, u"aXYZW!?");
  s.ReplaceRange(0, 5, tCString());
  EXPECT_EQ(s, u"!?");

  tCString d(u"abcdef");
  d.Delete(1, 2);
  EXPECT_EQ(d, u"adef");
  d.Delete(2, 99);
  EXPECT_EQ(d, u"ad");
  d.Delete(3, 1);  // past the length: nothing
  EXPECT_EQ(d, u"ad");
  d.Delete(2, 1);
  EXPECT_EQ(d, u"ad");
  tCString none;
  none.Delete(0, 1);
  EXPECT_EQ(none.GetBuffer(), nullptr);
}

TEST(WideString, ReplaceScansLeftToRightWithoutRescanning) {
  struct Case {
    const tChar* text;
    const tChar* search;
    const tChar* replacement;
    const tChar* expected;
    int count;
  };
  // The scan goes on behind the inserted text: in aaa each a becomes aa, which makes 6 characters
  // and 3 replacements, and the new ones are not searched. An empty search text matches nowhere.
  const Case cases[] = {
      {u"aaa", u"a", u"aa", u"aaaaaa", 3},
      {u"aaaa", u"aa", u"a", u"aa", 2},  // occurrences do not overlap
      {u"a.b.c", u".", u"", u"abc", 2},
      {u"one two one", u"one", u"three", u"three two three", 2},
      {u"abc", u"x", u"y", u"abc", 0},
      {u"abc", u"", u"y", u"abc", 0},
      {u"", u"a", u"b", u"", 0},
      {u"ab", u"abc", u"x", u"ab", 0},
  };
  for (const Case& c : cases) {
    tCString s(c.text);
    EXPECT_EQ(s.Replace(c.search, c.replacement), c.count) << tCString(c.text).ToNarrow();
    EXPECT_EQ(s, c.expected);
  }

  tCString self(u"ab");
  // The replacement is the string being changed, and what goes in is its text before the call: a +
  // ab.
  EXPECT_EQ(self.Replace(u"b", self), 1);
  EXPECT_EQ(self, u"aab");

  // 3 + 14 = 17 characters take capacity 32, which then also holds 31.
  tCString stepwise(u"aab");
  EXPECT_EQ(stepwise.Replace(u"a", Repeated(u'z', 15)), 2);
  EXPECT_EQ(stepwise.GetLength(), 31);
  // A single allocation for 31 characters would have given 48 units. The 32 show that the buffer
  // grows as the replacements are made.
  EXPECT_EQ(stepwise.GetCapacity(), 32);
}

TEST(WideString, CharacterEdits) {
  tCString s(u"a-b-c");
  EXPECT_EQ(s.ReplaceChar(u'-', u'+'), 2);
  EXPECT_EQ(s, u"a+b+c");
  EXPECT_EQ(tCString().ReplaceChar(u'a', u'b'), 0);

  s.RemoveChars(u"+c");
  EXPECT_EQ(s, u"ab");
  s.RemoveChars(tCString());
  EXPECT_EQ(s, u"ab");

  tCString line(u"key value\tmore");
  line.CutAtWhitespace();
  EXPECT_EQ(line, u"key");
  line.CutAtWhitespace();
  EXPECT_EQ(line, u"key");
}

TEST(WideString, TrimmingRemovesSetCharactersAtTheEnds) {
  const tCString blanks(u" \t");
  struct Case {
    void (tCString::*trim)(const tCString&);
    const tChar* text;
    const tChar* expected;
  };
  const Case cases[] = {
      {&tCString::Trim, u" \t a b \t", u"a b"},     {&tCString::TrimLeft, u"  a b  ", u"a b  "},
      {&tCString::TrimRight, u"  a b  ", u"  a b"}, {&tCString::Trim, u" \t ", u""},
      {&tCString::TrimLeft, u"   ", u""},           {&tCString::TrimRight, u"   ", u""},
  };
  for (const Case& c : cases) {
    tCString s(c.text);
    (s.*c.trim)(blanks);
    EXPECT_EQ(s, c.expected) << '"' << tCString(c.text).ToNarrow() << '"';
    // The start of the buffer is checked as well, so trimming on the left has to bring the text to
    // the front.
    EXPECT_EQ(s.GetBuffer()[0], c.expected[0]);
  }

  tCString untouched(u" a ");
  untouched.Trim(tCString());
  EXPECT_EQ(untouched, u" a ");
  EXPECT_EQ(untouched.Trimmed(u" "), u"a");
  EXPECT_EQ(untouched, u" a ");

  tCString slashes(u"//a//");
  slashes.TrimChar(u'/');
  EXPECT_EQ(slashes, u"a");
  EXPECT_EQ(slashes.GetLength(), 1);
  tCString onlySlashes(u"////");
  onlySlashes.TrimChar(u'/');
  EXPECT_EQ(onlySlashes.GetLength(), 0);
  tCString leading(u"//a//");
  leading.TrimLeftChar(u'/');
  EXPECT_EQ(leading, u"a//");
}

TEST(WideString, CaseMappingIsUnicodeAndLocaleFree) {
  tCString s(u"Straße ÿ αβσ жёлтый i");
  s.MakeUpper();
  EXPECT_EQ(s, u"STRAßE Ÿ ΑΒΣ ЖЁЛТЫЙ I");  // simple mapping: ß stays, i is not dotted
  // The mapping goes from one character to one, without regard to its neighbours: Σ at the end of
  // a word turns back into σ and not into the final form ς.
  s.MakeLower();
  EXPECT_EQ(s, u"straße ÿ αβσ жёлтый i");
  tCString surrogates(u"\U0001F600x");
  // The emoji is a surrogate pair; its two halves have no case and must pass through unchanged.
  surrogates.MakeUpper();
  EXPECT_EQ(surrogates, u"\U0001F600X");
  tCString none;
  none.MakeUpper();
  EXPECT_EQ(none.GetBuffer(), nullptr);
}

TEST(WideString, FindOneOf) {
  const tCString s(u"path/to:file");
  EXPECT_EQ(s.FindOneOf(u":/"), 4);
  // The index given is where the search begins, but the result counts from the start of the
  // string: the colon is at 7. From 12, the length, there is nothing left to search.
  EXPECT_EQ(s.FindOneOfFrom(5, u":/"), 7);
  EXPECT_EQ(s.FindOneOfFrom(8, u":/"), -1);
  EXPECT_EQ(s.FindOneOfFrom(12, u"e"), -1);
  EXPECT_EQ(s.FindOneOf(u"#"), -1);
  EXPECT_EQ(s.FindOneOf(tCString()), -1);
  EXPECT_EQ(tCString().FindOneOf(u"a"), -1);

  tCString zero;  // the search ends at an embedded 0 character
  zero.AssignNarrowBytes("ab\0cd", 5);
  EXPECT_EQ(zero.GetLength(), 5);
  EXPECT_EQ(zero.FindOneOf(u"d"), -1);
}

TEST(WideString, SplitAtSeparator) {
  struct Case {
    const tChar* text;
    const tChar* separator;
    int dropLast;
    int result;
    const tChar* head;
    const tChar* tail;
  };
  // Result 0 means split and 2 means no separator, with the whole text as head and an empty tail.
  // dropLast takes one character off the tail: "b;" becomes "b", and "b" becomes empty. In "x yz"
  // the blank at index 1 starts the separator, 2 characters are skipped and the tail begins at
  // index 3.
  const Case cases[] = {
      {u"key: value", u": ", 0, 0, u"key", u"value"},
      {u"abc", u": ", 0, 2, u"abc", u""},
      {u"a=b;", u"=", 1, 0, u"a", u"b"},
      {u"a=", u"=", 0, 0, u"a", u""},
      {u"a=b", u"=", 1, 0, u"a", u""},
      // Any character of the separator starts it, then its full length is skipped.
      {u"x yz", u": ", 0, 0, u"x", u"z"},
  };
  for (const Case& c : cases) {
    tCString head(u"old"), tail(u"old");
    EXPECT_EQ(tCString(c.text).SplitAtSeparator(head, tail, c.separator, c.dropLast), c.result)
        << tCString(c.text).ToNarrow();
    EXPECT_EQ(head, c.head);
    EXPECT_EQ(tail, c.tail);
  }

  tCString head(u"untouched"), tail(u"untouched");
  // An empty string gives 1 and leaves head as it was, while result 2 overwrites it.
  EXPECT_EQ(tCString().SplitAtSeparator(head, tail, u",", 0), 1);
  EXPECT_EQ(head, u"untouched");

  tCString rest(u"one,two,three");  // splitting the head off the string itself
  // An output may be the string that is being split, as the tail here and as the head below, so
  // both parts have to be taken before the source is overwritten.
  EXPECT_EQ(rest.SplitAtSeparator(head, rest, u",", 0), 0);
  EXPECT_EQ(head, u"one");
  EXPECT_EQ(rest, u"two,three");
  tCString self(u"left|right");
  EXPECT_EQ(self.SplitAtSeparator(self, tail, u"|", 0), 0);
  EXPECT_EQ(self, u"left");
  EXPECT_EQ(tail, u"right");
}

TEST(WideString, SplitByCharsAppendsEveryPiece) {
  tCArray<tCString> pieces;
  pieces.Add(u"kept");
  // The result is the array's count after the call, not the number of new pieces: 1 + 4 = 5.
  // Neighbouring and trailing separators give empty pieces.
  EXPECT_EQ(tCString(u"a,,b,").SplitByChar(pieces, u','), 5);
  EXPECT_EQ(Pieces(pieces), (std::vector<tCString>{u"kept", u"a", u"", u"b", u""}));

  tCArray<tCString> words;
  EXPECT_EQ(tCString(u"x y\tz").SplitByChars(words, u" \t"), 3);
  EXPECT_EQ(Pieces(words), (std::vector<tCString>{u"x", u"y", u"z"}));
  // An empty string adds no piece; a text without the separator adds itself.
  EXPECT_EQ(tCString().SplitByChar(words, u','), 3);
  EXPECT_EQ(tCString(u"whole").SplitByChar(words, u','), 4);
}

TEST(WideString, IsIntegerAndIsReal) {
  struct Case {
    const tChar* text;
    int isInteger;
    int isReal;
  };
  const Case cases[] = {
      {u"", 0, 0},      {u"-", 1, 1},    {u"12", 1, 1},     {u"-12", 1, 1},    {u"0x1f", 1, 1},
      {u"0X1F", 1, 1},  {u"12x", 1, 1},  {u"0x1G", 0, 0},   {u"0x1x", 0, 0},   {u"x1", 0, 0},
      {u"1-2", 0, 0},   {u"a1", 0, 0},   {u"1.5", 0, 1},    {u"-1.5", 0, 1},   {u".5", 0, 1},
      {u"5.", 0, 1},    {u"1-.5", 0, 0}, {u"1.5e10", 0, 1}, {u"1.5e-3", 0, 1}, {u"1.5e3-", 0, 0},
      {u"1.5E3", 0, 0}, {u"1.x", 0, 0},  {u"1.2.3", 0, 0},  {u"ab.5", 0, 1},   {u"1.5ex", 0, 1},
  };
  for (const Case& c : cases) {
    const tCString s(c.text);
    EXPECT_EQ(s.IsInteger(), c.isInteger) << s.ToNarrow();
    EXPECT_EQ(s.IsReal(), c.isReal) << s.ToNarrow();
  }
}

TEST(WideString, ToInt) {
  struct Case {
    const tChar* text;
    int value;
  };
  // Blanks in front are skipped and a sign may stand before 0x: -0x10 is -16. 0x1f is 1 x 16 + 15.
  // 4294967295 is 2^32 - 1, which leaves -1 in 32 bits.
  const Case cases[] = {
      {u"", 0},       {u" \t-12\r\n", -12}, {u"0x1f", 31},       {u"-0x10", -16},
      {u"1A", 20},    {u"12-5", -5},        {u"42abc", 42},      {u"0XfF", 255},
      {u"12 34", 12}, {u"   ", 0},          {u"4294967295", -1},  // wraps, unchecked
  };
  for (const Case& c : cases)
    EXPECT_EQ(tCString(c.text).ToInt(), c.value) << tCString(c.text).ToNarrow();
}

TEST(WideString, FormatReal) {
  tCString s(u"old");
  EXPECT_EQ(s.FormatReal(2.5f, -1), 0);
  EXPECT_EQ(s, u"2.5");
  s.FormatReal(3.14159f, 2);
  EXPECT_EQ(s, u"3.14");
  s.FormatReal(2.5f, 0);
  EXPECT_EQ(s, u"2");  // halves to even, as printf rounds
  // 1.0 with 70 decimals is 72 characters long and is cut to 63.
  s.FormatReal(1.0f, 70);
  EXPECT_EQ(s.GetLength(), 63);
  EXPECT_EQ(s, Printed("%.70f", 1.0).Left(63));
}

TEST(WideString, NarrowTextIsUtf8WithAWindows1252Fallback) {
  tCString s;
  EXPECT_EQ(s.AssignNarrowBytes("Blur", 4), 0);
  EXPECT_EQ(s, u"Blur");
  EXPECT_EQ(s.GetLength(), 4);
  // A 0 in the middle of the bytes counts towards the length, as FindOneOf above shows; the one at
  // the end here does not.
  s.AssignNarrowBytes("Blur", 5);  // the count takes the terminator too
  EXPECT_EQ(s.GetLength(), 4);
  s.AssignNarrow("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80");
  EXPECT_EQ(s, u"café € \U0001F600");
  s.AssignNarrow("caf\xe9 \x80");  // not UTF-8: each byte is a Windows-1252 character
  EXPECT_EQ(s, u"café €");
  s.AssignNarrowBytes("\xc3\xa9", 1);  // a sequence cut short is not UTF-8 either
  EXPECT_EQ(s, u"Ã");
  s.AssignNarrow(nullptr);
  EXPECT_TRUE(s.IsEmpty());
  s.AssignNarrowBytes("abc", 0);
  EXPECT_TRUE(s.IsEmpty());
  // No count, no byte read: the text may end where it starts.
  const std::vector<char> bytes{'a', 'b'};
  s.AssignNarrowBytes(bytes.data() + bytes.size(), 0);
  EXPECT_TRUE(s.IsEmpty());

  EXPECT_EQ(tCString(u"café \U0001F600").ToNarrow(), "caf\xc3\xa9 \xf0\x9f\x98\x80");
  EXPECT_EQ(tCString().ToNarrow(), "");
}

TEST(WideString, ToNarrowReturnsItsOwnWholeText) {
  const tCString longText = Repeated(u'é', 5000);
  const std::string first = longText.ToNarrow();
  const std::string second = tCString(u"other").ToNarrow();
  EXPECT_EQ(first.size(), 10000u);  // nothing cut at a fixed buffer size
  EXPECT_EQ(first.substr(0, 2), "\xc3\xa9");
  EXPECT_EQ(second, "other");  // an earlier result is not overwritten by a later call
}

TEST(WideString, FailedGrowthLeavesTheStringUnchanged) {
  // Every argument is built before allocation fails.
  const tCString longText = Repeated(u'z', 40);
  const std::string longNarrow(40, 'n');
  const tCString b(u"b");
  struct Case {
    const char* name;
    std::function<int(tCString&)> operation;
  };
  // Three of these pass the string in as its own argument, where a failure halfway could lose the
  // source along with the result.
  const Case cases[] = {
      {"Assign", [&](tCString& s) { return s.Assign(longText); }},
      {"Append", [&](tCString& s) { return s.Append(longText); }},
      {"AppendSelf", [](tCString& s) { return s.Append(s); }},
      {"InsertChar", [](tCString& s) { return s.InsertChar(u'!', 3); }},
      {"Insert", [&](tCString& s) { return s.Insert(longText, 2); }},
      {"InsertSelf", [](tCString& s) { return s.Insert(s, 2); }},
      {"ReplaceRange", [&](tCString& s) { return s.ReplaceRange(1, 1, longText); }},
      {"Replace", [&](tCString& s) { return s.Replace(b, longText); }},
      {"ReplaceBySelf", [&](tCString& s) { return s.Replace(b, s); }},
      {"AssignNarrow", [&](tCString& s) { return s.AssignNarrow(longNarrow.c_str()); }},
      {"AssignNarrowBytes",
       [&](tCString& s) { return s.AssignNarrowBytes(longNarrow.data(), 40); }},
      {"FormatReal", [](tCString& s) { return s.FormatReal(1.0f, 40); }},
  };
  for (const Case& c : cases) {
    // A literal of 15 characters would start with capacity 32 by the growth rule. 14 characters
    // take 16, and the added o uses the last free unit before the ending 0.
    tCString s(u"abcdefghijklmn");
    s += u"o";  // 15 characters in capacity 16: any growth needs memory
    const tChar* buffer = s.GetBuffer();
    int result;
    {
      // Memory fails for this block alone, since the checks below may allocate themselves.
      AllocationFailure failure;
      result = c.operation(s);
    }
    EXPECT_EQ(result, 5) << c.name;
    EXPECT_EQ(s, u"abcdefghijklmno") << c.name;
    EXPECT_EQ(s.GetCapacity(), 16) << c.name;
    EXPECT_EQ(s.GetBuffer(), buffer) << c.name;
  }

  const tCString pair(u"key=value");
  const tCString equals(u"=");
  tCString head, tail;
  int result;
  {
    AllocationFailure failure;
    result = pair.SplitAtSeparator(head, tail, equals, 0);
  }
  EXPECT_EQ(result, 5);
}

TEST(WideString, SplitStopsWhenThePiecesFindNoMemory) {
  const tCString text(u"a,b,c");
  tCArray<tCString> pieces;
  int count;
  {
    // The piece b finds no memory, so the split ends there and returns the count reached, with a
    // kept in the array.
    AllocationFailure failure(2);  // the array's storage and the first piece
    count = text.SplitByChar(pieces, u',');
  }
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Pieces(pieces), (std::vector<tCString>{u"a"}));
}

TEST(PascalString, ConvertsInPlaceBothWays) {
  unsigned char text[8] = "Blur";
  // Both forms of Blur take 5 bytes: the length 4 in front, or the ending 0 behind. The characters
  // just shift by one, so the same buffer serves both ways.
  EXPECT_EQ(CToPascalString(text), text);
  EXPECT_EQ(text[0], 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), 4), "Blur");
  EXPECT_EQ(PascalToCString(text), text);
  EXPECT_STREQ(reinterpret_cast<char*>(text), "Blur");

  unsigned char empty[2] = {0, 'x'};
  CToPascalString(empty);
  PascalToCString(empty);
  EXPECT_EQ(empty[1], 'x');  // length 0 leaves the buffer as it is
  EXPECT_EQ(CToPascalString(nullptr), nullptr);
  EXPECT_EQ(PascalToCString(nullptr), nullptr);
}

TEST(WideChar, CountsFindsAndCompares) {
  EXPECT_EQ(WideLength(u"abc"), 3);
  EXPECT_EQ(WideLength(nullptr), 0);
  const char16_t* text = u"one two";
  EXPECT_EQ(WideFind(text, u"two"), text + 4);
  EXPECT_EQ(WideFind(text, u"three"), nullptr);
  EXPECT_EQ(WideFind(text, u""), text);
  EXPECT_EQ(WideSpan(u"  x ", u" "), 2);
  EXPECT_EQ(WideSpan(u"abc", u""), 0);
  EXPECT_EQ(WideComplementSpan(u"ab:c", u":;"), 2);
  EXPECT_EQ(WideComplementSpan(u"abc", u":"), 3);

  EXPECT_LT(WideCompare(u"abc", u"abd"), 0);
  EXPECT_GT(WideCompare(u"abc", u"ab"), 0);
  EXPECT_EQ(WideCompare(u"", nullptr), 0);
  // The order is that of the code units, so B (0x42) comes before a (0x61). WideCompareNoCase
  // below puts a before B.
  EXPECT_LT(WideCompare(u"B", u"a"), 0);
  EXPECT_EQ(WideCompareNoCase(u"ÉCOLE.PNG", u"école.png"), 0);
  EXPECT_LT(WideCompareNoCase(u"a", u"B"), 0);
  EXPECT_GT(WideCompareNoCase(u"abc", u"AB"), 0);
}
