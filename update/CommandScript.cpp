/*
 * Turns a server's command script into program and parameter pairs and starts none of them. The
 * macros have to be expanded before the commands are looked for, because "@@newline" becomes the
 * carriage return at which the lines are then split.
 */
#include "update/CommandScript.h"

#include "framework/base/Array.h"

namespace {

constexpr tChar kBlanks[] = u"\t \n\r";
constexpr tChar kExecute[] = u"@@osexecute";

}  // namespace

tCString ExpandScriptMacros(const tCString& script, const SScriptMacros& macros) {
  tCString text = script;
  text.Replace(u"@@filename", macros.fileName);
  text.Replace(u"@@workingdir", macros.workingDir);
  text.Replace(u"@@supportdir", macros.supportDir);
  text.Replace(u"@@downloaddir", macros.downloadDir);
  text.Replace(u"@@downloadpath", macros.downloadPath);
  text.Replace(u"@@quote", u"\"");
  text.Replace(u"@@newline", u"\r");
  return text;
}

std::vector<SScriptCommand> FindScriptCommands(const tCString& expanded) {
  std::vector<SScriptCommand> commands;
  tCArray<tCString> lines;
  expanded.SplitByChar(lines, u'\r');
  for (int i = 0; i < lines.GetCount(); ++i) {
    tCString line = lines[i];
    // The marker may stand anywhere in the line; a line without it yields no command.
    if (line.View().find(kExecute) == std::u16string_view::npos) continue;
    line.Replace(kExecute, tCString());
    line.Trim(kBlanks);
    SScriptCommand command;
    // A space splits but a tab does not: "@@osexecute setup.exe /s" trims to "setup.exe /s", the
    // blank is at 9, and "/s" becomes the parameters.
    const size_t blank = line.View().find(u' ');
    if (blank == std::u16string_view::npos) {
      command.program = line;
    } else {
      command.program = line.Left(static_cast<int>(blank));
      command.parameters = line.Tail(static_cast<int>(blank) + 1);
    }
    command.program.Trim(kBlanks);
    command.parameters.Trim(kBlanks);
    commands.push_back(std::move(command));
  }
  return commands;
}
