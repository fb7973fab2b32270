/*
 * Throws away one statement from the front of the script manager's current line without running
 * it. The scan steps over quoted text and block comments, so a semicolon inside them does not
 * count, and it cuts the line where the statement ends.
 */
#include "framework/base/Result.h"
#include "script/interpreter/ScriptText.h"
#include "script/recorder/ScriptManager.h"

int CScriptManager::SkipStatement(int parenthesisMode) {
  if (const int skipped = SkipSpaceAndComments()) return skipped;
  tCString& line = m_currentLine;
  int depth = 0;
  for (size_t at = 0; at < static_cast<size_t>(line.GetLength()); ++at) {
    // The view is taken again on each pass because skipping a block comment changes the line
    // beneath it.
    const std::u16string_view text = line.View();
    const tChar next = at + 1 < text.size() ? text[at + 1] : u'\0';
    switch (text[at]) {
      case u';':
        ConsumeScriptText(line, static_cast<int>(at) + 1);
        return kResultSuccess;
      case u'(':
        if (parenthesisMode) ++depth;
        break;
      case u')':
        if (!parenthesisMode) break;
        // When parentheses are counted, an unmatched closing one ends the statement and stays in
        // the line: "f(a)) b" leaves ") b".
        if (depth == 0) {
          line.Delete(0, static_cast<int>(at));
          return kResultSuccess;
        }
        --depth;
        break;
      case u'{':
        // Only a block that starts the statement is passed over.
        return SkipBracedBlock(0);
      case u'"':
        at = static_cast<size_t>(FindQuotedTextEnd(text, at));
        break;
      case u'/':
        if (next == u'/') {
          line.Empty();
          return kResultSuccess;
        }
        if (next == u'*') {
          ConsumeScriptText(line, static_cast<int>(at) + 2);
          if (const int comment = SkipBlockComment()) return comment;
          // What follows the comment is scanned from its first character.
          at = static_cast<size_t>(-1);
        }
        break;
      default:
        break;
    }
  }
  line.Empty();
  return kResultSuccess;
}
