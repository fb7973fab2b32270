// Reading and changing the style of the rich-text widget's selection, and
// the pending style the next typed character takes.
#include <algorithm>
#include <cmath>

#include "framework/base/Result.h"
#include "framework/text/widgets/RichTextWidget.h"

namespace {

// The selection begins before the first run.
constexpr int kBeforeFirstRun = 25;
// Means that the selection's runs disagree. It differs from the 0 and 1 of GetStyleFlag and from
// kBeforeFirstRun.
constexpr int kMixed = 2;

}  // namespace

// Finds the last style starting at or before the character, scanning forward from the line's hint.
// With starts 0, 5 and 9, character 7 gives index 1. The line must not begin after the character,
// or the answer is -1, and styles must be sorted by start for the early stop to hold.
int CRichTextWidget::FindStyleIndex(int character, int line) {
  if (m_lines.empty()) return -1;
  const RichTextLine& record = *GetLine(line);
  if (character < record.firstChar) return -1;
  int found = -1;
  for (int i = std::max(0, record.styleHint); i < m_text.styles.GetCount(); ++i) {
    if (m_text.styles[i].start > character) break;
    found = i;
  }
  return found;
}

// Works as FindStyleIndex does, but over paragraph runs and from the line's runHint.
int CRichTextWidget::FindRunIndex(int character, int line) {
  if (m_lines.empty()) return -1;
  const RichTextLine& record = *GetLine(line);
  if (character < record.firstChar) return -1;
  int found = -1;
  for (int i = std::max(0, record.runHint); i < m_text.runs.GetCount(); ++i) {
    if (m_text.runs[i].start > character) break;
    found = i;
  }
  return found;
}

// Picks the style that the getters report. Compare comes back true only for a real selection,
// where the caller must still check the later runs from firstRun on. Otherwise the result is what
// typing would use, and it may point at m_pendingStyle. Null means that no style was found.
const CRichText::CCharProp* CRichTextWidget::SelectionStyle(bool& compare, int& firstRun) {
  const int length = m_text.text.GetLength();
  const int low = SelectionLow();
  // A caret at the end of a text of 5 characters is at 5, which no character has, so it is looked
  // up as 4. The upper of the two lines is the one holding the low end.
  firstRun = FindStyleIndex(std::clamp(low, 0, std::max(0, length - 1)),
                            std::min(m_caret.line, m_anchor.line));
  const CRichText::CCharProp* q =
      firstRun >= 0 && firstRun < m_text.styles.GetCount() ? &m_text.styles[firstRun] : nullptr;
  compare = false;
  if (!HasSelection() || !q) {
    if (m_pendingStyleOn) return &m_pendingStyle;
    // Past a line's first column the character before the caret decides, so typing at the end of a
    // bold word stays bold. At column 0 the style found at the caret is used.
    if (m_caret.column > 0 && low > 0) {
      const int before = m_text.FindStyleAt(low - 1);
      if (before >= 0 && before < m_text.styles.GetCount()) return &m_text.styles[before];
    }
    return q;
  }
  compare = true;
  return q;
}

// Returns 1 as soon as a run within the selection differs from q. The scan includes q's own run,
// which compares equal to itself.
template <class Differs>
int CRichTextWidget::StyleMixes(int firstRun, const CRichText::CCharProp& q, Differs differs) {
  const int high = SelectionHigh();
  for (int i = std::max(0, firstRun); i < m_text.styles.GetCount(); ++i) {
    // The high end is exclusive: with 8, the last selected character is 7, and a run starting at 8
    // no longer counts.
    if (m_text.styles[i].start > high - 1) break;
    if (differs(m_text.styles[i], q)) return 1;
  }
  return 0;
}

// Answers 1 or 0 when the style is uniform and kMixed when it is not. Kinds 1 to 3 test one flag
// each, and any other kind asks for text with none of them.
int CRichTextWidget::GetStyleFlag(int kind) {
  if (m_lines.empty()) return 0;
  bool compare = false;
  int firstRun = -1;
  const CRichText::CCharProp* q = SelectionStyle(compare, firstRun);
  if (!q) return 0;
  const auto flag = [kind](const CRichText::CCharProp& style) {
    switch (kind) {
      case 1: return style.bold != 0;
      case 2: return style.italic != 0;
      case 3: return style.underline != 0;
      default: return !style.bold && !style.italic && !style.underline;
    }
  };
  if (compare) {
    if (SelectionLow() < q->start) return 0;
    const bool mixed = StyleMixes(firstRun, *q, [&](const auto& run, const auto& first) {
      // Plainness alone would miss differences: a bold run beside an italic one gives false for
      // both, yet they are mixed. So the three flags are compared one by one.
      if (kind == 0)
        return run.bold != first.bold || run.italic != first.italic ||
               run.underline != first.underline;
      return flag(run) != flag(first);
    });
    if (mixed) return kMixed;
  }
  return flag(*q) ? 1 : 0;
}

// Zero stands both for no style and for mixed sizes. A selection starting before the first run
// gets that run's size, where the other getters report kBeforeFirstRun.
float CRichTextWidget::GetFontSize() {
  if (m_lines.empty()) return 0;
  bool compare = false;
  int firstRun = -1;
  const CRichText::CCharProp* q = SelectionStyle(compare, firstRun);
  if (!q) return 0;
  if (compare && SelectionLow() >= q->start &&
      StyleMixes(firstRun, *q, [](const auto& run, const auto& first) { return run.size != first.size; }))
    return 0;
  return q->size;
}

int CRichTextWidget::GetFontFace(CRichTextFont& out) {
  if (m_lines.empty()) return kBeforeFirstRun;
  bool compare = false;
  int firstRun = -1;
  const CRichText::CCharProp* q = SelectionStyle(compare, firstRun);
  if (!q || (compare && SelectionLow() < q->start)) return kBeforeFirstRun;
  // SetFontFace without a selection stores the face only in m_pendingFont, so a name there wins
  // over the pending style's font index.
  if (q == &m_pendingStyle && m_pendingFont.face.GetLength() > 0) {
    out = m_pendingFont;
    return kResultSuccess;
  }
  // Only the name is filled in here, and it is the first run's even when kMixed is returned. The
  // other fields of out keep what the caller put there.
  if (const SRichFontEntry* entry = m_text.GetFontEntry(q->font)) out.face = entry->name;
  // Two font entries with the same name count as one face, so differing indices alone do not make
  // a mix.
  if (compare && StyleMixes(firstRun, *q, [&](const auto& run, const auto& first) {
        const SRichFontEntry* a = m_text.GetFontEntry(run.font);
        const SRichFontEntry* b = m_text.GetFontEntry(first.font);
        return run.font != first.font && !(a && b && a->name == b->name);
      }))
    return kMixed;
  return kResultSuccess;
}

int CRichTextWidget::GetTextColour(uint32_t& out) {
  if (m_lines.empty()) return kBeforeFirstRun;
  bool compare = false;
  int firstRun = -1;
  const CRichText::CCharProp* q = SelectionStyle(compare, firstRun);
  if (!q || (compare && SelectionLow() < q->start)) return kBeforeFirstRun;
  // Set before the runs are compared, so a caller told kMixed still has the first run's colour.
  out = q->colour;
  if (compare &&
      StyleMixes(firstRun, *q, [](const auto& run, const auto& first) { return run.colour != first.colour; }))
    return kMixed;
  return kResultSuccess;
}

int CRichTextWidget::GetCustomByte(int index, uint8_t& out) {
  if (m_lines.empty()) return kBeforeFirstRun;
  bool compare = false;
  int firstRun = -1;
  const CRichText::CCharProp* q = SelectionStyle(compare, firstRun);
  if (!q || (compare && SelectionLow() < q->start)) return kBeforeFirstRun;
  // The four bytes share one word, lowest first: index 2 shifts by 16, and index 5 wraps to 1.
  const int shift = (index & 3) * 8;
  const auto byteOf = [shift](const CRichText::CCharProp& style) {
    return static_cast<uint8_t>(style.custom >> shift);
  };
  out = byteOf(*q);
  if (compare && StyleMixes(firstRun, *q, [&](const auto& run, const auto& first) {
        return byteOf(run) != byteOf(first);
      }))
    return kMixed;
  return kResultSuccess;
}

int CRichTextWidget::GetAlignment(int& out) {
  if (m_lines.empty()) return kBeforeFirstRun;
  // A pending run takes precedence over the text's own runs, even while there is a selection.
  if (m_pendingRunOn) {
    out = m_pendingRun.alignment;
    return kResultSuccess;
  }
  const int low = SelectionLow();
  const int length = m_text.text.GetLength();
  const int first = FindRunIndex(std::clamp(low, 0, std::max(0, length - 1)),
                                 std::min(m_caret.line, m_anchor.line));
  if (first < 0 || first >= m_text.runs.GetCount()) return kBeforeFirstRun;
  out = m_text.runs[first].alignment;
  const int high = SelectionHigh();
  for (int i = first + 1; i < m_text.runs.GetCount() && m_text.runs[i].start <= high - 1; ++i)
    if (m_text.runs[i].alignment != out) return kMixed;
  return kResultSuccess;
}

// Looks at the paragraph runs of the whole text, whatever is selected. The pending run counts only
// while the text is empty, and without runs the alignment is 0.
int CRichTextWidget::GetAlignmentAll(int& out) {
  if (m_text.text.GetLength() == 0 && m_pendingRunOn) {
    out = m_pendingRun.alignment;
    return kResultSuccess;
  }
  out = m_text.runs.GetCount() ? m_text.runs[0].alignment : 0;
  for (int i = 1; i < m_text.runs.GetCount(); ++i)
    if (m_text.runs[i].alignment != out) return kMixed;
  return kResultSuccess;
}

// Seeds the pending style from the character before the selection, or with defaults at the text's
// start. Once it is on, further calls leave it alone, so bold followed by a colour keeps both.
void CRichTextWidget::BeginPendingStyle() {
  if (m_pendingStyleOn) return;
  const int before = m_text.FindStyleAt(SelectionLow() - 1);
  m_pendingStyle = before >= 0 && before < m_text.styles.GetCount() && SelectionLow() > 0
                       ? m_text.styles[before]
                       : CRichText::CCharProp();
  // An empty name marks the face as not chosen, so GetFontFace and MeasureEmptyLineHeight fall
  // back to the style's font index.
  m_pendingFont.face.Assign(u"");
  m_pendingFont.firstAttribute = -1;
  m_pendingFont.secondAttribute = -1;
  m_pendingStyleOn = 1;
}

// Takes the edit's result, so callers can pass the edit straight in, and a failed edit stops
// before any layout. Lines come first, because the caret positions and the scrolling depend on
// them.
int CRichTextWidget::FinishStyleChange(int result, int repaint) {
  if (result) return result;
  // The edit lies in the selection, so layout starts above it.
  if (const int laid = LayoutLines()) return laid;
  if (const int updated = UpdateCaretPositions()) return updated;
  ScrollLineIntoView(m_caret.line, 0);
  Invalidate(repaint);
  return kResultSuccess;
}

// With a selection the text itself changes, and the edit takes an inclusive last character, hence
// the high end less one. Without one only the pending style changes, and nothing is laid out or
// repainted.
int CRichTextWidget::SetStyleFlag(int kind, int on, int repaint) {
  if (HasSelection())
    return FinishStyleChange(m_text.SetStyleFlag(static_cast<unsigned>(kind), on, SelectionLow(),
                                                 SelectionHigh() - 1),
                             repaint);
  BeginPendingStyle();
  switch (kind) {
    // Kind 0 clears all three flags whatever on says.
    case 0: m_pendingStyle.bold = m_pendingStyle.italic = m_pendingStyle.underline = 0; break;
    case 1: m_pendingStyle.bold = on ? 1 : 0; break;
    case 2: m_pendingStyle.italic = on ? 1 : 0; break;
    case 3: m_pendingStyle.underline = on ? 1 : 0; break;
    default: break;
  }
  return kResultSuccess;
}

int CRichTextWidget::SetFontSize(float size, int repaint) {
  if (HasSelection())
    return FinishStyleChange(m_text.SetFontSize(size, SelectionLow(), SelectionHigh() - 1),
                             repaint);
  // A NaN would pass through clamp unchanged, since its comparisons are all false, so it is
  // refused before it can reach the pending style. Infinities are refused too.
  if (!std::isfinite(size)) return kResultBadParameter;
  BeginPendingStyle();
  m_pendingStyle.size = std::clamp(size, CRichText::kMinFontSize, CRichText::kMaxFontSize);
  // An empty text's line takes the new size.
  Invalidate(0);
  return FinishStyleChange(kResultSuccess, repaint);
}

int CRichTextWidget::SetFontFace(const CRichTextFont& font, int repaint) {
  if (HasSelection())
    return FinishStyleChange(m_text.SetFontFace(font, SelectionLow(), SelectionHigh() - 1),
                             repaint);
  BeginPendingStyle();
  m_pendingFont = font;
  return kResultSuccess;
}

int CRichTextWidget::SetTextColour(uint32_t colour, int repaint) {
  if (HasSelection())
    return FinishStyleChange(m_text.SetColour(colour, SelectionLow(), SelectionHigh() - 1),
                             repaint);
  BeginPendingStyle();
  m_pendingStyle.colour = colour;
  return kResultSuccess;
}

int CRichTextWidget::SetCustomByte(int index, int value, int repaint) {
  if (HasSelection())
    return FinishStyleChange(m_text.SetCustomByte(static_cast<unsigned>(index & 3),
                                                  static_cast<unsigned>(value), SelectionLow(),
                                                  SelectionHigh() - 1),
                             repaint);
  BeginPendingStyle();
  const int shift = (index & 3) * 8;
  // Clears the one byte and then fills it: 0x11223344 with index 1 and value 0xAB becomes
  // 0x1122AB44.
  m_pendingStyle.custom = (m_pendingStyle.custom & ~(0xFFu << shift)) |
                          (static_cast<uint32_t>(value & 0xFF) << shift);
  return kResultSuccess;
}

// Repaints even when the layout fails, and returns the layout's result afterwards.
int CRichTextWidget::FinishStyleChangeFromTop(int repaint) {
  const int result = RelayoutFromTop();
  Invalidate(repaint);
  return result;
}

// Applies to the text even without a selection, because alignment belongs to paragraphs and not to
// single characters. The pending run is then set as well, so GetAlignment reports the new value.
int CRichTextWidget::SetAlignment(int alignment, int repaint) {
  const int low = SelectionLow();
  // For a bare caret at 5 the high end less one would be 4, so it is raised to give the range 5 to
  // 5.
  const int high = std::max(low, SelectionHigh() - 1);
  if (m_text.text.GetLength() > 0)
    if (const int result = m_text.SetAlignment(alignment, low, high)) return result;
  if (!HasSelection()) {
    if (!m_pendingRunOn) {
      const int at = m_caret.column > 0 ? low - 1 : low;
      const int run = m_text.FindRunAt(at);
      m_pendingRun = run >= 0 && run < m_text.runs.GetCount() ? m_text.runs[run] : SRichRun();
      m_pendingRunOn = 1;
    }
    m_pendingRun.alignment = alignment;
  }
  return FinishStyleChangeFromTop(repaint);
}

int CRichTextWidget::SetAlignmentAll(int alignment, int repaint) {
  const int length = m_text.text.GetLength();
  if (length > 0)
    if (const int result = m_text.SetAlignment(alignment, 0, length - 1)) return result;
  // Only the alignment is replaced. The pending run's other fields stay as they were, and a
  // selection does not prevent it from being switched on.
  m_pendingRun.alignment = alignment;
  m_pendingRunOn = 1;
  return FinishStyleChangeFromTop(repaint);
}
