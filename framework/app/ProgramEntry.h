#pragma once
#include "framework/base/Array.h"
#include "framework/base/WideString.h"

// The command line as the application's start-up reads it: every argument
// after the program's own path, trimmed of tab, space, line feed and
// carriage return, in double quotes, each after one space; the whole line
// trimmed the same way. No arguments give an empty line.
tCString BuildCommandLine(int argc, const char* const* argv);

// The arguments after the program's own path, exactly as given (decoded
// from the narrow text of the system).
int CollectArguments(int argc, const char* const* argv, tCArray<tCString>& out);

// What the program's main does: without an application object -1; else
// installs the crash handler, offers the restart registration ("-rm"),
// hands the application its arguments as they are, and runs it with the
// rebuilt command line. The answer is
// the process's exit status.
int RunProgram(int argc, const char* const* argv);
