// Wrapping the rich-text widget's text into lines, each rendered once into
// its own image.
#include <algorithm>
#include <cmath>
#include <new>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/text/RichStyleFont.h"
#include "framework/text/widgets/RichTextWidget.h"

namespace {

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
int Round(float value) { return static_cast<int>(std::lround(value)); }

// Drops the sign first, so an ascent counts the same whichever way it points.
int PixelsOf(float units) { return RichUnitsToPixels(std::fabs(units)); }

// The image at the size, made when missing; false when no pixels could be had.
bool SizeImage(std::unique_ptr<CImage>& image, int width, int height) {
  if (!image) image.reset(new (std::nothrow) CImage());
  if (!image) return false;
  // A reused image still holds the last layout's pixels, so it is cleared before anything is drawn
  // over it.
  if (image->GetWidth() == width && image->GetHeight() == height && image->HasPixels()) {
    image->Clear();
    return true;
  }
  return image->Resize(width, height) == kResultSuccess && image->HasPixels();
}

}  // namespace

int CRichTextWidget::AvailableWidth() const {
  return GetWidth() - Round(m_marginLeft + m_marginRight);
}

// Measures a lone "M" in the pending style and paragraph run, standing in for text that is not
// there yet. It also sets m_firstBaseline, which includes the top margin only when withMargins is
// set.
int CRichTextWidget::MeasureEmptyLineHeight(int withMargins) {
  CRichText sample;
  sample.SetDefaultFontFace(m_text.defaultFace);
  sample.AppendText(u"M");
  if (m_pendingStyleOn) {
    CRichText::CCharProp style = m_pendingStyle;
    // The sample has its own text and font table, so positions and font indices from m_text do not
    // fit it. The face is passed by name below instead.
    style.start = 0;
    style.font = 0;
    sample.AppendStyle(style, 0);
    CRichTextFont face = m_pendingFont;
    if (face.face.GetLength() == 0 && m_pendingStyle.font >= 0 &&
        m_pendingStyle.font < m_text.fonts.GetCount())
      face.face = m_text.fonts[m_pendingStyle.font].name;
    if (face.face.GetLength() > 0) sample.SetFontFace(face, 0, 0);
  }
  if (m_pendingRunOn) {
    SRichRun run = m_pendingRun;
    run.start = 0;
    sample.AppendRun(run, 0);
  }
  int last = 0;
  RichRunCursor cursor;
  // The width only has to be far more than one letter needs, so that the sample stays on one line.
  const RichLineMetrics metrics = m_renderer.MeasureLine(10000, sample, 0, last, cursor);
  m_firstBaseline = static_cast<float>(PixelsOf(metrics.ascent));
  int height = PixelsOf(metrics.height);
  if (withMargins) {
    m_firstBaseline += m_marginTop;
    height += Round(m_marginTop) + Round(m_marginBottom);
  }
  return height;
}

// Measures one line, fills its record, sizes its images and draws it. Next receives the first
// character after the line, and lastLine tells LayoutLines to stop. An extra line holds no
// characters and draws nothing.
int CRichTextWidget::LayoutLine(int index, int first, int top, bool extra, int available,
                                int endsWithBreak, bool& lastLine, int& next) {
  const int length = m_text.text.GetLength();
  RichTextLine& line = m_lines[static_cast<size_t>(index)];
  // The cursor's indices are kept as hints, from which FindStyleIndex and FindRunIndex start their
  // scans.
  const RichRunCursor start = RichRunCursorAt(m_text, extra ? length - 1 : first);
  line.firstChar = first;
  line.styleHint = start.styleRun;
  line.runHint = start.paragraphRun;
  line.top = top;

  // The extra line after a closing break is measured in the break's style.
  const int measureFrom = extra ? length - 1 : first;
  int last = length - 1;
  RichRunCursor measuring = start;
  const RichLineMetrics metrics =
      m_renderer.MeasureLine(available, m_text, measureFrom, last, measuring);
  // At least one character is taken even when none fits, or LayoutLines would never advance: first
  // 10 with last 9 still gives next 11.
  const int count = extra ? 0 : std::max(1, last - first + 1);
  next = first + count;
  // In a text of 3 characters ending in a break, a line whose next is 3 is not the last: the extra
  // line comes after it.
  lastLine = extra || (next >= length && !endsWithBreak);

  int height = PixelsOf(metrics.height);
  const int textWidth = PixelsOf(metrics.width) - height / 4;
  int regionTop = 0;
  if (index == 0) {
    m_firstBaseline = static_cast<float>(PixelsOf(metrics.ascent)) + m_marginTop;
    regionTop = Round(m_marginTop);
    height += regionTop;
  }
  if (lastLine) height += Round(m_marginBottom);
  line.height = height;

  const int rows = std::max(1, height);
  const int width = GetWidth() + rows;
  const bool drawable = SizeImage(line.image, width, rows);
  if (m_keepSecondImages) {
    if (!SizeImage(line.secondImage, width, rows)) line.secondImage.reset();
  } else {
    line.secondImage.reset();
  }
  // A line without pixels is no error: its place and height are already recorded, so the lines
  // below still stack properly.
  if (!drawable || extra) return kResultSuccess;

  // What ends the line is not drawn.
  const tChar* chars = m_text.text.GetBuffer();
  // Codes below 32 are trimmed from the end, while a space, being 32, stays. A line holding only a
  // break has nothing left to draw.
  int drawnLast = first + count - 1;
  while (drawnLast >= first && chars[drawnLast] < 32) --drawnLast;
  if (drawnLast < first) return kResultSuccess;
  const SRichRun* run = m_text.GetRunAt(std::max(0, m_text.FindRunAt(first)));
  const int alignment = run ? run->alignment : 0;
  int left = Round(m_marginLeft);
  // With 300 available, text 100 wide and a left margin of 10, alignment 1 starts at 110 and
  // alignment 2 at 210.
  if (alignment == 1) left = Round((available - textWidth) * 0.5f + m_marginLeft);
  if (alignment == 2) left = Round(static_cast<float>(available - textWidth) + m_marginLeft);
  const tCRect region(left, regionTop, width - Round(m_marginRight), rows);
  if (region.right <= region.left || region.bottom <= region.top) return kResultSuccess;
  CImNav target(line.image.get(), &region);
  RichRunCursor drawing = start;
  if (line.secondImage) {
    CImNav second(line.secondImage.get(), &region);
    return m_renderer.DrawLine(m_text, target, first, drawnLast, drawing, -std::fabs(metrics.ascent),
                               &second);
  }
  return m_renderer.DrawLine(m_text, target, first, drawnLast, drawing, -std::fabs(metrics.ascent),
                             nullptr);
}

// Lays out again from one line above the selection's upper end, keeping the records higher up,
// then rebuilds shadows and repaints what changed. Callers whose change reaches further up need
// RelayoutFromTop instead.
int CRichTextWidget::LayoutLines() {
  if (m_autoSize) {
    // The flag is off while SizeToContent runs, so a layout started from there takes the ordinary
    // path below instead of coming back here.
    m_autoSize = 0;
    const int result = SizeToContent();
    m_autoSize = 1;
    return result;
  }
  // Taken before the records change, so the repaint also covers the strip that a shorter text
  // leaves behind.
  const int oldBottom = m_lines.empty() ? 0 : m_lines.back().top - m_scrollOffset + m_lines.back().height;
  // One line above is included because a change at a line's start can alter what fits on the line
  // before: caret on 5 and anchor on 3 start at 2.
  int from = std::max(0, std::min(m_caret.line, m_anchor.line) - 1);
  from = std::min(from, std::max(0, GetLineCount() - 1));
  const int available = AvailableWidth();
  const int length = m_text.text.GetLength();
  int laid = 0;

  if (length == 0) {
    from = 0;
    try {
      m_lines.resize(1);
    } catch (const std::bad_alloc&) {
      return kResultOutOfMemory;
    }
    RichTextLine& line = m_lines[0];
    line.height = MeasureEmptyLineHeight(1);
    line.top = line.firstChar = line.styleHint = line.runHint = 0;
    const int rows = std::max(1, line.height);
    if (!SizeImage(line.image, GetWidth() + rows, rows)) line.image.reset();
    if (m_keepSecondImages) {
      if (!SizeImage(line.secondImage, GetWidth() + rows, rows)) line.secondImage.reset();
    } else {
      line.secondImage.reset();
    }
    laid = 1;
  } else {
    const int endsWithBreak = IsRichLineBreak(m_text.text.View()[static_cast<size_t>(length) - 1]);
    // The kept lines supply the starting character and top, so both must still be right for the
    // text.
    int first = from > 0 ? m_lines[static_cast<size_t>(from)].firstChar : 0;
    int top = from > 0 ? m_lines[static_cast<size_t>(from) - 1].top +
                             m_lines[static_cast<size_t>(from) - 1].height
                       : 0;
    bool extra = false;
    for (int index = from;; ++index) {
      if (index >= GetLineCount()) {
        try {
          m_lines.emplace_back();
        } catch (const std::bad_alloc&) {
          // Once some lines exist, running out of memory cuts the layout short and keeps those
          // already laid.
          if (index == 0) return kResultOutOfMemory;
          break;
        }
      }
      bool lastLine = false;
      int next = 0;
      if (const int result =
              LayoutLine(index, first, top, extra, available, endsWithBreak, lastLine, next))
        return result;
      laid = index + 1;
      top += m_lines[static_cast<size_t>(index)].height;
      if (lastLine) break;
      // Reaching the end without lastLine means that the text closes with a break, so the next
      // pass lays the extra line, which ends the loop.
      if (next >= length) extra = true;
      first = next;
    }
  }
  // Drops records left over from a longer layout.
  m_lines.resize(static_cast<size_t>(laid));

  // A non-zero answer is returned at once, before shadows are built or anything is repainted.
  if (const int answer = Notify(kLinesLaidOut, 0, 0)) return answer;
  const int newBottom = m_lines.back().top - m_scrollOffset + m_lines.back().height;
  tCRect area(0, m_lines[static_cast<size_t>(from)].top - m_scrollOffset, GetWidth(),
              std::max(oldBottom, newBottom));
  area.top = std::max(area.top, 0);
  area.bottom = std::min(area.bottom, GetHeight());
  for (int line = std::max(0, from - 1); line < GetLineCount(); ++line)
    if (const int result = BuildLineShadow(line)) return result;
  if (area.bottom > area.top) InvalidateRectInFrame(area, 0);
  return kResultSuccess;
}
