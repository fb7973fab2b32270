/*
 * Applies 4000 random edits to one rich text and checks each against a simple model that holds a
 * full format for every character. RandomStep changes the document and returns a Step that
 * describes the change; Sound then checks the run lists and the font table, and ExpectStepKept
 * replays the Step on the text and formats saved beforehand. The saved state must therefore be
 * taken before the step. All random numbers come from one generator with a fixed seed, so a run
 * can be repeated, but adding or removing a single draw changes the steps after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/base/Random.h"
#include "framework/text/RichText.h"

namespace {

// What one character looks like, read without the model's own lookups
// (which would create default runs). Unformatted characters lie before the
// first run of a list.
struct CharFormat {
  // Stays false for a character before the first style run; such a character has no format to
  // preserve and its style is not compared.
  bool styled = false;
  int bold = 0, underline = 0, italic = 0;
  std::u16string face;
  int family = 0, charset = 0;
  float size = 0;
  uint32_t colour = 0, custom = 0;
  int alignment = -1;  // -1: no paragraph run covers the character

  // Leaves out alignment, which belongs to the paragraph runs and is compared separately. Sizes
  // are compared exactly because they are copied and not computed.
  bool SameStyle(const CharFormat& o) const {
    return bold == o.bold && underline == o.underline && italic == o.italic && face == o.face &&
           family == o.family && charset == o.charset && size == o.size && colour == o.colour &&
           custom == o.custom;
  }
};

// Finds the last run that starts at or before the position, or -1 if there is none. With starts 0,
// 4 and 9, position 5 gives index 1. The list must be in ascending order, as the search stops at
// the first later start.
template <class Run>
int Covering(const tCArray<Run>& list, int position) {
  int found = -1;
  for (int i = 0; i < list.GetCount() && list[i].start <= position; ++i) found = i;
  return found;
}

std::vector<CharFormat> Formats(const CRichText& doc) {
  std::vector<CharFormat> out(static_cast<size_t>(doc.text.GetLength()));
  for (int p = 0; p < doc.text.GetLength(); ++p) {
    CharFormat& f = out[static_cast<size_t>(p)];
    if (const int s = Covering(doc.styles, p); s >= 0) {
      const CRichText::CCharProp& style = doc.styles[s];
      f.styled = true;
      f.bold = style.bold;
      f.underline = style.underline;
      f.italic = style.italic;
      f.size = style.size;
      f.colour = style.colour;
      f.custom = style.custom;
      // Without a font table the text is in the document's default face, and family and charset
      // stay 0.
      if (doc.fonts.GetCount() == 0) {
        f.face = doc.defaultFace.View();
      } else {
        // The index is used as it stands, so a changed document has to pass Sound before it is
        // read here.
        const SRichFontEntry& entry = doc.fonts[style.font];
        f.face = entry.name.View();
        f.family = entry.family;
        f.charset = entry.charset;
      }
    }
    if (const int r = Covering(doc.runs, p); r >= 0) f.alignment = doc.runs[r].alignment;
  }
  return out;
}

// Checks one list of runs: starts strictly ascending, and neighbours differing in some attribute,
// since equal ones should have been merged.
template <class Run>
::testing::AssertionResult OrderedAndMerged(const tCArray<Run>& list, int length,
                                            const char* what) {
  for (int i = 0; i < list.GetCount(); ++i) {
    // A start equal to the length is allowed: such a run covers no character yet.
    if (list[i].start > length)
      return ::testing::AssertionFailure() << what << " run " << i << " starts past the text";
    if (i > 0 && list[i].start <= list[i - 1].start)
      return ::testing::AssertionFailure() << what << " run " << i << " breaks the order";
    if (i > 0 && list[i].SameAttributes(list[i - 1]))
      return ::testing::AssertionFailure() << what << " run " << i << " equals the one before";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult Sound(const CRichText& doc) {
  const int length = doc.text.GetLength();
  if (auto r = OrderedAndMerged(doc.styles, length, "style"); !r) return r;
  if (auto r = OrderedAndMerged(doc.runs, length, "paragraph"); !r) return r;
  const int fonts = doc.fonts.GetCount();
  // Marks the entries that some run refers to; an entry left unmarked at the end is an error.
  std::vector<bool> used(static_cast<size_t>(fonts));
  // Without style runs the text is in the default run, which uses entry 0.
  if (doc.styles.GetCount() == 0 && fonts > 0) used[0] = true;
  for (int s = 0; s < doc.styles.GetCount(); ++s) {
    const int font = doc.styles[s].font;
    // With an empty table only index 0 is valid, otherwise the index must lie inside the table.
    if (fonts == 0 ? font != 0 : font < 0 || font >= fonts)
      return ::testing::AssertionFailure() << "style run " << s << " names no font entry";
    if (fonts > 0) used[static_cast<size_t>(font)] = true;
  }
  for (int e = 0; e < fonts; ++e) {
    // An entry's id must equal its place in the table, so removing an entry means renumbering
    // those after it.
    if (doc.fonts[e].id != e) return ::testing::AssertionFailure() << "entry " << e << " id";
    if (!used[static_cast<size_t>(e)])
      return ::testing::AssertionFailure() << "entry " << e << " is unused";
  }
  return ::testing::AssertionSuccess();
}

// Paragraph number of each character; a line feed opens the paragraph after it.
std::vector<int> Paragraphs(const std::u16string& text) {
  std::vector<int> out(text.size());
  int paragraph = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n') ++paragraph;
    // Stored after the count goes up, so the line feed itself already bears the new number: "a\nb"
    // gives 0, 1, 1. A carriage return opens no paragraph.
    out[i] = paragraph;
  }
  return out;
}

class RandomEditor {
 public:
  explicit RandomEditor(uint32_t seed) : m_random(seed, seed ^ 0x5A5A) {}

  // Gives 0 to n - 1, so n must be above zero.
  int Pick(int n) { return m_random.NextInt() % n; }
  // A position around the text, now and then outside it.
  int Position(int length) { return Pick(length + 5) - 2; }
  std::u16string Chars() {
    static const char16_t kAlphabet[] = u"abc \n\r";
    std::u16string out(static_cast<size_t>(1 + Pick(4)), u'a');
    // Six is the number of characters without the terminating zero, which must not get into the
    // text.
    for (char16_t& c : out) c = kAlphabet[Pick(6)];
    return out;
  }
  // Mostly short ranges; a last before first now and then.
  void Range(int length, int& first, int& last) {
    first = Position(length);
    // Seven times in eight, last lies between first - 1 and first + 4, so the range holds 0 to 5
    // characters, the first of these being a last just before first.
    last = Pick(8) == 0 ? Position(length) : first + Pick(6) - 1;
  }

 private:
  tCRandom m_random;
};

// What a random step did, in the terms the check needs. The bounds are kept unclamped because
// deleting, styling and aligning each treat outside or reversed bounds in their own way, and
// ExpectStepKept works that out for each kind.
struct Step {
  enum Kind { kInsert, kDelete, kStyle, kAlign };
  Kind kind = kStyle;
  int position = 0;                               // kInsert: the clamped insertion point
  std::u16string inserted = {};                   // kInsert
  int first = 0, last = 0;                        // the other kinds: the bounds as given
  std::function<void(CharFormat&)> restyle = {};  // kStyle
};

const char16_t* const kFaces[] = {u"Arial", u"Serif", u"Mono"};
const uint32_t kColours[] = {0xFF000000, 0xFFFF0000, 0xFF0000FF};
const float kSizes[] = {9.0f, 16.0f, 24.0f};

// One random restyling, edit or insertion, applied to the document and
// described for the check that follows. `others` may be empty.
Step RandomStep(RandomEditor& r, CRichText& doc, const std::vector<CRichText>& others) {
  const int length = doc.text.GetLength();
  Step step{.kind = Step::kStyle};
  r.Range(length, step.first, step.last);
  const int first = step.first, last = step.last;
  // Above 120 characters the step is always a deletion, which keeps the document small. Choices 10
  // and 11 insert another document and are drawn only if there are others to pick from.
  const int choice = length > 120 ? 3 : r.Pick(others.empty() ? 10 : 12);
  switch (choice) {
    case 0: {
      const char16_t ch = r.Chars()[0];
      // The model clamps the position, while the document is given the raw one and has to clamp it
      // by itself.
      step = {.kind = Step::kInsert, .position = std::clamp(first, 0, length), .inserted = {ch}};
      EXPECT_EQ(doc.InsertChar(ch, first), 0);
      return step;
    }
    case 1: {
      const std::u16string chars = r.Chars();
      step = {.kind = Step::kInsert, .position = std::clamp(first, 0, length), .inserted = chars};
      EXPECT_EQ(doc.InsertText(chars.c_str(), first), 0);
      return step;
    }
    case 2: {
      const std::u16string chars = r.Chars();
      step = {.kind = Step::kInsert, .position = length, .inserted = chars};
      EXPECT_EQ(doc.AppendText(tCString(chars.c_str())), 0);
      return step;
    }
    case 3: {
      step.kind = Step::kDelete;
      // A longer range, up to 21 characters, so that the text shrinks faster than it grew.
      if (length > 120) step.last = first + 20;
      EXPECT_EQ(doc.DeleteRange(step.first, step.last), 0);
      return step;
    }
    case 4: {
      const unsigned kind = static_cast<unsigned>(r.Pick(5));
      const int value = r.Pick(2);
      step.restyle = [kind, value](CharFormat& f) {
        // Kind 0 works on all three flags at once, and the other way round: value 0 sets them and
        // value 1 clears them.
        if (kind == 0) f.bold = f.underline = f.italic = value == 0;
        if (kind == 1) f.bold = value;
        if (kind == 2) f.italic = value;
        if (kind == 3) f.underline = value;
      };
      EXPECT_EQ(doc.SetStyleFlag(kind, value, first, last), 0);
      return step;
    }
    case 5: {
      const unsigned index = static_cast<unsigned>(r.Pick(8));
      const unsigned value = static_cast<unsigned>(r.Pick(3) * 0x7F);
      step.restyle = [index, value](CharFormat& f) {
        // Only the low two bits of the index choose the byte: index 5 acts on byte 1, a shift of
        // 8.
        const unsigned shift = (index & 3) * 8;
        f.custom = (f.custom & ~(0xFFu << shift)) | (value << shift);
      };
      EXPECT_EQ(doc.SetCustomByte(index, value, first, last), 0);
      return step;
    }
    case 6: {
      const float size = kSizes[r.Pick(3)];
      step.restyle = [size](CharFormat& f) { f.size = size; };
      EXPECT_EQ(doc.SetFontSize(size, first, last), 0);
      return step;
    }
    case 7: {
      const char16_t* face = kFaces[r.Pick(3)];
      // The first entry of that name is used, or a new plain one.
      int family = 0, charset = 0;
      // Looked up before SetFontFace is called, since that call can add an entry. Entries of the
      // same name may differ in family and charset, so the search has to stop at the first.
      for (int e = 0; e < doc.fonts.GetCount(); ++e) {
        if (doc.fonts[e].name == face) {
          family = doc.fonts[e].family;
          charset = doc.fonts[e].charset;
          break;
        }
      }
      step.restyle = [face, family, charset](CharFormat& f) {
        f.face = face;
        f.family = family;
        f.charset = charset;
      };
      CRichTextFont font;
      font.Set(face, 0, 0);
      EXPECT_EQ(doc.SetFontFace(font, first, last), 0);
      return step;
    }
    case 8: {
      const uint32_t colour = kColours[r.Pick(3)];
      step.restyle = [colour](CharFormat& f) { f.colour = colour; };
      EXPECT_EQ(doc.SetColour(colour, first, last), 0);
      return step;
    }
    case 9:
      step.kind = Step::kAlign;
      // The value is not recorded, so the check leaves the realigned paragraphs out and looks at
      // all the others.
      EXPECT_EQ(doc.SetAlignment(r.Pick(4), first, last), 0);
      return step;
    default: {
      // Another document, or now and then the document itself.
      const bool itself = r.Pick(6) == 0;
      const CRichText& other =
          itself ? doc : others[static_cast<size_t>(r.Pick(static_cast<int>(others.size())))];
      // The text is copied before the insertion, because the other document may be this one and
      // would change with it.
      step = {.kind = Step::kInsert,
              .position = std::clamp(first, 0, length),
              .inserted = std::u16string(other.text.View())};
      EXPECT_EQ(doc.InsertRichText(other, first), 0);
      return step;
    }
  }
}

// Checks the document after a step against its state before it: the text,
// and the format of every old character that was formatted, restyled only
// where the step restyled it. Paragraphs other than the realigned ones keep
// their alignment through every edit.
void ExpectStepKept(const Step& step, const std::u16string& oldText,
                    const std::vector<CharFormat>& old, const CRichText& doc) {
  const int length = static_cast<int>(oldText.size());
  std::u16string text = oldText;
  // Where each old character stands after the step, or -1 once it is deleted. Inserting two
  // characters at 1 into "abc" gives 0, 3, 4.
  std::vector<int> moved(old.size());
  for (int i = 0; i < length; ++i) moved[static_cast<size_t>(i)] = i;
  // A last of -1 makes both ranges empty, so nothing counts as restyled or realigned unless the
  // step says so.
  int restyleFirst = 0, restyleLast = -1;
  int realignFirst = 0, realignLast = -1;
  switch (step.kind) {
    case Step::kInsert:
      text.insert(static_cast<size_t>(step.position), step.inserted);
      for (int i = step.position; i < length; ++i)
        moved[static_cast<size_t>(i)] += static_cast<int>(step.inserted.size());
      break;
    case Step::kDelete: {
      if (length == 0) break;
      // Reversed bounds are swapped for a deletion, whereas a restyling with reversed bounds does
      // nothing.
      int first = std::min(step.first, step.last), last = std::max(step.first, step.last);
      // The order matters: last is brought into the text first, then first is held at or below it.
      // A range wholly outside thus still deletes one character: with length 5, the range 6 to 7
      // becomes 4 to 4.
      last = std::clamp(last, 0, length - 1);
      first = std::clamp(first, 0, last);
      text.erase(static_cast<size_t>(first), static_cast<size_t>(last - first + 1));
      for (int i = first; i < length; ++i)
        moved[static_cast<size_t>(i)] = i <= last ? -1 : i - (last - first + 1);
      break;
    }
    case Step::kStyle:
      if (step.last >= step.first && length > 0) {
        // Both ends are clamped, so a range lying wholly before the text, such as -2 to -1,
        // restyles the first character.
        restyleFirst = std::clamp(step.first, 0, length - 1);
        restyleLast = std::clamp(step.last, 0, length - 1);
      }
      break;
    case Step::kAlign:
      if (length > 0) {
        const std::vector<int> paragraphs = Paragraphs(oldText);
        const int first = std::clamp(step.first, 0, length - 1);
        // With reversed bounds, last is raised to first and only the paragraph at first is
        // realigned.
        const int last = std::clamp(std::max(step.last, step.first), 0, length - 1);
        realignFirst = paragraphs[static_cast<size_t>(first)];
        realignLast = paragraphs[static_cast<size_t>(last)];
      }
      break;
  }
  // Must hold before the formats are compared: equal texts guarantee that every new position in
  // the map exists in the document.
  ASSERT_EQ(std::u16string(doc.text.View()), text);

  const std::vector<CharFormat> now = Formats(doc);
  const std::vector<int> paragraphs = Paragraphs(oldText);
  for (int i = 0; i < length; ++i) {
    const int at = moved[static_cast<size_t>(i)];
    if (at < 0) continue;
    CharFormat expected = old[static_cast<size_t>(i)];
    const CharFormat& actual = now[static_cast<size_t>(at)];
    // Characters without a style run are skipped, as an edit may give them one.
    if (expected.styled) {
      if (i >= restyleFirst && i <= restyleLast) step.restyle(expected);
      ASSERT_TRUE(actual.styled && actual.SameStyle(expected)) << "style of old character " << i;
    }
    const int paragraph = paragraphs[static_cast<size_t>(i)];
    // Paragraphs are numbered by the text before the step, so a character must keep its alignment
    // even if a line feed near it was deleted.
    if (expected.alignment >= 0 && (paragraph < realignFirst || paragraph > realignLast)) {
      ASSERT_EQ(actual.alignment, expected.alignment) << "alignment of old character " << i;
    }
  }
}

// Documents to insert, built by the same random steps. Their fonts differ
// in family and charset now and then, and one relies on its own default.
std::vector<CRichText> MakeOthers(RandomEditor& r) {
  std::vector<CRichText> others(6);
  for (size_t d = 0; d < others.size(); ++d) {
    CRichText& other = others[d];
    if (d == 0) other.SetDefaultFontFace(u"Mono");
    // The empty list of others keeps these documents to plain edits, and the returned steps are
    // not needed.
    for (int step = 0; step < 30; ++step) RandomStep(r, other, {});
    for (int e = 0; e < other.fonts.GetCount(); ++e) {
      // Changed directly in the table, so that documents can hold the same face name with
      // different family or charset, which an insertion then has to keep apart.
      if (r.Pick(3) == 0) other.fonts[e].family = 1 + r.Pick(2);
      if (r.Pick(4) == 0) other.fonts[e].charset = 2;
    }
  }
  return others;
}

TEST(RichTextRandomEdits, KeepTheListsSoundAndEveryParagraphItsAlignment) {
  RandomEditor random(20240611);
  const std::vector<CRichText> others = MakeOthers(random);
  CRichText doc;
  for (int n = 0; n < 4000; ++n) {
    SCOPED_TRACE(n);
    // Copies, because the step is about to change the document they are read from.
    const std::u16string oldText(doc.text.View());
    const std::vector<CharFormat> old = Formats(doc);
    const Step step = RandomStep(random, doc, others);
    // Comes before ExpectStepKept, which indexes the font table through the runs without checking.
    ASSERT_TRUE(Sound(doc));
    ExpectStepKept(step, oldText, old, doc);
    // An ASSERT that fails inside ExpectStepKept leaves only that function, so the loop has to be
    // ended here.
    if (HasFatalFailure()) return;
  }
}

}  // namespace
