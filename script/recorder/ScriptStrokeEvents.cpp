// A stroke event: the header is the tool's state at pen-down, so that the
// replayed stroke smooths, turns and draws its random choices exactly as the
// recorded one; then one line for every point the tool accepted.
#include <iterator>

#include "framework/app/TabletManager.h"
#include "framework/base/Result.h"
#include "script/recorder/ScriptBlockTable.h"
#include "script/recorder/ScriptManager.h"
#include "script/recorder/ScriptTextFormats.h"
#include "tools/base/StrokeBeginRecord.h"

namespace {

// Block numbers for ScriptBlockTag, which is asked for the opening tag with 1 and for the closing
// tag with 0.
constexpr int kBlockSmooth = 10;
constexpr int kBlockPrevA = 11;
constexpr int kBlockPrevB = 12;
constexpr int kBlockOldHd = 13;
constexpr int kBlockNewHd = 14;
constexpr int kBlockEventPt = 15;
constexpr int kBlockRecorded = 16;
constexpr int kBlockRandSeed = 17;

const char16_t* YesNo(int flag) { return flag ? u"YES" : u"NO"; }

void AppendPoint(tCString& line, const char16_t* key, tCPointF point) {
  line += key;
  line += u"(";
  line += FormatScriptReal(point.x);
  line += u", ";
  line += FormatScriptReal(point.y);
  line += u")";
}

// "Loc: (x, y)\tPr: p\tTi: t\tRo: r"
void AppendSample(tCString& line, const SPenSample& sample) {
  AppendPoint(line, u"Loc: ", {sample.x, sample.y});
  line += u"\tPr: ";
  line += FormatScriptReal(sample.pressure);
  line += u"\tTi: ";
  line += FormatScriptReal(sample.tilt);
  line += u"\tRo: ";
  line += FormatScriptReal(sample.rotation);
}

// The opening tag, the content after a tab, a tab and the closing tag.
tCString HeaderBlockLine(int block, const tCString& content) {
  tCString line(u"\t\t");
  line += ScriptBlockTag(block, 1);
  line += u"\t";
  line += content;
  line += u"\t";
  line += ScriptBlockTag(block, 0);
  return line;
}

tCString SampleBlockLine(int block, const SPenSample& sample) {
  tCString content;
  AppendSample(content, sample);
  return HeaderBlockLine(block, content);
}

tCString HeadBlockLine(int block, const SStrokeInputState& head) {
  tCString content;
  AppendSample(content, head.point);
  AppendPoint(content, u"\tDr: ", head.dir);
  AppendPoint(content, u"\tHd: ", head.perp);
  return HeaderBlockLine(block, content);
}

}  // namespace

// Writes the whole header and leaves the event block open. RecordStrokePoint then adds its lines
// to that block until RecordStrokeEnd closes it.
int CScriptManager::RecordStrokeBegin(const SStrokeBeginRecord& record) {
  // The earlier stroke is dealt with first; only then does the cleared flag mark the new block as
  // open and let RecordStrokePoint write.
  CloseOpenStrokeBlock();
  m_strokeBlockClosed = 0;
  WriteStrokeLine(ScriptBlockTag(kBlockStrokeEvent, 1));
  tCString line(u"\t");
  line += ScriptBlockTag(kBlockStrokeHeader, 1);
  WriteStrokeLine(line);

  tCString eventPoint;
  // RecordWait puts the wait text into the string, so the block's content starts with the wait and
  // the sample follows after a tab.
  RecordWait(eventPoint);
  eventPoint += u"\t";
  AppendSample(eventPoint, record.first);
  // Rv is written as NO whatever the record holds; Iv tells whether the stroke began with the
  // eraser end.
  eventPoint += u"\tRv: NO\tIv: ";
  eventPoint += YesNo(record.eraserEnd);
  WriteStrokeLine(HeaderBlockLine(kBlockEventPt, eventPoint));
  WriteStrokeLine(HeaderBlockLine(kBlockRecorded, u"Yes"));
  tCString seeds = FormatHex32(record.random.s0);
  seeds += u", ";
  seeds += FormatHex32(record.random.s1);
  WriteStrokeLine(HeaderBlockLine(kBlockRandSeed, seeds));

  line = u"\t\t";
  line += ScriptBlockTag(kBlockSmooth, 1);
  line += u"\tCount:\t";
  // The count is the size of the array itself, and the loop below writes one line for each slot,
  // so the number and the lines agree.
  line += tCString(static_cast<int>(std::size(record.smoothWindow)));
  WriteStrokeLine(line);
  for (const SStrokePoint& point : record.smoothWindow) {
    line = u"\t\t\t";
    AppendSample(line, point);
    WriteStrokeLine(line);
  }
  line = u"\t\t";
  line += ScriptBlockTag(kBlockSmooth, 0);
  WriteStrokeLine(line);

  WriteStrokeLine(SampleBlockLine(kBlockPrevA, record.lastSample));
  WriteStrokeLine(SampleBlockLine(kBlockPrevB, record.prevSample));
  WriteStrokeLine(HeadBlockLine(kBlockOldHd, record.oldHead));
  WriteStrokeLine(HeadBlockLine(kBlockNewHd, record.newHead));
  // Forgets the last stroke's final point. Otherwise a new stroke that starts on the same spot
  // with the same pressure would lose its first point line to the duplicate test in
  // RecordStrokePoint.
  m_previousStrokePoint.x = m_previousStrokePoint.y = kNoPoint;
  line = u"\t";
  line += ScriptBlockTag(kBlockStrokeHeader, 0);
  WriteStrokeLine(line);
  // The first point line counts its wait from itself: zero.
  ClearEventClock();
  return kResultSuccess;
}

// Writes one line for a point, unless the stroke is closed or the point repeats the last one
// written. Both of those cases return success too, so the caller cannot tell a dropped point from
// a written one.
int CScriptManager::RecordStrokePoint(const SStrokePoint& point) {
  if (m_strokeBlockClosed) return kResultSuccess;
  SStylusPoint full(point, 0);
  // The two flags are not taken over from the point as they are: turn-back comes from its jump
  // mark, and inverted from the pen's state at the moment of recording.
  full.TurnBackFlag() = point.jumpMark;
  full.InvertedFlag() = GetPenInverted();
  const SStylusPoint& previous = m_previousStrokePoint;
  // Position, pressure and the interpolated mark decide what a repeat is; a change in tilt,
  // rotation or the two flags alone writes no line. The return comes before RecordWait, so a
  // dropped point asks for no wait.
  if (full.x == previous.x && full.y == previous.y && full.pressure == previous.pressure &&
      full.interpolated == previous.interpolated) {
    return kResultSuccess;
  }
  m_previousStrokePoint = full;
  tCString line(u"\t");
  tCString wait;
  line += RecordWait(wait);
  line += u"\t";
  AppendSample(line, full);
  line += u"\tRv: ";
  line += YesNo(full.TurnBackFlag());
  line += u"\tIv: ";
  line += YesNo(full.InvertedFlag());
  WriteStrokeLine(line);
  return kResultSuccess;
}

// Writes the last point and the closing tag, then marks the block closed. The flag must be set
// last, because RecordStrokePoint drops its point once it is set. A second call finds the flag set
// and writes nothing.
int CScriptManager::RecordStrokeEnd(const SStrokePoint& point) {
  // The pen-up point is written even where it repeats the last point line.
  m_previousStrokePoint.x = m_previousStrokePoint.y = kNoPoint;
  if (!m_strokeBlockClosed) {
    RecordStrokePoint(point);
    WriteStrokeLine(ScriptBlockTag(kBlockStrokeEvent, 0));
  }
  m_strokeBlockClosed = 1;
  return kResultSuccess;
}
