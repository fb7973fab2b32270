#pragma once
#include <vector>

#include "framework/base/WideString.h"

// The command script a reply of the update server may carry in its header
// "TNU-command". This program runs none of its commands: there is no key to
// verify where a script came from, so the script is only read, and what it
// would have started is reported.

// What the macros stand for.
struct SScriptMacros {
  tCString fileName;      // @@filename
  tCString workingDir;    // @@workingdir: the program folder
  tCString supportDir;    // @@supportdir: the application base folder
  tCString downloadDir;   // @@downloaddir, ending with a separator
  tCString downloadPath;  // @@downloadpath
};

// One "@@osexecute" line: the text before its first blank, and the rest.
struct SScriptCommand {
  tCString program;
  tCString parameters;
};

// The script with its macros expanded, in their fixed order ("@@filename",
// "@@workingdir", "@@supportdir", "@@downloaddir", "@@downloadpath",
// "@@quote", "@@newline"); each replaces every occurrence and never reads
// its own replacements again.
tCString ExpandScriptMacros(const tCString& script, const SScriptMacros& macros);

// The command lines of an expanded script, split at carriage returns.
std::vector<SScriptCommand> FindScriptCommands(const tCString& expanded);
