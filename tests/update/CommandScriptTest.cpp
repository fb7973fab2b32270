/*
 * Checks how a command script becomes a list of programs with parameters, and that a script sent
 * by a server is not run. The first test passes script text through macro expansion and then
 * command search, comparing the resulting pairs. The second feeds an HTTP answer carrying a script
 * to a session and looks for the file its commands would have created.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "framework/base/Result.h"
#include "tests/platform/ScratchFolder.h"
#include "tests/update/FedSession.h"
#include "update/CommandScript.h"

namespace {

tCString Wide(const std::string& text) {
  tCString wide;
  wide.AssignNarrow(text.c_str());
  return wide;
}

using Commands = std::vector<std::pair<std::string, std::string>>;

// Expansion has to come before the search, since a macro can supply the program's name or the line
// end that closes a command.
Commands Found(const std::string& script, const SScriptMacros& macros = {}) {
  Commands found;
  for (const SScriptCommand& command : FindScriptCommands(ExpandScriptMacros(Wide(script), macros)))
    found.emplace_back(command.program.ToNarrow(), command.parameters.ToNarrow());
  return found;
}

TEST(CommandScriptTest, TheMacrosExpandInTheirOrderAndTheLinesSplitAtCarriageReturns) {
  SScriptMacros macros;
  macros.workingDir = u"/opt/my programs/";
  macros.supportDir = u"/home/p/";
  macros.fileName = u"Setup.bin";
  macros.downloadDir = u"/cache/";
  macros.downloadPath = u"/cache/Setup.bin";
  const struct {
    const char* script;
    Commands commands;
  } cases[] = {
      // The program is cut at its first blank, inside the folder's name too.
      {"@@osexecute @@workingdirrun.sh -x", {{"/opt/my", "programs/run.sh -x"}}},
      {"open it @@osexecute", {{"open", "it"}}},
      {"@@osexecute a@@newlineb @@osexecute c", {{"a", ""}, {"b", "c"}}},
      {"@@osexecute a\nb", {{"a\nb", ""}}},
      {"no command here", {}},
      {"", {}},
      {"@@osexecute @@quote@@downloadpath@@quote @@quote@@supportdir x@@quote",
       {{"\"/cache/Setup.bin\"", "\"/home/p/ x\""}}},
      {"@@osexecute @@downloaddir@@filename", {{"/cache/Setup.bin", ""}}},
      // A macro's value is not read again for macros.
      {"@@osexecute @@filename", {{"Setup.bin", ""}}},
  };
  for (const auto& one : cases) EXPECT_EQ(Found(one.script, macros), one.commands) << one.script;
  // These two cases pin the order of replacement: the file name is put in before the working
  // folder. A file name of "@@workingdir" therefore still turns into "W", while a working folder
  // of "@@filename" stays as text because that macro's turn has passed.
  SScriptMacros tricky;
  tricky.fileName = u"@@workingdir";
  tricky.workingDir = u"W";
  EXPECT_EQ(Found("@@osexecute @@filename", tricky), (Commands{{"W", ""}}));
  tricky.workingDir = u"@@filename";
  EXPECT_EQ(Found("@@osexecute @@workingdir", tricky), (Commands{{"@@filename", ""}}));
}

TEST(CommandScriptTest, AServerScriptIsReadButNothingRunsAndNoQuitIsAsked) {
  ScratchFolder scratch;
  ASSERT_TRUE(scratch.IsReady());
  const std::string marker = scratch.Path("ran");
  FedSession fed;
  fed.Feed("HTTP/1.0 200 OK\r\nTNU-command: @@osexecute /bin/touch " + marker +
           "@@newline@@osexecute /bin/sh -c 'touch " + marker + "'\r\n\r\n");
  // An answer without a script gives the same kResultBadParameter, so this shows first that the
  // header did arrive.
  ASSERT_FALSE(fed.session.GetCommandText().IsEmpty());
  EXPECT_EQ(fed.session.RunCommandScript(1), kResultBadParameter);
  EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
