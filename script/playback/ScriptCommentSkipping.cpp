/*
 * Moves the reading position past text that does nothing: white space, comments and whole braced
 * blocks. Everything works on the shared current line, consuming it from the front and reading
 * further lines when it runs empty. Block comments go to SkipBlockComment, which calls back here
 * for its next lines.
 */
#include "framework/base/Result.h"
#include "script/interpreter/ScriptCharacterSets.h"
#include "script/interpreter/ScriptText.h"
#include "script/recorder/ScriptManager.h"

namespace {

bool IsLineComment(const tCString& line) { return BeginsWithText(line, u"//"); }

}  // namespace

int CScriptManager::SkipSpaceAndComments(int withinFile) {
  tCString& line = m_currentLine;
  TrimScriptSpace(line);
  if (IsLineComment(line)) line.Empty();
  while (line.IsEmpty()) {
    // With withinFile set, the end of the file is a success that leaves the line empty, so such
    // callers must test the line.
    if (withinFile && IsAtFileEnd()) return kResultSuccess;
    if (const int read = ReadNextLine()) return read;
    TrimScriptSpace(line);
    if (IsLineComment(line)) {
      line.Empty();
    } else if (BeginsWithText(line, u"/*")) {
      ConsumeScriptText(line, 2);
      if (const int skipped = SkipBlockComment()) return skipped;
    }
  }
  return kResultSuccess;
}

int CScriptManager::SkipBracedBlock(int depth) {
  // Reading on replaces both, so they are kept for an error that names where the skip began.
  const int startLine = m_context.frame.line;
  const tCString startText = m_lineCopy;
  tCString& line = m_currentLine;
  m_braceDepth = depth;
  if (depth == 0) {
    if (const int skipped = SkipSpaceAndComments()) return skipped;
    if (!BeginsWith(line, u'{')) return kResultBadParameter;
    ConsumeScriptText(line, 1);
    m_braceDepth = 1;
  }
  while (m_braceDepth > 0) {
    const int skipped = SkipSpaceAndComments(1);
    if (line.IsEmpty() || (skipped != kResultSuccess && skipped != kResultHandled)) {
      ReportErrorAt(u"Block '{' not closed with '}'", startLine, startText);
      return kResultCancelled;
    }
    for (size_t at = 0; at < static_cast<size_t>(line.GetLength()); ++at) {
      const std::u16string_view text = line.View();
      const tChar c = text[at];
      const tChar next = at + 1 < text.size() ? text[at + 1] : u'\0';
      if (c == u'{') {
        ++m_braceDepth;
      } else if (c == u'}') {
        if (--m_braceDepth == 0) {
          // Text after the last brace stays for the caller: "a } b" at depth 1 leaves " b".
          ConsumeScriptText(line, static_cast<int>(at) + 1);
          return kResultSuccess;
        }
      } else if (c == u'"') {
        // Braces and comment marks inside quotes must not count.
        at = static_cast<size_t>(FindQuotedTextEnd(text, at));
      } else if (c == u'/' && next == u'/') {
        break;
      } else if (c == u'/' && next == u'*') {
        ConsumeScriptText(line, static_cast<int>(at) + 2);
        if (const int comment = SkipBlockComment()) return comment;
        // The text after the comment is scanned from its first character.
        at = static_cast<size_t>(-1);
      }
    }
    line.Empty();
  }
  return kResultSuccess;
}
