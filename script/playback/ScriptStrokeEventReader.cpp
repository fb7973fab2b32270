// The lines of a stroke event: the header's blocks fill the stroke state,
// each point line after the header is replayed at once, and the closing
// tags of the header and of the event begin and end the replayed stroke.
#include <cmath>
#include <string_view>

#include "framework/base/Result.h"
#include "script/interpreter/ScriptText.h"
#include "script/interpreter/ScriptTextSearch.h"
#include "script/interpreter/ScriptTypedEvaluation.h"
#include "script/recorder/ScriptManager.h"

namespace {

// What follows the content is left for the statement loop: a closing tag
// on the same line, or nothing.
void KeepClosingTag(tCString& line) {
  const size_t at = FindScriptText(line.View(), u"</");
  if (at == std::u16string_view::npos) {
    line.Empty();
    return;
  }
  ConsumeScriptText(line, static_cast<int>(at));
}

// Truncated toward zero and kept to the smoothing window's size; a count
// that is no number declares none.
int DeclaredCount(float count) {
  if (std::isnan(count)) return 0;
  const float kept = FloatMax(FloatMin(std::trunc(count), 20.0f), 0.0f);
  return static_cast<int>(kept);
}

}  // namespace

int CScriptManager::ReadSmoothLine() {
  tCString& line = m_currentLine;
  if (ConsumeScriptPrefix(line, u"Count:")) {
    float count = 0.0f;
    if (const int read = ReadRealField(count, line, 0)) return read;
    m_stroke.declaredSmoothCount = DeclaredCount(count);
    return kResultSuccess;
  }
  if (!BeginsWithText(line, u"Loc:")) return kResultSuccess;
  if (m_stroke.smoothPoints.GetCount() >= ScriptStrokeState::kMaxSmoothPoints) {
    ReportError(u"Too many smoothing points.");
    // The line is done with: left in place it would be met again at once.
    KeepClosingTag(line);
    return kResultCancelled;
  }
  SStylusPoint point = ScriptStrokeState::NoPoint();
  if (const int read = ReadStrokePointFields(point)) return read;
  return m_stroke.smoothPoints.Add(ScriptStrokeState::NineWords(point));
}

// A pending relocation moves the stroke's start to its target; the
// difference then shifts every later point of the run.
int CScriptManager::ReadEventPoint() {
  SStylusPoint point = ScriptStrokeState::NoPoint();
  if (const int read = ReadStrokePointFields(point)) return read;
  if (m_placementPending && ScriptStrokeState::HasPosition(point)) {
    const tCPointF target = m_placementPoint;
    if (ScriptStrokeState::HasPosition(target)) {
      m_placementPoint = {target.x - point.x, target.y - point.y};
      point.x = target.x;
      point.y = target.y;
    } else {
      // No target: the start stays unplaced and the offset unset, whatever
      // the arithmetic's width would make of the sentinel.
      point.x = point.y = kNoPoint;
    }
    m_placementPending = 0;
  }
  m_stroke.eventPoint = point;
  return kResultSuccess;
}

int CScriptManager::ReadRandomSeed() {
  tCString& line = m_currentLine;
  uint32_t high = 0;
  if (const int read = EvaluateToIntCopy(&high, line, GetEvalContext())) return read;
  if (!ConsumeScriptPrefix(line, u",")) return kResultBadParameter;
  uint32_t low = 0;
  if (const int read = ReadUIntField(low, line, 0)) return read;
  m_stroke.seedHigh = high;
  m_stroke.seedLow = low;
  return kResultSuccess;
}

int CScriptManager::ReadStrokeEvent() {
  int result = kResultSuccess;
  switch (GetCurrentBlockId()) {
    case kBlockStrokeEvent: {
      SStylusPoint point = ScriptStrokeState::NoPoint();
      if (const int read = ReadStrokePointFields(point)) return read;
      m_stroke.eventPoint = point;
      // The point is done with whatever its replay gives: a refused point
      // left in the line would be met again at once.
      KeepClosingTag(m_currentLine);
      const int replayed = ReplayStroke(point, kReplayContinue);
      return replayed ? replayed : kResultHandled;
    }
    case kBlockSmooth:
      result = ReadSmoothLine();
      break;
    case kBlockPrevA:
    case kBlockPrevB: {
      SStylusPoint point = ScriptStrokeState::NoPoint();
      result = ReadStrokePointFields(point);
      (GetCurrentBlockId() == kBlockPrevA ? m_stroke.prevA : m_stroke.prevB) =
          ScriptStrokeState::NineWords(point);
      break;
    }
    case kBlockOldHd:
    case kBlockNewHd: {
      SStrokeInputState head = ScriptStrokeState::FreshHead();
      result = ReadStrokeStateFields(head);
      (GetCurrentBlockId() == kBlockOldHd ? m_stroke.oldHead : m_stroke.newHead) = head;
      break;
    }
    case kBlockEventPt:
      result = ReadEventPoint();
      break;
    case kBlockRecorded:
      result = ReadFlagField(m_stroke.recorded, m_currentLine, 0);
      break;
    case kBlockRandSeed:
      result = ReadRandomSeed();
      break;
    default:
      // A line of the header outside its blocks is no part of the stroke.
      break;
  }
  if (result != kResultSuccess) return result;
  KeepClosingTag(m_currentLine);
  return kResultHandled;
}

int CScriptManager::EndStrokeBlock() {
  switch (GetCurrentBlockId()) {
    case kBlockStrokeHeader: {
      const int begun = ReplayStroke(m_stroke.eventPoint, kReplayBegin);
      return begun ? begun : kResultHandled;
    }
    case kBlockStrokeEvent:
      return ReplayStroke(m_stroke.eventPoint, kReplayEnd);
    case kBlockSmooth:
      if (m_stroke.declaredSmoothCount != m_stroke.smoothPoints.GetCount()) {
        ReportError(u"Too few points in smoothing block?");
        return kResultCancelled;
      }
      return kResultHandled;
    default:
      return kResultHandled;
  }
}

int CScriptManager::OnBlockClosing() {
  const int block = GetCurrentBlockId();
  return block >= kBlockStrokeEvent && block <= kBlockRandSeed ? EndStrokeBlock() : kResultHandled;
}
