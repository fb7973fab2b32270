#include <optional>

#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "platform/NumberText.h"
#include "script/interpreter/ScriptCharacterSets.h"
#include "script/interpreter/ScriptDecimals.h"
#include "script/interpreter/ScriptText.h"
#include "script/interpreter/ScriptTypedEvaluation.h"
#include "script/recorder/ScriptManager.h"

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;
constexpr double kMillisecondsPerMinute = 60000.0;
// Minutes are the wait's first word up to a colon; the word ends at white
// space, and a colon after it belongs to what follows the wait.
constexpr CScriptCharSet kMinutesOrWordEnd{u":\t \n\r"};

// The leading decimal number of the text, as the C library reads one in
// the "C" locale (anything after it ignored, 0 when there is none).
float LeadingSeconds(const tCString& text) {
  const std::optional<double> plain = ReadPlainDecimal(text.View());
  return static_cast<float>(plain ? *plain : platform::ParseLeadingReal(text.View()));
}

}  // namespace

// The recorder writes minutes, ":" and seconds with three decimals; a
// script may also give seconds alone or a bracketed expression of seconds.
// Outside input may give any number: the wait is kept within 0 and
// 2^32 - 1 ms.
int CScriptManager::RunWait() {
  m_waitDelay = 0;
  tCString& line = m_currentLine;
  if (BeginsWith(line, u'(')) {
    float seconds = 0.0f;
    if (const int read = EvaluateToReal(&seconds, line, GetEvalContext())) return read;
    m_waitDelay = RoundToUInt32(static_cast<double>(seconds) * kMillisecondsPerSecond);
  } else {
    double milliseconds = 0.0;
    const int wordEnd = FindFirstOfSet(line, 0, kMinutesOrWordEnd);
    if (wordEnd >= 0 && line.GetText()[wordEnd] == u':') {
      milliseconds = line.Left(wordEnd).ToInt() * kMillisecondsPerMinute;
      ConsumeScriptText(line, wordEnd + 1);
    }
    milliseconds += static_cast<double>(LeadingSeconds(line)) * kMillisecondsPerSecond;
    m_waitDelay = RoundToUInt32(milliseconds);
    DropFirstWord();
  }
  if (m_realTime &&
      m_waitDelay > RoundToUInt32(static_cast<double>(m_waitNoticeSeconds) * kMillisecondsPerSecond)) {
    float seconds = static_cast<float>(m_waitDelay / kMillisecondsPerSecond);
    SendToBackdrop(kNoticeLongWait, this, PayloadOf(&seconds));
  }
  return kResultSuccess;
}
